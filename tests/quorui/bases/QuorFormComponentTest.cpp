/*
 * Tests setting objects, badges, popup bookkeeping, key relaying, DPI helpers and manager lookup
 * without a real framework window. A FakeFormComponent stands as owner and its counters are read
 * afterwards, so a notice that goes astray or comes twice shows up as a wrong number. Messages are
 * posted rather than delivered at once, so the popup tests call Pump() before looking at what a
 * MessageRecorder received. Several tests delete one side of a link by hand and then ask the other
 * side, which must have dropped its pointer.
 */
#include <gtest/gtest.h>

#include <functional>

#include "platform/ui/UiFixture.h"
#include "quorui/FakeFormComponent.h"
#include "quorui/core/QuorCaptionHintManager.h"
#include "quorui/core/QuorColorManager.h"
#include "quorui/core/QuorComponents.h"
#include "quorui/core/QuorFormSettings.h"
#include "quorui/core/QuorSVG.h"
#include "quorui/core/QuorSkinItem.h"
#include "quorui/core/QuorSkinManager.h"

namespace {

class FormComponentTest : public UiTest {};

// Scaled getters of the caption set, logo set and button placement.
TEST_F(FormComponentTest, SettingObjectsReadTheirMetricsScaledAboveOne) {
  // The read function builds its own setting object, so one table can cover three classes. It runs
  // only after the form has been given its factor.
  struct Case {
    double factor;
    std::function<int(FakeFormComponent&)> read;
    int expected;
  };
  // The half-way rows pin rounding to the even neighbour: 3.5 goes up to 4, while 2.5 and 4.5 go
  // down to 2 and 4. Rounding halves up would give 3 and 5 for the last two.
  const Case cases[] = {
      {1.25,
       [](FakeFormComponent& f) {
         TQuorCaptionSet s(&f);
         s.SetOffSetX(4);
         return s.OffSetX();
       },
       5},
      {1.5,
       [](FakeFormComponent& f) {
         TQuorCaptionSet s(&f);
         s.SetHeight(32);
         return s.Height();
       },
       48},
      {1.75,
       [](FakeFormComponent& f) {
         TFormBtnConfig s(&f);
         s.SetMargin(2);
         return s.Margin();
       },
       4},  // 3.5 -> 4
      {2.5,
       [](FakeFormComponent& f) {
         TFormBtnConfig s(&f);
         s.SetMargin(1);
         return s.Margin();
       },
       2},  // 2.5 -> 2
      {1.0,
       [](FakeFormComponent& f) {
         TQuorLogoSet s(&f);
         s.SetOffSetX(3);
         return s.OffSetX();
       },
       3},
      {0.8,
       [](FakeFormComponent& f) {
         // No height is set, so this reads the default of 32. Factors below one do not shrink it:
         // 32 * 0.8 = 25.6 would have read 26.
         TQuorCaptionSet s(&f);
         return s.Height();
       },
       32},
      {1.5,
       [](FakeFormComponent& f) {
         TQuorLogoSet s(&f);
         s.SetOffSetY(3);
         return s.OffSetY();
       },
       4},  // 4.5 -> 4
  };
  for (const Case& c : cases) {
    FakeFormComponent form(nullptr);
    form.Dfactor = c.factor;
    EXPECT_EQ(c.read(form), c.expected) << "factor " << c.factor;
  }
}

TEST_F(FormComponentTest, HiddenCaptionHasNoHeightButKeepsItsStoredOne) {
  FakeFormComponent form(nullptr);
  form.Dfactor = 1.5;
  TQuorCaptionSet caption(&form);
  caption.SetVisible(false);
  EXPECT_EQ(caption.Height(), 0);
  // The stored height comes back unscaled, 32 even at factor 1.5, where a visible caption would
  // read 48.
  EXPECT_EQ(caption.DefHeight(), 32);
  EXPECT_EQ(caption.Font().Color, clCaptionText);
}

TEST_F(FormComponentTest, SettingChangesReachTheOwnerOncePerChange) {
  FakeFormComponent form(nullptr);
  TQuorCaptionSet caption(&form);
  TQuorLogoSet logo(&form);
  TFormBtnConfig buttons(&form);

  // Writing 4 counts as no change because 4 is the starting offset, so this line also pins that
  // default.
  caption.SetOffSetX(4);  // unchanged
  caption.SetOffSetX(6);
  caption.SetOffSetY(1);
  logo.SetOffSetX(9);
  buttons.SetMargin(4);
  buttons.SetRightFix(2);
  buttons.SetRightFix(2);
  // Five of the seven calls change a value: the caption offsets 6 and 1, the logo offset 9, the
  // margin 4 and the first right fix of 2.
  EXPECT_EQ(form.captionUpdates, 5);
  EXPECT_EQ(form.captionChanges, 0);

  caption.SetHeight(32);  // unchanged
  caption.SetHeight(40);
  caption.SetVisible(false);
  caption.SetVisible(false);
  // A copy is edited, so the caption still holds the old font when SetFont compares the two.
  TFont font = caption.Font();
  font.Height = -20;
  caption.SetFont(font);
  caption.SetFont(caption.Font());  // the set's own font object
  // Height 40, hiding and the new font make three. These go to DoCaptionChange alone, so the count
  // of caption updates below must still be five.
  EXPECT_EQ(form.captionChanges, 3);
  EXPECT_EQ(caption.Font().Height, -20);
  EXPECT_EQ(form.captionUpdates, 5);
}

// With a null owner there is no factor to ask for and nobody to notify, so each setter has to get
// past the missing owner. Reaching the checks is part of the test.
TEST_F(FormComponentTest, SettingObjectsWithoutOwnerReadUnscaledAndTellNobody) {
  TQuorCaptionSet caption(nullptr);
  TFormBtnConfig buttons(nullptr);
  TQuorFormSkinSet skins(nullptr);
  caption.SetHeight(50);
  caption.SetVisible(false);
  buttons.SetMargin(7);
  skins.SetBack(3);
  skins.SetLogo(2);
  EXPECT_EQ(caption.DFactor(), 1.0);
  // DefHeight is read because the caption is hidden here and Height() would answer 0.
  EXPECT_EQ(caption.DefHeight(), 50);
  EXPECT_EQ(buttons.Margin(), 7);
  EXPECT_EQ(skins.Back(), 3);
  EXPECT_EQ(skins.Logo(), 2);
}

TEST_F(FormComponentTest, FormSkinSetRepaintsForBackAndFormAndUpdatesCaptionForTheRest) {
  FakeFormComponent form(nullptr);
  TQuorFormSkinSet skins(&form);
  EXPECT_EQ(skins.Caption(), -1);
  skins.SetBack(1);
  skins.SetForm(2);
  skins.SetForm(2);
  skins.SetBtnMin(3);
  skins.SetBtnClose(4);
  skins.SetBtnMax(5);
  skins.SetBtnMenu(6);
  skins.SetBtnRestore(7);
  skins.SetBtnTheme(8);
  skins.SetLogo(9);
  skins.SetCaption(10);
  skins.SetCaption(10);
  // Back and form account for the two repaints. The six buttons, the logo and the caption make the
  // eight updates, and the repeated calls with 2 and 10 add nothing.
  EXPECT_EQ(form.repaints, 2);
  EXPECT_EQ(form.captionUpdates, 8);
}

TEST_F(FormComponentTest, BadgeFiresOnChangeOnlyForChanges) {
  TQuorBadge badge;
  int changes = 0;
  TObject* sender = nullptr;
  badge.OnChange = [&](TObject* s) {
    ++changes;
    sender = s;
  };
  EXPECT_EQ(badge.Color(), clRed);
  EXPECT_EQ(badge.Font().Color, clWhite);
  EXPECT_EQ(badge.SkinIndex(), -1);
  // These four calls write what a new badge already holds, so they pin its starting values as well
  // as the silence on unchanged writes.
  badge.SetAlpha(255);
  badge.SetVisible(false);
  badge.SetText("");
  badge.SetBoundRect(TQuorUIRect());
  EXPECT_EQ(changes, 0);
  badge.SetText("3");
  badge.SetVisible(true);
  badge.SetRoundValue(4);
  badge.SetBoundRect(TQuorUIRect(0, 0, 10, 10));
  TFont font;
  font.Height = -9;
  badge.SetFont(font);
  badge.SetFont(badge.Font());
  // Text, visibility, round value, bounds and the new font make five. Handing the badge its own
  // font back is not a change.
  EXPECT_EQ(changes, 5);
  EXPECT_EQ(sender, &badge);
  EXPECT_EQ(badge.Font().Height, -9);
}

TEST_F(FormComponentTest, SizeFixerIsValidWithAnyLimit) {
  TQuorSizeFixer fix;
  EXPECT_FALSE(fix.Vaild());
  // One limit is enough; the others keep their starting values.
  fix.MaxHeight = 10;
  EXPECT_TRUE(fix.Vaild());
}

TEST_F(FormComponentTest, MenuShowClosesTheOldPopupBeforeRegisteringTheNew) {
  FakeFormComponent form(nullptr);
  MessageRecorder first, second;

  form.CtrlMouseDown(nullptr);  // nothing registered: nothing posted
  form.MenuShow(first.Handle());
  // Showing the registered popup again must not send it the message meant for a replaced one, or a
  // popup would be dismissed by its own second show.
  form.MenuShow(first.Handle());  // the same one again
  Pump();
  EXPECT_TRUE(first.received.empty());
  EXPECT_EQ(form.PopupHandle(), first.Handle());

  form.MenuShow(second.Handle());
  Pump();
  EXPECT_EQ(first.Numbers(), std::vector<uint32_t>{1026});
  EXPECT_TRUE(second.received.empty());
  EXPECT_EQ(form.PopupHandle(), second.Handle());

  // A popup that was already replaced may still report its own closing late. That must not
  // unregister its successor, so a handle other than the registered one is ignored.
  form.MenuClose(first.Handle());  // not the registered one
  EXPECT_TRUE(form.IsMenuShow());
  form.MenuClose(second.Handle());
  EXPECT_FALSE(form.IsMenuShow());
  EXPECT_EQ(form.PopupHandle(), 0u);
}

TEST_F(FormComponentTest, ControlMouseDownTellsTheRegisteredPopupWithoutAPointer) {
  FakeFormComponent form(nullptr);
  MessageRecorder popup;
  form.MenuShow(popup.Handle());
  {
    // The control lives only inside this block, so it is gone before Pump() delivers the message.
    TControl control(nullptr);
    control.SetName("Button1");
    form.CtrlMouseDown(&control);
  }  // the control dies before the notice arrives
  Pump();
  ASSERT_EQ(popup.Numbers(), std::vector<uint32_t>{1027});
  // Both parameters must be zero: an address of the control carried here would already dangle when
  // the popup reads it.
  EXPECT_EQ(popup.received[0].WParam, 0u);
  EXPECT_EQ(popup.received[0].LParam, 0);
}

TEST_F(FormComponentTest, DpiHelpers) {
  TForm* f = MakeForm();
  auto* form = new FakeFormComponent(f);
  form->Dfactor = 1.5;
  EXPECT_EQ(form->GetValueByDPI(7), 10);                             // 10.5 -> 10
  EXPECT_EQ(form->GetRectByDPI({1, 1, 4, 4}), (TRect{2, 2, 6, 6}));  // left 1.5 -> 2, width 4.5 -> 4
  TFont font = f->Font();
  // A font already at 144 pixels per inch carries the factor itself: 12 * 1.5 * 96 / 144 = 12. At
  // 96 the same sum gives 18.
  font.PixelsPerInch = 144;
  f->SetFont(font);
  EXPECT_EQ(form->GetFontValueByDPI(12), 12);
  font.PixelsPerInch = 96;
  f->SetFont(font);
  EXPECT_EQ(form->GetFontValueByDPI(12), 18);
  font.PixelsPerInch = 0;  // no pixels per inch: counts as 96, no division by zero
  f->SetFont(font);
  EXPECT_EQ(form->GetFontValueByDPI(12), 18);
  FakeFormComponent loose(nullptr);  // no form at all
  // A factor of zero must not wipe the value out: 12 comes back unchanged.
  loose.Dfactor = 0;
  EXPECT_EQ(loose.GetFontValueByDPI(12), 12);
  loose.Dfactor = 1;
  EXPECT_EQ(loose.GetRectByDPI({1, 2, 3, 4}), (TRect{1, 2, 3, 4}));
}

// A non-visual component that answers the relayed keys it is told to.
class Catcher : public TQuorNonVisComponent {
 public:
  Catcher(TComponent* owner, bool answer, std::vector<std::string>* log, const std::string& name)
      : TQuorNonVisComponent(owner), answer_(answer), log_(log) {
    SetName(name);
  }
  // Logs its name before answering, so the log shows the order of the offers, refused ones
  // included.
  bool DoWithShortCut(TMessage& m) override {
    log_->push_back(Name());
    m.Result = 99;  // a copy: the caller's message stays as it was
    return answer_;
  }

 private:
  bool answer_;
  std::vector<std::string>* log_;
};

TEST_F(FormComponentTest, ShortCutsGoToTheFormsNonVisualComponentsThenTheMainForm) {
  TForm* mainForm = MakeForm("Main");
  app.SetMainForm(mainForm);
  TForm* dialog = MakeForm("Dialog");
  auto* form = new FakeFormComponent(dialog);
  new Catcher(dialog, false, &log, "a");
  new Catcher(dialog, false, &log, "b");
  new Catcher(mainForm, true, &log, "m");
  new Catcher(mainForm, true, &log, "n");
  TMessage key{WM_KEYDOWN, VK_F1, 0, 0};
  // The dialog's a and b refuse, so the key moves on to the main form, where m takes it. n comes
  // after m and is not asked.
  EXPECT_TRUE(form->DoWithShortCut(key));
  EXPECT_EQ(log, (std::vector<std::string>{"a", "b", "m"}));
  EXPECT_EQ(key.Result, 0);

  log.clear();
  auto* mainComponent = new FakeFormComponent(mainForm);
  EXPECT_TRUE(mainComponent->DoWithShortCut(key));  // the main form is not offered twice
  EXPECT_EQ(log, (std::vector<std::string>{"m"}));
}

TEST_F(FormComponentTest, InitFrameBindsTheFormsNonVisualComponentsUntilTheFormComponentGoes) {
  TForm* f = MakeForm();
  auto* svg = new TQuorSVG(f);
  auto* other = new Catcher(f, false, &log, "c");
  auto* form = new FakeFormComponent(f);
  // InitFrame binds components that were created before the form component; the test makes no
  // SetDDForm call of its own.
  form->InitFrame(f);
  EXPECT_EQ(svg->DDForm(), form);
  EXPECT_EQ(other->DDForm(), form);
  EXPECT_EQ(FindFormComponentOf(svg), form);
  // Both bound components hold a plain pointer to the form component, so its removal has to clear
  // it in each of them.
  delete form;
  EXPECT_EQ(svg->DDForm(), nullptr);
  EXPECT_EQ(other->DDForm(), nullptr);
}

TEST_F(FormComponentTest, ManagerRuleForNonVisualComponents) {
  TQuorSkinManager fallback;  // the first one made is the default only when none exists yet
  // Compared through Default() and not with &fallback, since another manager may already hold that
  // place.
  TQuorSkinManager* defaultSkin = TQuorSkinManager::Default();
  TQuorColorManager colors;
  TQuorColorManager* defaultColors = TQuorColorManager::Default();
  ASSERT_NE(defaultSkin, nullptr);

  TForm* f = MakeForm();
  auto* svg = new TQuorSVG(f);
  svg->SetDFactor(1.0);
  EXPECT_EQ(svg->GetSkinManager(), defaultSkin);  // not bound: the defaults

  auto* form = new FakeFormComponent(f);
  form->Dfactor = 2;
  svg->SetDDForm(form);
  EXPECT_EQ(svg->GetSkinManager(), nullptr);  // bound to a form without a manager: nil, not the default
  EXPECT_EQ(ResolveColorManager(svg, form), nullptr);
  // The bound form's factor wins over the 1.0 set on the component itself.
  EXPECT_EQ(svg->GetDFactor(), 2.0);
  TQuorSkinManager own;
  form->SetSkinManager(&own);
  form->SetColorManaer(&colors);
  EXPECT_EQ(svg->GetSkinManager(), &own);
  EXPECT_EQ(ResolveColorManager(svg, form), &colors);
  // Without a form component the colour lookup falls back to the default again, although svg is
  // still bound to one.
  EXPECT_EQ(ResolveColorManager(svg, nullptr), defaultColors);

  form->SetUseSvgRes(false);
  EXPECT_FALSE(svg->UseSvgRes());
  svg->SetDDForm(nullptr);
  EXPECT_TRUE(svg->UseSvgRes());

  TComponent notAForm(nullptr);
  // Declared after its owner, so it is destroyed before it. Its owner is no form, and both finders
  // must answer null for that.
  TQuorNonVisComponent loose(&notAForm);
  EXPECT_EQ(FindFormComponentOf(&loose), nullptr);
  EXPECT_EQ(FindSkinManagerOf(&loose), nullptr);
}

TEST_F(FormComponentTest, SkinSetComponentNamesTheFormsSkinManager) {
  TForm* f = MakeForm();
  TQuorSkinManager named;
  auto* set = new TQuorSkinSetComponent(f);
  TControl* control = new TControl(f);
  control->SetParent(f);
  EXPECT_EQ(FindSkinManager(control), nullptr);
  // The control is given nothing itself: the lookup reaches the manager through the set component
  // on its form.
  set->SetSkinManager(&named);
  EXPECT_EQ(FindSkinManager(control), &named);
  auto* form = new FakeFormComponent(f);
  EXPECT_EQ(FindFormComponent(control), form);
}

// Managers are components: whoever holds one is told when it is freed.
TEST_F(FormComponentTest, FreedManagersAreForgottenByTheirHolders) {
  TForm* f = MakeForm();
  auto* form = new FakeFormComponent(f);
  auto* set = new TQuorSkinSetComponent(f);
  auto* skins = new TQuorSkinManager(f);
  auto* colours = new TQuorColorManager;
  auto* hints = new TQuorCaptionHintManager;
  form->SetSkinManager(skins);
  set->SetSkinManager(skins);
  form->SetColorManaer(colours);
  form->SetCaptionHintManager(hints);
  // Two holders share this manager, and each must hear of its removal.
  delete skins;
  EXPECT_EQ(form->GetSkinManager(), nullptr);
  EXPECT_EQ(set->SkinManager(), nullptr);
  delete colours;
  EXPECT_EQ(form->ColorManager(), nullptr);
  delete hints;
  EXPECT_EQ(form->CaptionHintManager(), nullptr);
  // A manager that was replaced no longer reaches the holder.
  TQuorSkinManager first, second;
  form->SetSkinManager(&first);
  form->SetSkinManager(&second);
  set->SetSkinManager(&first);
  set->SetSkinManager(nullptr);
  // The holders go while first and second still live. When those two are destroyed at the end of
  // the scope, they must not try to tell a deleted holder.
  delete form;
  delete set;
}

TEST_F(FormComponentTest, PopupComponentRemembersItsComponentUntilItGoes) {
  TForm* f = MakeForm();
  struct Menu : TQuorPopupComponent {
    using TQuorPopupComponent::TQuorPopupComponent;
    std::vector<TPoint> shown;
    void Popup(int x, int y, bool getFocus) override {
      EXPECT_FALSE(getFocus);
      shown.push_back({x, y});
    }
  };
  auto* menu = new Menu(f);
  auto* control = new TControl(f);
  menu->DoPopup(control, 30, 40);
  EXPECT_EQ(menu->PopupComponent(), control);
  ASSERT_EQ(menu->shown.size(), 1u);
  EXPECT_EQ(menu->shown[0], (TPoint{30, 40}));
  // The menu must hear of the control's removal, or PopupComponent() would return a dangling
  // pointer.
  delete control;
  EXPECT_EQ(menu->PopupComponent(), nullptr);
}

TEST_F(FormComponentTest, BaseBodiesAnswerWithoutFailing) {
  TForm* f = MakeForm();
  TQuorFormComponent base(nullptr);
  TControl control(nullptr);
  control.SetBounds(3, 4, 10, 20);
  EXPECT_NE(base.GetBuffer(), nullptr);
  EXPECT_EQ(base.GetImgBack(), nullptr);
  EXPECT_EQ(base.GetParentForm(), nullptr);
  // The base answers with the control's bounds, 3 + 10 and 4 + 20, and not with a rectangle
  // starting at zero.
  EXPECT_EQ(base.GetClientRect(&control), (TRect{3, 4, 13, 24}));
  EXPECT_EQ(base.GetWorkRect(), TRect{});
  // The calls from here to SetFrameControlDpi have no check of their own. They pass by returning,
  // even without an owner form and with a null argument.
  base.RePaintForm();
  base.SetGetControlBack();
  base.DoFramePaint(nullptr);
  base.BindControl(&control);
  base.UpdateCaptionBtnHint();
  base.DoCaptionChange();
  base.UpdateFormCaption();
  base.ActiveCaptionHint({1, 1}, "x");
  base.HideCaptionHint();
  base.Lock();
  base.UnLock();
  base.AskFormUpdateRect({0, 0, 5, 5});
  base.SetFrameControlDpi(f);
  EXPECT_FALSE(base.IsLock());
  EXPECT_FALSE(base.Minimized());
  base.UpdateTopLayer(&control, true);
  EXPECT_EQ(base.TopLayerControl(), &control);
  base.UpdateTopLayer(&control, false);
  EXPECT_EQ(base.TopLayerControl(), nullptr);
  TQuorFormComponent owned(f);
  EXPECT_EQ(owned.GetParentForm(), f);
  // With an owner form the work rectangle is that form's client area; without one it was empty.
  EXPECT_EQ(owned.GetWorkRect(), f->ClientRect());
}

}  // namespace
