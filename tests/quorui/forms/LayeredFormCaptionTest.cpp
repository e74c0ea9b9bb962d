// The layered form's caption: its setting objects, logo, caption buttons and
// the managers it holds.
#include "LayeredFormFixture.h"
#include "quorui/core/QuorCaptionHintManager.h"
#include "quorui/core/QuorColorManager.h"
#include "quorui/core/QuorSkinItem.h"
#include "quorui/core/QuorSkinManager.h"
#include "quorui/menus/QuorPopupMenu.h"

namespace {

using B = TQuorUIFormBtn;

// A caption-button strip of four frames, each w x 30 in one colour.
std::string ButtonStrip(int w) {
  std::string s =
      "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(4 * w) + "\" height=\"30\">";
  const char* fills[4] = {"#204080", "#3060A0", "#102040", "#808080"};
  for (int i = 0; i < 4; ++i)
    s += "<rect x=\"" + std::to_string(i * w) + "\" width=\"" + std::to_string(w) +
         "\" height=\"30\" fill=\"" + fills[i] + "\"/>";
  return s + "</svg>";
}

int AddButtonItem(TQuorSkinManager& m, int w) {
  TQuorSkinItem* item = m.Skins()->Add();
  item->DefWidth = uint32_t(w);
  item->DefHeight = 30;
  item->StateCount = 4;
  item->SvgData.AddSvg(ButtonStrip(w));
  return item->Index();
}

}  // namespace

TEST_F(LayeredFormTest, TheFormOwnsItsSettingObjectsAndTheyReachIt) {
  ws.SetDpi(144);
  Make();
  EXPECT_EQ(dd->BtnConfig().Owner(), dd);
  EXPECT_EQ(dd->CaptionSet().Owner(), dd);
  EXPECT_EQ(dd->LogoSet().Owner(), dd);
  EXPECT_EQ(dd->SkinSet().Owner(), dd);
  // The placement defaults of the layered form, read back at factor 1.5.
  EXPECT_EQ(dd->BtnConfig().Margin(), 6);
  EXPECT_EQ(dd->BtnConfig().TopFix(), 0);
  EXPECT_EQ(dd->BtnConfig().RightFix(), 3);
  EXPECT_EQ(dd->CaptionSet().Height(), 48);
  EXPECT_EQ(dd->LogoSet().OffSetX(), 6);
  // Size limits set as a whole go to the form as given; FixSize keeps them.
  TQuorSizeFixer limits;
  limits.MaxWidth = 500;
  limits.MinHeight = 200;
  dd->SetFixSize(limits);
  EXPECT_EQ(dd->FixSize(), limits);
  EXPECT_EQ(form->Constraints().MaxWidth, 500);
  EXPECT_EQ(form->Constraints().MinHeight, 200);
  EXPECT_EQ(form->Constraints().MinWidth, 0);

  // The back and form skins repaint the whole window at once; a changed
  // index repaints once, the same index not at all.
  TQuorSkinManager* skins = Skin();
  Pump();
  const int before = dd->FullPresents();
  dd->SkinSet().SetBack(-1);
  Pump();
  EXPECT_EQ(dd->FullPresents(), before);
  dd->SkinSet().SetForm(-1);
  Pump();
  EXPECT_EQ(dd->FullPresents(), before + 1);
  EXPECT_EQ(dd->Shadow(), (TRect{12, 12, 12, 12}));  // the shadow set's again

  // Placement settings show at the next repaint.
  dd->BtnConfig().SetTopFix(2);
  dd->RePaintForm();
  EXPECT_EQ(dd->CaptionButton(B::BbiClose)->Top(), 12 + 3);
  delete dd;
  FreeTestSkins(skins);
}

TEST_F(LayeredFormTest, TheLogoSitsAtItsOffsetHintsWhileHoveredAndClicks) {
  Make(false);
  TQuorSkinManager* skins = Skin();
  dd->SkinSet().SetForm(-1);
  dd->LogoSet().SetOffSetX(4);
  dd->LogoSet().SetOffSetY(4);
  dd->LogoSet().SetHint("Slumbra");
  dd->Loaded();
  form->Show();
  Pump();
  // The caption starts inside the 8-pixel shadow; the logo is 24 x 24.
  EXPECT_EQ(dd->GetCaptionRect().Left, 8);
  EXPECT_EQ(dd->GetCaptionRect().Top, 8);
  EXPECT_EQ(dd->LogoRect(), (TRect{12, 12, 36, 36}));
  int clicks = 0;
  dd->OnQuorFormLogoClick = [&](TObject* s) {
    EXPECT_EQ(s, dd);
    ++clicks;
  };

  ws.MoveMouse({100 + 20, 100 + 20});
  Pump();
  EXPECT_TRUE(dd->LogoOver());
  EXPECT_EQ(form->Hint(), "Slumbra");
  EXPECT_TRUE(form->ShowHint());
  EXPECT_TRUE(app.HintWindow().Visible());
  EXPECT_EQ(app.HintWindow().Caption(), "Slumbra");

  ws.MoveMouse({100 + 60, 100 + 20});
  Pump();
  EXPECT_FALSE(dd->LogoOver());
  EXPECT_EQ(form->Hint(), "");
  EXPECT_FALSE(form->ShowHint());
  EXPECT_FALSE(app.HintWindow().Visible());

  // Leaving the window from the logo leaves the logo too.
  ws.MoveMouse({100 + 20, 100 + 20});
  Pump();
  ASSERT_TRUE(dd->LogoOver());
  ws.MoveMouse({50, 50});
  Pump();
  EXPECT_FALSE(dd->LogoOver());
  EXPECT_EQ(form->Hint(), "");
  EXPECT_FALSE(form->ShowHint());

  ws.ClickAt({100 + 60, 100 + 20});  // in the caption, beside the logo
  ws.AdvanceTime(1000);              // no double click
  ws.ClickAt({100 + 35, 100 + 35});  // the logo's last pixel
  Pump();
  EXPECT_EQ(clicks, 1);
  ws.AdvanceTime(1000);
  ws.ClickAt({100 + 36, 100 + 20});  // just right of it
  Pump();
  EXPECT_EQ(clicks, 1);
  delete dd;
  FreeTestSkins(skins);
}

TEST_F(LayeredFormTest, TheMenuButtonPopsItsMenuUpUnderItself) {
  Make(false);
  dd->SetFormBtns({B::BbiClose, B::BbiMenu});
  auto* menu = new TQuorPopupMenu(form);
  menu->AddItem()->SetCaption("Settings");
  menu->AddItem()->SetCaption("About");
  dd->SetBtnPopupMenu(menu);
  dd->Loaded();
  form->Show();
  Pump();
  std::vector<std::string> order;
  dd->OnBtnMenuClick = [&](TObject* s) {
    EXPECT_EQ(s, dd->CaptionButton(B::BbiMenu));
    order.push_back("click");
  };
  menu->OnPopup = [&](TObject*) { order.push_back("popup"); };
  TQuorCaptionBtn* btn = dd->CaptionButton(B::BbiMenu);
  ASSERT_NE(btn, nullptr);
  ws.ClickAt({100 + btn->Left() + 10, 100 + btn->Top() + 10});
  Pump();
  ASSERT_TRUE(menu->MenuShowing());
  EXPECT_EQ(order, (std::vector<std::string>{"click", "popup"}));
  // The menu's visible box starts at the button's bottom-left corner on the screen.
  const TRect box = menu->OutAlphaBox();
  EXPECT_EQ(menu->LevelForm(0)->Left() + box.Left, 100 + btn->Left());
  EXPECT_EQ(menu->LevelForm(0)->Top() + box.Top, 100 + btn->Top() + btn->Height());
  menu->CloseMenu(true);

  // A freed menu is forgotten: the button only raises its event.
  delete menu;
  EXPECT_EQ(dd->BtnPopupMenu(), nullptr);
  order.clear();
  ws.AdvanceTime(1000);
  ws.ClickAt({100 + btn->Left() + 10, 100 + btn->Top() + 10});
  Pump();
  EXPECT_EQ(order, (std::vector<std::string>{"click"}));
}

TEST_F(LayeredFormTest, MenuAndSkinButtonsTellWhenTheyWereDrawn) {
  Make(false);
  dd->SetFormBtns({B::BbiClose, B::BbiMenu, B::BbiSkin});
  struct Drawn {
    TObject* sender;
    TBitmap32* bmp;
    TRect r;
  };
  std::vector<Drawn> menuDraws, skinDraws;
  dd->OnBtnMenuAfterDraw = [&](TObject* s, TBitmap32* b, const TRect& r) { menuDraws.push_back({s, b, r}); };
  dd->OnBtnSkinAfterDraw = [&](TObject* s, TBitmap32* b, const TRect& r) { skinDraws.push_back({s, b, r}); };
  dd->Loaded();
  form->Show();
  Pump();
  TQuorCaptionBtn* menuBtn = dd->CaptionButton(B::BbiMenu);
  TQuorCaptionBtn* skinBtn = dd->CaptionButton(B::BbiSkin);
  ASSERT_FALSE(menuDraws.empty());
  ASSERT_EQ(skinDraws.size(), menuDraws.size());  // one of each per painting
  EXPECT_EQ(menuDraws.back().sender, menuBtn);
  EXPECT_EQ(menuDraws.back().bmp, &dd->FormBmp());
  EXPECT_EQ(menuDraws.back().r, menuBtn->BoundsRect());
  EXPECT_EQ(skinDraws.back().sender, skinBtn);
  EXPECT_EQ(skinDraws.back().bmp, &dd->FormBmp());
  EXPECT_EQ(skinDraws.back().r, skinBtn->BoundsRect());
  // Hovering redraws only the menu button, and tells once more.
  const size_t menus = menuDraws.size(), skinsDrawn = skinDraws.size();
  ws.MoveMouse({100 + menuBtn->Left() + 5, 100 + menuBtn->Top() + 5});
  Pump();
  EXPECT_EQ(menuDraws.size(), menus + 1);
  EXPECT_EQ(skinDraws.size(), skinsDrawn);
}

TEST_F(LayeredFormTest, EachCaptionButtonTakesTheWidthOfItsOwnSkinItem) {
  Make(false);
  TQuorSkinManager skins;
  const int wide = AddButtonItem(skins, 46), narrow = AddButtonItem(skins, 30);
  dd->SetSkinManager(&skins);
  dd->SkinSet().SetBtnClose(wide);
  dd->SkinSet().SetBtnMax(narrow);
  dd->SkinSet().SetBtnMin(wide);
  dd->SetFormBtns({B::BbiClose, B::BbiMaximize, B::BbiMinimize});
  dd->Loaded();
  form->Show();
  Pump();
  // From the right edge (2 + 400 - 8 - width), each left of the one before by Margin 4.
  struct {
    B type;
    TRect bounds;
  } cases[] = {{B::BbiClose, {348, 8, 394, 38}},
               {B::BbiMaximize, {314, 8, 344, 38}},
               {B::BbiMinimize, {264, 8, 310, 38}}};
  for (auto c : cases) {
    TQuorCaptionBtn* b = dd->CaptionButton(c.type);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->BoundsRect(), c.bounds) << int(c.type);
    EXPECT_EQ(b->BtnWidth(), c.bounds.Width());
    // Each is drawn from its own strip: its normal frame fills it edge to edge.
    EXPECT_EQ(dd->FormBmp().Pixel(c.bounds.Left, 20), Color32(0x20, 0x40, 0x80)) << int(c.type);
    // (the close button reaches RightFix = 2 pixels into the shadow, where it is cut)
    EXPECT_EQ(dd->FormBmp().Pixel(c.bounds.Right - 3, 20), Color32(0x20, 0x40, 0x80)) << int(c.type);
  }
  EXPECT_EQ(dd->FormBmp().Pixel(345, 20), clWhite32);  // the margin between them
  delete dd;
}

TEST_F(LayeredFormTest, AFreedManagerIsForgottenAndTheFormRepaintsWithoutIt) {
  Make(false);
  auto* skins = new TQuorSkinManager(form);
  auto* colours = new TQuorColorManager;
  auto* hints = new TQuorCaptionHintManager;
  const int close = AddButtonItem(*skins, 46);
  dd->SetSkinManager(skins);
  dd->SkinSet().SetBtnClose(close);
  dd->SetColorManaer(colours);
  dd->SetCaptionHintManager(hints);
  dd->Loaded();
  form->Show();
  Pump();
  TQuorCaptionBtn* btn = dd->CaptionButton(B::BbiClose);
  EXPECT_EQ(dd->FormBmp().Pixel(btn->Left() + 2, 20), Color32(0x20, 0x40, 0x80));

  int presents = dd->FullPresents(), paints = 0;
  dd->OnBeforFormPaint = [&](TObject*, TBitmap32&) { ++paints; };
  // Owned by the form, the skin manager is reported to the form component
  // twice (as held and as the form's); it repaints once.
  delete skins;
  EXPECT_EQ(dd->GetSkinManager(), nullptr);
  EXPECT_EQ(paints, 1);
  Pump();
  EXPECT_EQ(dd->FullPresents(), presents + 1);
  // Drawn again with the built-in glyph: the button's corner is the white caption.
  EXPECT_EQ(dd->FormBmp().Pixel(btn->Left() + 2, 20), clWhite32);

  delete colours;
  EXPECT_EQ(dd->ColorManager(), nullptr);
  Pump();
  delete hints;
  EXPECT_EQ(dd->CaptionHintManager(), nullptr);
  Pump();
  EXPECT_EQ(paints, 3);
  EXPECT_EQ(dd->FullPresents(), presents + 3);
  // Everything that reads the managers still works.
  dd->RePaintForm();
  dd->UpdateCaptionBtnHint();
  ws.MoveMouse({100 + btn->Left() + 5, 100 + btn->Top() + 5});
  Pump();
  EXPECT_TRUE(btn->Hovered());
}
