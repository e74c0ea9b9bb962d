// The main window's creation: the form component and its managers, then every
// control at its place at 96 DPI, scaled for the screen.
#include <algorithm>

#include "app/mainwindow/MainForm.h"
#include "app/mainwindow/MainSkin.h"
#include "app/mainwindow/SkinnedMsgBox.h"
#include "platform/base/Rounding.h"
#include "platform/ui/Application.h"
#include "platform/ui/Screen.h"
#include "quorui/combos/QuorComboBox.h"
#include "quorui/controls/QuorAdvLabel.h"
#include "quorui/controls/QuorButton.h"
#include "quorui/controls/QuorCheckBox.h"
#include "quorui/controls/QuorImage.h"
#include "quorui/controls/QuorLabel.h"
#include "quorui/controls/QuorPanel.h"
#include "quorui/core/QuorCaptionHintManager.h"
#include "quorui/core/QuorColorManager.h"
#include "quorui/core/QuorSkinItem.h"
#include "quorui/core/QuorSkinManager.h"
#include "quorui/dates/QuorDateTimePicker.h"
#include "quorui/edits/QuorEdit.h"
#include "quorui/edits/QuorUpDown.h"
#include "quorui/forms/QuorDDClientFrame.h"
#include "quorui/forms/QuorDDForm.h"
#include "quorui/forms/QuorDDFormGeometry.h"
#include "quorui/menus/QuorPopupMenu.h"
#include "quorui/pages/QuorContentPage.h"
#include "quorui/pages/QuorPageControl.h"

const char* const HelpUrl = "https://slumbra.app/help";
const char* const HomeUrl = "https://slumbra.app/";
const char* const ContactUrl = "https://slumbra.app/contact";
const char* const TranslateUrl = "https://slumbra.app/translate";
const char* const SleepHelpUrl = "https://slumbra.app/help/sleep";
const char* const HibernateHelpUrl = "https://slumbra.app/help/hibernate";
const char* const IdleHelpUrl = "https://slumbra.app/help/idle";

namespace {

// The client area at 96 DPI: the shadow and the caption lie inside it.
constexpr int ClientWidth96 = 810;
// With the 8-pixel shadow on both sides, 810 leaves 794 across, the width given to QuorPanel1 in
// CreateSummary. Changing the client width or the shadow means changing that width too.
constexpr int ClientHeight96 = 644;

// Panels of the window only group their controls: nothing of their own shows.
void Plain(TQuorPanel* p) {
  // Clearing the borders and letting the parent show through leaves the panel invisible while it
  // still moves its children as one block.
  p->SetBorders({});
  p->SetTransparent(true);
}

}  // namespace

// The steps in the body depend on each other: the controls must exist before ApplyDarkMode and
// Localize reach them, and the controller gets this window as its view once they are built,
// coloured and captioned.
TFrmSlumbraMain::TFrmSlumbraMain(TComponent* AOwner, TMainController& Controller, TConfig& Config,
                                 TLangFiles& Langs, TMainFormPorts Ports)
    : TForm(AOwner), controller_(Controller), config_(Config), langs_(Langs), ports_(std::move(Ports)) {
  SetName("FrmSlumbraMain");
  SetCaption("Slumbra");
  SetPosition(poScreenCenter);
  SetScaled(true);
  // The controls are placed for the screen's DPI here, so the form must not
  // scale them again when it is first shown.
  if (Screen) SetPixelsPerInch(Screen->PixelsPerInch());
  // Screens under 96 DPI are not scaled down: 144 DPI gives 1.5, but 72 DPI gives 1.0 rather than
  // 0.75. Without an Application the window is laid out unscaled.
  factor_ = Application ? std::max(1.0, Application->Windows().Dpi() / 96.0) : 1.0;
  CreateComponents();
  BindControls();
  // Creation order of the settings' side: the colour set, the menus, the
  // language texts, then the controller's state onto the controls.
  ApplyDarkMode(config_.dakmod);
  // Localize also sizes and moves controls, since check boxes, info buttons and rows follow the
  // width of their texts. It therefore needs the whole control tree and the final factor.
  Localize();
  // The form is built in code, so Loaded is called by hand. The caption-area buttons are placed
  // after it because they are measured against dd_'s shadow, margins and caption buttons.
  dd_->Loaded();
  PlaceCaptionAreaButtons();
  controller_.SetView(this);
  // The controller's present state is pushed once by hand, so the controls start from it without
  // waiting for a change.
  ViewChanged(controller_.View());
  timer1_.SetInterval(1000);
  timer1_.OnTimer = [this] { Timer1Timer(); };
  // The clock ticks with the task's once-a-second check, and only while the
  // window can be seen: a hidden or minimised window is not woken for it.
  timer1_.SetKeepsStep(true);
  timer1_.SetOnTheSecond(true);
  timer1_.SetEnabled(OnScreen());
  // The tick follows at once, so a window that comes back shows the current state instead of the
  // one from when its timer stopped, up to a second sooner than the timer would.
  OnScreenChange = [this](TObject*) {
    timer1_.SetEnabled(OnScreen());
    Timer1Timer();
  };
  // The first tick is run by hand; otherwise the first update would wait for the timer.
  Timer1Timer();
}

TFrmSlumbraMain::~TFrmSlumbraMain() {
  // The handlers and the controller hold this window, so they are cut off before its members go:
  // no screen change or tick may arrive during destruction, and the controller must not notify a
  // view that is gone.
  OnScreenChange = nullptr;
  timer1_.SetEnabled(false);
  controller_.SetView(nullptr);
  // The port was given msgBox_, which is created with this form as its owner, so the pointer is
  // withdrawn before the box can be destroyed.
  if (ports_.MessageBox) ports_.MessageBox->Attach(nullptr);
}

// Until dd_ exists the factor worked out in the constructor is used; afterwards dd_->Dfactor is
// the one source, so placements made later follow it if it changes.
double TFrmSlumbraMain::Factor() const {
  return dd_ ? dd_->Dfactor : factor_;
}

// Turns a 96 DPI length into screen pixels: 57 at a factor of 1.25 is 71.25, so 71. Lengths are
// rounded one by one, so the sum of two scaled lengths can differ by a pixel from their scaled
// sum.
int TFrmSlumbraMain::Scaled(int Value) const {
  return int(Round(Value * Factor()));
}

// Order matters here: the colour manager is handed to the message box and all three managers to
// dd_, dd_ needs its factor before anything is scaled, and Frame must exist before the controls
// that are parented to it.
void TFrmSlumbraMain::CreateComponents() {
  skins_ = new TQuorSkinManager(this);
  colors_ = new TQuorColorManager(this);
  hints_ = new TQuorCaptionHintManager(this);
  msgBox_ = CreateMainMsgBox(this, colors_);
  if (ports_.MessageBox) ports_.MessageBox->Attach(msgBox_);
  pmsys = new TQuorPopupMenu(this);
  pmtray = new TQuorPopupMenu(this);

  dd_ = new TQuorDDForm(this);
  // From here on Factor() reads this value, so it is set straight after creation, before the
  // client size and the control bounds are computed.
  dd_->Dfactor = factor_;
  dd_->SetSkinManager(skins_);
  dd_->SetColorManaer(colors_);
  dd_->SetCaptionHintManager(hints_);
  dd_->SetCaption("Slumbra");
  dd_->SetFormBtns({TQuorUIFormBtn::BbiClose, TQuorUIFormBtn::BbiMenu, TQuorUIFormBtn::BbiMinimize});
  TQuorFormSkinSet& ss = dd_->SkinSet();
  ss.SetBtnClose(MainSkin::Close);
  ss.SetBtnMenu(MainSkin::Menu);
  ss.SetBtnMin(MainSkin::Minimise);
  ss.SetLogo(MainSkin::Logo);
  dd_->LogoSet().SetOffSetX(4);
  dd_->LogoSet().SetOffSetY(4);
  dd_->CaptionSet().SetHeight(32);
  dd_->CaptionSet().SetOffSetX(4);
  dd_->CaptionSet().SetOffSetY(4);
  dd_->BtnConfig().SetTopFix(4);
  dd_->BtnConfig().SetRightFix(-4);
  dd_->ShadowSet().SetShadowWidth(8);
  dd_->ShadowSet().SetColor(clSilver);
  dd_->CanMove = true;
  dd_->CanMoveAny = false;
  dd_->CanManualChangeSize = true;
  dd_->SetSizeAble(false);
  dd_->SetBtnPopupMenu(pmsys);
  // The logon start may have changed since the menu was built (Start registers it).
  dd_->OnBtnMenuClick = [this](TObject*) {
    // The items are looked up by name on each click, and one that is not found is passed over, so
    // the menu can be rebuilt without leaving stale pointers here.
    TQuorMenuItems* items = pmsys->MenuItems();
    if (TQuorMenuItem* item = items->GetItemByName("pmAutoRun")) item->SetChecked(config_.AutoRun);
    if (TQuorMenuItem* item = items->GetItemByName("pmDarkmode")) item->SetChecked(config_.dakmod);
  };

  // At a factor of 1.5 the client area becomes 1215 x 966.
  const double f = Factor();
  SetClientSize(int(Round(ClientWidth96 * f)), int(Round(ClientHeight96 * f)));

  Frame = new TQuorDDClientFrame(this);
  Frame->SetParent(this);
  // The body shows through, with the line drawn over it after each paint.
  Frame->SetColor(clNone);
  dd_->SetWorkFrame(Frame);

  // CreateTriggers has to run before CreatePages, which puts pcTask on BrennPanel2.
  CreateSummary();
  CreateActions();
  CreateTriggers();
  CreatePages();
  CreateBottomRow();
  CreateCaptionButtons();
  // Place makes the form the owner of each control, so this finds check boxes inside panels and
  // pages too. It runs after the Create calls because the cell depends on RadioItem, which they
  // set.
  for (int i = 0; i < ComponentCount(); ++i)
    if (auto* box = dynamic_cast<TQuorCheckBox*>(Components(i)))
      box->SkinSet()->SetCheck(box->RadioItem() ? MainSkin::RadioCell : MainSkin::CheckCell);
  SetColorHooks();
}

namespace {

// Creates a control owned by the form but shown in Parent, at a position relative to Parent and in
// 96 DPI units. The name is more than a label: Localize builds the language key from it, so
// "ckPsw" reads "FrmSlumbraMain.ckPsw.caption". Renaming a control cuts it off from its
// translations.
template <class T>
T* Place(TFrmSlumbraMain* Form, TWinControl* Parent, const char* Name, int X, int Y, int W, int H) {
  T* c = new T(Form);
  c->SetName(Name);
  c->SetParent(Parent);
  c->SetBounds(Form->Scaled(X), Form->Scaled(Y), Form->Scaled(W), Form->Scaled(H));
  return c;
}

}  // namespace

void TFrmSlumbraMain::CreateSummary() {
  QuorPanel1 = Place<TQuorPanel>(this, Frame, "QuorPanel1", 0, 0, 794, 57);
  QuorPanel1->SetBorders({});
  QuorPanel1->SetAlign(alTop);
  lblShutinfo = Place<TQuorAdvLabel>(this, QuorPanel1, "lblShutinfo", 6, 13, 611, 30);
  BrennImage1 = Place<TQuorImage>(this, QuorPanel1, "BrennImage1", 636, 13, 140, 30);
  // Both lie on the panel's colour.
  lblShutinfo->SetTransparent(true);
  lblShutinfo->SetRowHeight(30);  // runs of every size centred on one line
  // The sentence's own spaces part its values from the words around them:
  // no gap is added, so a full stop follows its value as in running text.
  lblShutinfo->MarginSet()->SetTxt(0);
  BrennImage1->SetTransparent(true);
  BrennImage1->SkinSet()->SetGraph(MainSkin::Logo);
  BrennImage1->SetCenter(true);
  BrennImage1->SetCursor(crHandPoint);
  BrennImage1->OnClick = [this](TObject*) { Open(HomeUrl); };

  lbltask = Place<TQuorLabel>(this, Frame, "lbltask", 9, 64, 162, 20);
  // Captions set while building double as fallbacks: Localize passes the current caption as the
  // default when it looks up the translated one.
  lbltask->SetCaption("Task");
  TFont title = lbltask->Font();
  // Bold is what makes the Tag below count: Localize keeps the style and adds Tag points to bold
  // labels. With a 9-point language font the title gets 13 points, a height of 17 pixels at 96
  // DPI.
  title.Style = fsBold;
  lbltask->SetFont(title);
  lbltask->Tag = 4;  // the title is 4 points larger than the window's font
  lblcurtime = Place<TQuorLabel>(this, Frame, "lblcurtime", 292, 64, 484, 20);
  lblcurtime->SetAlignment(taRightJustify);
  lblcurtime->SetVertAlignment(taVerticalCenter);
  // Localize gives the clock a colour of its own, which the colour manager must not replace.
  lblcurtime->SetAcceptColorManager(false);
}

void TFrmSlumbraMain::CreateActions() {
  BrennPanel1 = Place<TQuorPanel>(this, Frame, "BrennPanel1", 11, 90, 291, 438);
  Plain(BrennPanel1);
  // Box points at the form's member, so one loop can create the controls and fill in the members
  // that other methods use.
  struct TItem {
    TQuorCheckBox** Box;
    const char* Name;
    const char* Caption;
  };
  const TItem items[] = {
      {&RbShutdown, "RbShutdown", "Shut down"},
      {&Rbreboot, "Rbreboot", "Restart"},
      {&rbloginoff, "rbloginoff", "Log off"},
      {&rbHibernation, "rbHibernation", "Hibernate"},
      {&rbsleep, "rbsleep", "Sleep"},
      {&rblock, "rblock", "Lock screen"},
      {&rbKill, "rbKill", "Close applications"},
  };
  const int tops[] = {14, 74, 133, 193, 252, 312, 372};
  for (int i = 0; i < 7; ++i) {
    TQuorCheckBox* box = Place<TQuorCheckBox>(this, BrennPanel1, items[i].Name, 26, tops[i], 231, 24);
    box->SetCaption(items[i].Caption);
    box->SetRadioItem(true);
    // Group 1 holds the actions, group 2 the triggers and group 3 the postpone-or-skip pair. Keep
    // the numbers apart, or a choice in one set would count against another.
    box->SetGroupIndex(1);
    // The Tag is the row's index, 0 for RbShutdown to 6 for rbKill, so reordering the table
    // renumbers the actions. Localize also adds the Tag to the point size of a bold check box: a
    // bold rbKill would grow by 6 points.
    box->Tag = i;
    *items[i].Box = box;
  }
  img1 = InfoButton(BrennPanel1, "img1");
  img2 = InfoButton(BrennPanel1, "img2");
  // Hibernate's help button sits above Sleep's: the keys meet it first.
  img2->SetTabOrder(img1->TabOrder());
  img1->OnClick = [this](TObject*) { Open(SleepHelpUrl); };
  img2->OnClick = [this](TObject*) { Open(HibernateHelpUrl); };
}

// The colours are picked in hooks that ask colors_ each time they run, so a switch between the
// dark and light sets needs no update here.
TQuorButton* TFrmSlumbraMain::InfoButton(TWinControl* Parent, const char* Name) {
  // A small round "?" in the caption's colour; the localisation places it
  // beside its item.
  TQuorButton* b = Place<TQuorButton>(this, Parent, Name, 0, 0, 12, 12);
  b->SetCaption("?");
  b->SetRoundValue(360);
  b->SetAcceptColorManager(false);
  b->SetShowHint(true);
  b->SetCursor(crHandPoint);
  b->OnColorSelect = [this, b](TObject*, TColor& Color) {
    Color = b->BtnStatus() == bsOver || b->BtnStatus() == bsDown ? colors_->Caption()->GetNormal()
                                                                 : colors_->Border()->GetActive();
  };
  b->OnBorderSelect = [](TObject*, TColor& Color) { Color = clNone; };
  b->OnFontSelect = [this](TObject*, TFont& Font) {
    Font.Color = clWhite;
    Font.Style = fsBold;
    // A negative height is the height of the characters themselves in pixels. This hook overrides
    // the font Localize sets, keeping the "?" at 10 units inside the 12-unit button whatever the
    // language's size.
    Font.Height = -Scaled(10);
  };
  return b;
}

// Example at 96 DPI with a designed shadow of 8 and none shown: the support button starts at 692 +
// 8 = 700 and the top is 12 - 8 = 4. If the menu button's left edge is at 710, 700 + 24 + 4 passes
// it, so the support button moves to 710 - 4 - 24 = 682 and the news button to 682 - 28 = 654.
void TFrmSlumbraMain::PlaceCaptionAreaButtons() {
  // The news and support buttons keep their place left of the caption
  // buttons; caption buttons wider than the window was drawn for push them
  // left, so they never overlap.
  int widths[5];
  // Both arrays are indexed by the value of TQuorUIFormBtn, so their size and this loop's limit
  // must change together with that enumeration.
  for (int i = 0; i < 5; ++i) widths[i] = Scaled(dd_->ButtonDesignWidth(TQuorUIFormBtn(i)));
  CaptionButtonPlace places[5];
  PlaceCaptionButtonLefts(dd_->FormBtns(), Width(), dd_->Shadow().Right, widths, dd_->BtnConfig().Margin(),
                          dd_->BtnConfig().RightFix(), places);
  const int menuLeft = places[int(TQuorUIFormBtn::BbiMenu)].left;
  // The step is the distance between the two buttons as built in CreateCaptionButtons: 24 for the
  // button and 4 for the gap.
  const int gap = Scaled(4), step = Scaled(692 - 664);
  // Without a compositor the shadow band is left out and the caption buttons
  // move up and right by its width: these two follow them.
  const TRect design = dd_->DesignShadow(), shown = dd_->Shadow();
  int supportLeft = Scaled(692) + design.Right - shown.Right;
  if (supportLeft + btnsupports->Width() + gap > menuLeft)
    supportLeft = menuLeft - gap - btnsupports->Width();
  const int top = Scaled(12) - (design.Top - shown.Top);
  btnsupports->SetBounds(supportLeft, top, btnsupports->Width(), btnsupports->Height());
  btnNews->SetBounds(supportLeft - step, top, btnNews->Width(), btnNews->Height());
}

void TFrmSlumbraMain::CreateTriggers() {
  BrennPanel2 = Place<TQuorPanel>(this, Frame, "BrennPanel2", 292, 90, 484, 438);
  Plain(BrennPanel2);
  // Builds one trigger choice. They share radio group 2, and the Tag carries the trigger's st
  // constant; ckIdle, made in CreatePages, joins the same group by hand.
  auto trigger = [this](TWinControl* parent, const char* name, const char* caption, int tag, int x, int y,
                        int w) {
    TQuorCheckBox* box = Place<TQuorCheckBox>(this, parent, name, x, y, w, 24);
    box->SetCaption(caption);
    box->SetRadioItem(true);
    box->SetGroupIndex(2);
    box->Tag = tag;
    return box;
  };
  ckspecial = trigger(BrennPanel2, "ckspecial", "Special Time", stSpacial, 16, 14, 449);
  pnlSpecial = Place<TQuorPanel>(this, BrennPanel2, "pnlSpecial", 22, 42, 443, 32);
  Plain(pnlSpecial);
  pkspecialdata = Place<TQuorDateTimePicker>(this, pnlSpecial, "pkspecialdata", 13, 2, 164, 24);
  pkspecialtime = Place<TQuorDateTimePicker>(this, pnlSpecial, "pkspecialtime", 183, 2, 100, 24);
  pkspecialtime->SetKind(FtkTime);
  cbbtime = Place<TQuorComboBox>(this, pnlSpecial, "cbbtime", 289, 2, 79, 24);

  ckfromnow = trigger(BrennPanel2, "ckfromnow", "From now", stFromnow, 16, 89, 110);
  ckRepeat = trigger(BrennPanel2, "ckRepeat", "Execute at set intervals", stRepeat, 130, 89, 300);
  pnlFromnow = Place<TQuorPanel>(this, BrennPanel2, "pnlFromnow", 22, 119, 443, 29);
  Plain(pnlFromnow);
  LengthRow(pnlFromnow, {&edtfrmh, "edtfrmh", &lblfrmH, "lblfrmH"},
            {&edtfrmm, "edtfrmm", &lblfrmMin, "lblfrmMin"});

  // The left edges of ckweekly, ckmonthly and ckRepeat are provisional. LayOutTriggerRows chains
  // each to the box before it with a gap of 30: a ckdaily 60 wide at 16 puts ckweekly at 16 + 60 +
  // 30 = 106.
  ckdaily = trigger(BrennPanel2, "ckdaily", "Daily", stDaily, 16, 163, 93);
  ckweekly = trigger(BrennPanel2, "ckweekly", "Weekly", stWeekly, 111, 163, 93);
  ckmonthly = trigger(BrennPanel2, "ckmonthly", "Monthly", stMonthly, 206, 163, 93);
  pnlDaily = Place<TQuorPanel>(this, BrennPanel2, "pnlDaily", 16, 193, 443, 34);
  Plain(pnlDaily);
  pkdaily = Place<TQuorDateTimePicker>(this, pnlDaily, "pkdaily", 13, 4, 118, 24);
  pkdaily->SetKind(FtkTime);
  cbbtime1 = Place<TQuorComboBox>(this, pnlDaily, "cbbtime1", 137, 4, 79, 24);
  // The pickers read and write times as the summary shows them.
  for (TQuorDateTimePicker* p : {pkspecialdata, pkspecialtime, pkdaily}) p->SetLocale(controller_.Locale());
  cbbweekly = Place<TQuorComboBox>(this, pnlDaily, "cbbweekly", 222, 4, 118, 24);
  for (TQuorComboBox* list : {cbbtime, cbbtime1}) {
    list->SetStyle(CbsDropDownList);
    list->SetVisible(false);
  }
  cbbweekly->SetStyle(CbsDropDownList);
  cbbweekly->Setting().SetShowCheckBox(true);
  // Several entries can be ticked in this list, so it stays open after a click instead of closing
  // on the first one.
  cbbweekly->AutoCloseUp = false;
  cbbweekly->Setting().DropDownCount = 10;
}

// Builds an hours-and-minutes row and stores the controls through the caller's pointers, so the
// from-now and idle rows share limits and spacing. The boxes together reach 24 hours 59 minutes,
// or 1499 minutes. The positions are minimums: FlowRows later widens labels for long captions and
// pushes what follows to the right.
void TFrmSlumbraMain::LengthRow(TWinControl* Panel, TLengthPart Hours, TLengthPart Minutes) {
  *Hours.Box = Place<TQuorUpDown>(this, Panel, Hours.BoxName, 13, 3, 60, 24);
  (*Hours.Box)->SetMax(24);
  (*Hours.Box)->SetMaxLength(2);
  (*Hours.Box)->SetCanEdit(true);
  *Hours.Label = Place<TQuorLabel>(this, Panel, Hours.LabelName, 76, 5, 70, 20);
  (*Hours.Label)->SetCaption("Hours");
  *Minutes.Box = Place<TQuorUpDown>(this, Panel, Minutes.BoxName, 150, 3, 60, 24);
  (*Minutes.Box)->SetMax(59);
  (*Minutes.Box)->SetMaxLength(2);
  (*Minutes.Box)->SetCanEdit(true);
  *Minutes.Label = Place<TQuorLabel>(this, Panel, Minutes.LabelName, 216, 5, 100, 20);
  (*Minutes.Label)->SetCaption("Minutes");
}

void TFrmSlumbraMain::CreatePages() {
  pcTask = Place<TQuorPageControl>(this, BrennPanel2, "pcTask", 0, 230, 483, 208);
  // With the tabs hidden the user has no strip to switch pages with, so the page shown is chosen
  // in code.
  pcTask->SetShowTab(false);
  tsIdle = new TQuorContentPage(this);
  tsIdle->SetName("tsIdle");
  tsIdle->SetPageControl(pcTask);
  tsKill = new TQuorContentPage(this);
  tsKill->SetName("tsKill");
  tsKill->SetPageControl(pcTask);
  // Called by hand once both pages are attached, as the page control is built in code too.
  pcTask->Loaded();
  // The pages show the window's body: no fill, no outline of their own.
  pcTask->SetTransparent(true);
  for (TQuorContentPage* page : {tsIdle, tsKill}) {
    page->SetTransparent(true);
    page->SetBorderColor(clNone);
  }

  ckIdle = Place<TQuorCheckBox>(this, tsIdle, "ckIdle", 16, 6, 449, 24);
  ckIdle->SetCaption("On Idle");
  ckIdle->SetRadioItem(true);
  ckIdle->SetGroupIndex(2);
  ckIdle->Tag = stOnidle;
  img3 = InfoButton(tsIdle, "img3");
  img3->OnClick = [this](TObject*) { Open(IdleHelpUrl); };
  pnlIdle = Place<TQuorPanel>(this, tsIdle, "pnlIdle", 22, 37, 443, 60);
  Plain(pnlIdle);
  LengthRow(pnlIdle, {&edtidleh, "edtidleh", &lblidleH, "lblidleH"},
            {&edtidlem, "edtidlem", &lblidleM, "lblidleM"});
  ckRedo = Place<TQuorCheckBox>(this, pnlIdle, "ckRedo", 13, 34, 300, 22);
  ckRedo->SetCaption("Repeat this task");

  ckRules = Place<TQuorCheckBox>(this, tsIdle, "ckRules", 16, 107, 449, 22);
  ckRules->SetCaption("Enable process exclusion rules");
  pnlRules = Place<TQuorPanel>(this, tsIdle, "pnlRules", 16, 134, 443, 60);
  Plain(pnlRules);
  cbbProcess = Place<TQuorComboBox>(this, pnlRules, "cbbProcess", 13, 1, 347, 24);
  ckPostpone = Place<TQuorCheckBox>(this, pnlRules, "ckPostpone", 13, 32, 74, 22);
  ckPostpone->SetCaption("Postpone");
  ckPostpone->SetRadioItem(true);
  ckPostpone->SetGroupIndex(3);
  // One of the pair is checked from the start, so the group does not open without a choice.
  ckPostpone->SetChecked(true);
  QuorUpDown1 = Place<TQuorUpDown>(this, pnlRules, "QuorUpDown1", 89, 31, 60, 24);
  // The limits go in before the position, so the default is set within its final range.
  QuorUpDown1->SetMin(MinSkipMinutes);
  QuorUpDown1->SetMax(MaxSkipMinutes);
  QuorUpDown1->SetPosition(DefaultSkipMinutes);
  // Two characters allow at most 99, so a larger MaxSkipMinutes would need a longer limit here.
  QuorUpDown1->SetMaxLength(2);
  QuorUpDown1->SetCanEdit(true);
  lblPostponeM = Place<TQuorLabel>(this, pnlRules, "lblPostponeM", 152, 33, 100, 20);
  lblPostponeM->SetCaption("Minutes");
  ckSkip = Place<TQuorCheckBox>(this, pnlRules, "ckSkip", 261, 32, 180, 22);
  ckSkip->SetCaption("Skip this task");
  ckSkip->SetRadioItem(true);
  ckSkip->SetGroupIndex(3);

  lblKill = Place<TQuorLabel>(this, tsKill, "lblKill", 35, 24, 347, 22);
  lblKill->SetCaption("Close applications");
  cbbProcessList = Place<TQuorComboBox>(this, tsKill, "cbbProcessList", 35, 55, 347, 24);
  for (TQuorComboBox* list : {cbbProcess, cbbProcessList}) {
    list->SetStyle(CbsDropDownList);
    list->Setting().SetShowCheckBox(true);
    // As with cbbweekly, several programs can be ticked before the list is closed.
    list->AutoCloseUp = false;
    list->Setting().DropDownCount = 10;
  }
}

void TFrmSlumbraMain::CreateBottomRow() {
  ckremind = Place<TQuorCheckBox>(this, Frame, "ckremind", 37, 537, 380, 17);
  ckremind->SetCaption("Remind me before the task runs");
  // The left edges of pnlRemind and edtPsw are starting values; PlaceBottomRow moves them to 3
  // units after their check boxes. A ckPsw 160 wide at 37 puts edtPsw at 200.
  pnlRemind = Place<TQuorPanel>(this, Frame, "pnlRemind", 422, 536, 178, 20);
  Plain(pnlRemind);
  edtTime = Place<TQuorEdit>(this, pnlRemind, "edtTime", 0, 0, 50, 20);
  edtTime->SetOnlyNumber(true);
  // The length follows the digits of the largest value: a maximum of 120 would allow 3 characters.
  // This bounds the number of digits, not the value, since 999 has 3 digits as well.
  edtTime->SetMaxLength(int(std::to_string(MaxRemindMinutes).size()));
  edtTime->SetText(std::to_string(DefaultRemindMinutes));
  QuorLabel1 = Place<TQuorLabel>(this, pnlRemind, "QuorLabel1", 54, 0, 100, 20);
  QuorLabel1->SetCaption("Minute(s)");
  ckPsw = Place<TQuorCheckBox>(this, Frame, "ckPsw", 37, 568, 139, 17);
  ckPsw->SetCaption("Password protection");
  edtPsw = Place<TQuorEdit>(this, Frame, "edtPsw", 189, 568, 148, 20);
  edtPsw->SetVisible(false);
  edtPsw->SetPasswordChar(u'*');
  edtPsw->ExtraSet()->SetShowExtra(true);
  edtPsw->ExtraSet()->SetBtnWidth(20);
  btnstart = Place<TQuorButton>(this, Frame, "btnstart", 605, 541, 150, 40);
  btnstart->SetCaption("Start Task");
  btnstart->SetRoundValue(6);
  btnstart->SetAcceptColorManager(false);
}

void TFrmSlumbraMain::CreateCaptionButtons() {
  // In the caption band, left of the caption buttons; they keep their place
  // from the window's right edge.
  btnNews = Place<TQuorButton>(this, this, "btnNews", 664, 12, 24, 24);
  btnsupports = Place<TQuorButton>(this, this, "btnsupports", 692, 12, 24, 24);
  btnNews->SkinSet()->SetBtn(MainSkin::News);
  btnsupports->SkinSet()->SetBtn(MainSkin::Support);
  // The caption band comes first in reading order, before the task's controls.
  btnNews->SetTabOrder(0);
  btnsupports->SetTabOrder(1);
  for (TQuorButton* b : {btnNews, btnsupports}) {
    b->SetAnchors(akTop | akRight);
    b->SetShowHint(true);
    b->Badge()->SetVisible(false);
  }
  btnNews->OnClick = [this](TObject*) {
    // The flag is read at the moment of the click. Unread news goes to the ShowNews port, and
    // without that port the click does nothing; the message box appears when nothing is unread.
    if (newsUnread_) {
      if (ports_.ShowNews) ports_.ShowNews();
      return;
    }
    ShowMainMsgDlg(msgBox_, Text("Translation", "Information", "Information"),
                   Text("Message", "NoNews", "You have no unread messages."), TMainMsgKind::Information,
                   false);
  };
  btnsupports->OnClick = [this](TObject*) {
    if (ports_.ShowSupport) ports_.ShowSupport();
  };
}

// The window starts no browser itself: the address goes to the OpenLink port, and if that is not
// set the click has no effect.
void TFrmSlumbraMain::Open(const char* Url) {
  if (ports_.OpenLink) ports_.OpenLink(Url);
}

// Looks up one text of the current language. Default is passed along for a missing key, so callers
// give either an English text or the control's present caption.
std::string TFrmSlumbraMain::Text(const std::string& Section, const std::string& Key,
                                  const std::string& Default) {
  return langs_.ReadLangText(Section, Key, Default);
}
