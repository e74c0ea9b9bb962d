#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/Color.h"
#include "platform/base/Geometry.h"
#include "platform/gfx/Bitmap32.h"
#include "platform/runtime/Message.h"
#include "platform/runtime/Timer.h"
#include "platform/text/Font.h"
#include "platform/ui/Collection.h"
#include "platform/ui/Component.h"
#include "platform/ui/Form.h"
#include "platform/ui/ShortCut.h"
#include "platform/ui/UiTypes.h"
#include "quorui/core/QuorComponents.h"
#include "quorui/core/QuorFormComponent.h"
#include "quorui/draw/QuorUITypes.h"

class TQuorPopupMenu;
class TQuorMenuItem;
class TQuorMenuItems;
class TQuorSkinManager;
class TQuorColorManager;
class TQuorUIImgList;

// Metrics, font, shadow and alpha of a menu. Marked getters read scaled by
// the owner menu's DPI factor when it is above 1.
class TQuorMenuSetting : public TPersistent {
 public:
  explicit TQuorMenuSetting(TQuorPopupMenu* AOwner = nullptr) : FOwner(AOwner) {}

  uint8_t Alpha = 255;
  TAlignment Alignment = taLeftJustify;
  TColor ShadowColor = 0x808080;
  TFont MenuFont;

  int BarWidth() const { return Scaled(FBarWidth); }
  int MarginBtn() const { return Scaled(FMarginBtn); }
  int ItemHeight() const { return FItemHeight; }  // the menu multiplies it itself
  int MenuMinWidth() const { return Scaled(FMenuMinWidth); }
  int MarginItem() const { return Scaled(FMarginItem); }
  int MarginCheck() const { return Scaled(FMarginCheck); }
  int MarginImgList() const { return Scaled(FMarginImgList); }
  int MarginTxt() const { return Scaled(FMarginTxt); }
  int Space() const { return Scaled(FSpace); }
  int ShadowWidth() const { return Scaled(FShadowWidth); }
  double RoundValue() const { return ScaledF(FRoundValue); }
  double FormRound() const { return ScaledF(FFormRound); }

  void SetBarWidth(int v) { FBarWidth = v; }
  void SetMarginBtn(int v) { FMarginBtn = v; }
  void SetItemHeight(int v) { FItemHeight = v; }
  void SetMenuMinWidth(int v) { FMenuMinWidth = v; }
  void SetMarginItem(int v) { FMarginItem = v; }
  void SetMarginCheck(int v) { FMarginCheck = v; }
  void SetMarginImgList(int v) { FMarginImgList = v; }
  void SetMarginTxt(int v) { FMarginTxt = v; }
  void SetSpace(int v) { FSpace = v; }
  void SetShadowWidth(int v) { FShadowWidth = v; }
  void SetRoundValue(double v) { FRoundValue = v; }
  void SetFormRound(double v) { FFormRound = v; }
  void SetMenuFont(const TFont& f) { MenuFont.Assign(f); }

  // Copies everything but the shadow and the window's corner radius.
  void Assign(const TPersistent* Source) override;

 private:
  double Factor() const;
  int Scaled(int v) const;
  double ScaledF(double v) const;

  TQuorPopupMenu* FOwner;
  int FBarWidth = 32, FMarginBtn = 2, FItemHeight = 22, FMenuMinWidth = 160, FMarginItem = 2;
  int FMarginCheck = 2, FMarginImgList = 2, FMarginTxt = 2, FSpace = 2, FShadowWidth = 6;
  double FRoundValue = 0, FFormRound = 0;
};

// The side bar of the top level. A changed value drops the menu's cached backgrounds.
class TQuorMenuBarSetting : public TPersistent {
 public:
  explicit TQuorMenuBarSetting(TQuorPopupMenu* AOwner = nullptr);

  const TBitmap32& Back() const { return FBack; }
  const TBitmap32& Logo() const { return FLogo; }
  TColor Color() const { return FColor; }
  const std::string& Caption() const { return FCaption; }
  bool ShowBar() const { return FShowBar; }
  const TQuorVerSplit& Split() const { return FSplit; }

  void SetBack(const TBitmap32& v);
  void SetLogo(const TBitmap32& v);
  void SetColor(TColor v);
  void SetCaption(const std::string& v);
  void SetShowBar(bool v);
  void SetSplit(const TQuorVerSplit& v);

 private:
  void Changed();
  TQuorPopupMenu* FOwner;
  TBitmap32 FBack, FLogo;
  TColor FColor = clWhite;
  std::string FCaption = "QuorUI Menu";
  bool FShowBar = false;
  TQuorVerSplit FSplit;
};

// Skin item indexes of the menu's parts; -1 draws the part without a skin.
class TQuorMenuSkinSet : public TPersistent {
 public:
  explicit TQuorMenuSkinSet(TComponent* AOwner = nullptr) : FOwner(AOwner) {}
  TComponent* Owner() const { return FOwner; }
  TQuorSkinOrder Form = -1;
  TQuorSkinOrder Item = -1;
  TQuorSkinOrder Line = -1;
  TQuorSkinOrder ArrowSub = -1;
  TQuorSkinOrder BtnUPDown = -1;
  TQuorSkinOrder CheckRadio = -1;
  void Assign(const TPersistent* Source) override;

 private:
  TComponent* FOwner;
};

// The children of an item, or the top-level items of a menu.
class TQuorMenuItems : public CollectionOf<TQuorMenuItem> {
 public:
  TQuorMenuItems(TQuorPopupMenu* AMenu, TQuorMenuItem* AOwnerItem);
  // The menu when it owns the list directly, else the owner item.
  TQuorPopupMenu* Menu() const { return FMenu; }
  TQuorMenuItem* OwnerItem() const { return FOwnerItem; }
  TQuorMenuItem* GetItem(int Index) const;
  TQuorMenuItem* GetItemByName(const std::string& Name) const;

 protected:
  // After items were added or deleted: an open level that showed a deleted
  // item is laid out again.
  void Update(TCollectionItem* Item) override;

 private:
  TQuorPopupMenu* FMenu;
  TQuorMenuItem* FOwnerItem;
};

class TQuorMenuItem : public TCollectionItem {
 public:
  // ACollection: the list the item is created in (it keeps its owner item).
  TQuorMenuItem(TQuorPopupMenu* AMenu, TQuorMenuItems* ACollection);
  ~TQuorMenuItem() override;

  std::string Name;
  std::string Hint;
  bool ShowHint = false;
  bool AutoCheck = false;
  bool AutoClose = true;
  bool RadioItem = false;
  int ImgIndex = -1;
  bool Enabled = true;
  bool Visible = true;
  int GroupIndex = 0;
  intptr_t Tag = 0;
  TNotifyEvent OnClick;

  // Filled by measuring and drawing.
  TSize ts{-1, -1};
  TSize ShortTs{-1, -1};
  TRect ItemRect{-1, -1, -1, -1};
  TRect CheckRect{-1, -1, -1, -1};
  TRect IconRect{-1, -1, -1, -1};
  TRect CaptionRect{-1, -1, -1, -1};
  void* Data = nullptr;
  std::string UserStr;
  int Level = 0;
  TQuorMenuItem* Parent = nullptr;
  bool Selected = false;

  const std::string& Caption() const { return FCaption; }
  void SetCaption(const std::string& v) { FCaption = v; }
  bool IsLine() const { return FCaption == "-"; }
  bool Checked() const { return FChecked; }
  void SetChecked(bool v);
  TShortCut ShortCut() const { return FShortCut; }
  void SetShortCut(TShortCut v);

  TQuorMenuItems* MenuChilds() const { return FChilds.get(); }
  int Count() const { return FChilds->Count(); }
  TQuorMenuItem* GetItem(int Index) const { return FChilds->GetItem(Index); }
  // A child one level deeper (below level 2 the level stays 2).
  TQuorMenuItem* AddItem();
  TQuorPopupMenu* Menu() const { return FMenu; }
  // The list the item was created in, and the item owning that list (nullptr
  // for a top-level item).
  TQuorMenuItems* OwnerItems() const { return FOwnerItems; }
  TQuorMenuItem* OwnerItem() const { return FOwnerItem; }
  std::string DisplayName() const override;

 private:
  friend class TQuorPopupMenu;
  void SetCheckedField(bool v) { FChecked = v; }
  TQuorPopupMenu* FMenu;
  TQuorMenuItems* FOwnerItems;
  TQuorMenuItem* FOwnerItem;
  std::string FCaption;
  bool FChecked = false;
  TShortCut FShortCut = 0;
  std::unique_ptr<TQuorMenuItems> FChilds;
};

// The window of one open level. It never takes the focus; its input and the
// pop-up protocol's notices go to the menu.
class TQuorMenuForm : public TForm {
 public:
  TQuorMenuForm(TQuorPopupMenu* AMenu, int ALevel, HWND AParentWnd);
  ~TQuorMenuForm() override;
  bool ReadyShow = false;
  TQuorPopupMenu* Menu() const { return FMenu; }
  int Level() const { return FLevel; }
  // Puts the premultiplied picture on the screen at the form's position.
  void UpdateLayered(const TBitmap32& Bmp, uint8_t Alpha);
  void ShowNoActivate();
  void HideLevel();
  // Cuts the form loose from its menu: later input is dropped.
  void Detach() { FMenu = nullptr; }

  void WndProc(TMessage& m) override;
  void CreateParams(TCreateParams& params) override;

 private:
  TQuorPopupMenu* FMenu;
  int FLevel;
  HWND FParentWnd;
};

using TQuorMenuPopupEvent = std::function<void(TObject* Sender, bool& Canshow)>;
using TQuorMenuCloseEvent = std::function<void(TObject* Sender, bool IsNormalClose)>;
using TQuorMenuItemEvent = std::function<void(TObject* Sender, TQuorMenuItem* Aitem)>;
using TQuorMenuItemDrawEvent = std::function<void(TObject* Sender, TBitmap32& DstBmp, TQuorMenuItem* Aitem)>;
using TQuorMenuItemOwnerDrawEvent =
    std::function<void(TObject* Sender, TBitmap32& DstBmp, TQuorMenuItem* Aitem, bool& DefaultDraw)>;
using TQuorMenuItemMouseEvent = std::function<void(TObject* Sender, TQuorMenuItem* AItem, TShiftState Shift,
                                                   int X, int Y, bool& Handled)>;
using TQuorMenuPositionEvent =
    std::function<void(TObject* Sender, int MenuWidth, int MenuHeight, int& NewLeft, int& NewTop)>;
using TQuorMenuItemMeasureEvent =
    std::function<void(TObject* Sender, int Level, TQuorMenuItem* Aitem, int& ItemHeight)>;
using TQuorMenuItemFontEvent =
    std::function<void(TObject* Sender, int Level, TQuorMenuItem* Aitem, TFont& AFont)>;
using TQuorMenuItemColorEvent =
    std::function<void(TObject* Sender, int Level, TQuorMenuItem* Aitem, TColor& AColor)>;
using TQuorMenuFormDrawEvent = std::function<void(TObject* Sender, TBitmap32& FormBmp)>;
using TQuorMenuItemOffsetEvent = std::function<void(TObject* Sender, TQuorMenuItem* Aitem, int& ALeft)>;
using TQuorMenuColorEvent = std::function<void(TObject* Sender, TColor& AColor)>;
using TQuorMenuFontEvent = std::function<void(TObject* Sender, TFont& AFont)>;

// The skinned pop-up menu: a tree of up to three levels, each open level its
// own layered window with a soft shadow.
class TQuorPopupMenu : public TQuorPopupComponent {
 public:
  explicit TQuorPopupMenu(TComponent* AOwner);
  ~TQuorPopupMenu() override;

  // --- settings and items
  TQuorUIImgList* ImageList() const { return FImageList; }
  void SetImageList(TQuorUIImgList* v) { FImageList = v; }
  TQuorMenuItems* MenuItems() const { return FMenuItems.get(); }
  TQuorMenuBarSetting* BarSetting() const { return FBarSetting.get(); }
  TQuorMenuSetting* MenuSetting() const { return FMenuSetting.get(); }
  TQuorMenuSkinSet* SkinSet() const { return FSkinSet.get(); }

  TNotifyEvent OnPopup;
  TQuorMenuPopupEvent OnBeforPopup;
  TQuorMenuCloseEvent OnMenuClose;
  TQuorMenuItemEvent OnMenuItemRightClick, OnSubMenuItemRightClick, OnLastMenuItemRightClick;
  TNotifyEvent OnSubMenuShow, OnLastMenuShow;
  TQuorMenuItemDrawEvent OnMenuItemAfterDraw;
  TQuorMenuItemOwnerDrawEvent OnMenuItemOwnerDraw;
  TQuorMenuItemMouseEvent OnMenuItemMouseMove, OnMenuItemMouseDown, OnMenuItemMouseUP;
  TQuorMenuPositionEvent OnMenuShowPosition;
  TQuorMenuItemMeasureEvent OnMenuItemMeasure;
  TQuorMenuItemFontEvent OnMenuItemFontSelect;
  TQuorMenuItemColorEvent OnMenuItemColorSelect, OnMenuItemArrowColorSelect, OnMenuItemCheckColorSelect;
  TQuorMenuFormDrawEvent OnMenuFormAfterDraw;
  TQuorMenuColorEvent OnBorderSelect;
  TQuorMenuItemEvent OnMenuItemDataDelete;
  TQuorMenuItemOffsetEvent OnMenuItemOffSet;
  TQuorMenuFontEvent OnMenuBarFontSelect;

  int Count() const { return FMenuItems->Count(); }
  bool RightMode = false;
  TQuorMenuItem* ItemMouseOver() const { return FItemMouseOver; }
  TQuorMenuItem* ItemMouseDown() const { return FItemMouseDown; }
  bool HaveMouse() const { return FHaveMouse; }
  HWND MenuHandle() const;
  void* Data = nullptr;
  TControl* BindCtrl = nullptr;
  bool AcceptMouseDown = true;
  TRect OutAlphaBox() const;

  TQuorMenuItem* AddItem();
  void Clear();
  TQuorMenuItem* Get(int Index) const;

  TQuorSkinManager* GetSkinManager() const override;
  double GetDFactor() const override;
  bool DoWithShortCut(TMessage& msg) override;
  bool DoWithMouseWhell(TMessage& Msg) override;
  void DoDPIChange(double olddpi, double newdpi) override;
  void Popup(int x, int y, bool GetFocus) override;
  // No colour record of its own: the painters take the colour manager's sets.
  virtual const void* GetColorRecord() const { return nullptr; }
  TQuorColorManager* ColorManager() const;
  void Loaded() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;

  // --- showing and input
  void CloseMenu(bool IsNormal);
  void ReBliudMenu(TQuorMenuItem* Parentitem);
  // A message sent to the component itself: a mouse-down notice of the
  // pop-up protocol closes the menu.
  void Dispatch(TMessage& Message);

  // --- per level (0 Main, 1 Sub, 2 Last), for drawing and tests
  struct LevelState {
    int Width = 0, Height = 0;
    bool CanScroll = false;
    int FirstIndex = 0;
    int ShowCount = 0;
    TRect UpRect{-1, -1, -1, -1}, DownRect{-1, -1, -1, -1};
    bool UpOver = false, UpDown = false, DownOver = false, DownDown = false;
    int EndIndex = 0;    // one past the last item the layout reached
    bool Stale = false;  // an item it shows was deleted
    std::unique_ptr<TQuorMenuForm> Form;
    std::unique_ptr<TBitmap32> Back;
    TBitmap32 Draw;
  };
  const LevelState& Level(int i) const { return FLevels[i]; }
  TQuorMenuForm* LevelForm(int i) const { return FLevels[i].Form.get(); }
  TQuorMenuItem* MainItemRoot() const { return FMainItemRoot; }
  TQuorMenuItem* SubItemRoot() const { return FSubItemRoot; }
  const TBitmap32& ShadowBmp() const { return FShadowBmp; }
  int ShadowBuildCount() const { return FShadowBuilds; }
  // The work area that measuring fits a level into (set when the level opens).
  void SetWorkArea(const TRect& r) { FWorkArea = r; }

  // Measures a level and places its shown items, their check marks, icons
  // and captions (root: the open item of the level above, for levels 1 and
  // 2). Hit tests and drawing only read what it leaves.
  void MeasureLevel(int Level, TQuorMenuItem* Root);
  // Measures the level and draws it into its drawing bitmap.
  void DrawLevel(int Level, TQuorMenuItem* Root);
  // The enabled, visible item of the last layout of the level under the
  // point (level coordinates), separators left out; nullptr when none.
  TQuorMenuItem* ItemAt(int Level, TPoint p) const;
  void FreeCachedBacks();
  void RebuildShortCutList();
  const std::vector<TQuorMenuItem*>& ShortCutList() const { return FShortCutList; }

  // From the level windows.
  void FormMouseMove(int Level, TShiftState Shift, int X, int Y);
  void FormMouseDown(int Level, TMouseButton Button, TShiftState Shift, int X, int Y);
  void FormMouseUp(int Level, TMouseButton Button, TShiftState Shift, int X, int Y);
  void FormWheel(int Level, int Delta);
  void FormProtocol(int Level, uint32_t Msg);
  void FormDeactivate(int Level);
  // A press that landed outside every window of the program while the
  // pointer was grabbed for the menu.
  void FormOutsidePress(int Level);

 private:
  friend class TQuorMenuItem;
  friend class TQuorMenuItems;
  // Keeps a pointer to an item across a call into handlers: it reads nullptr
  // afterwards when a handler deleted the item.
  class ItemWatch {
   public:
    ItemWatch(TQuorPopupMenu* Menu, TQuorMenuItem* Item);
    ~ItemWatch();
    ItemWatch(const ItemWatch&) = delete;
    ItemWatch& operator=(const ItemWatch&) = delete;
    TQuorMenuItem* Item() const { return FItem; }

   private:
    friend class TQuorPopupMenu;
    TQuorPopupMenu* FMenu;
    TQuorMenuItem* FItem;
  };
  void ItemGone(TQuorMenuItem* Item);
  void ItemsChanged(TQuorMenuItems* Items);
  int LevelShowing(const TQuorMenuItem* OwnerItem) const;
  void DoItemChecked(TQuorMenuItem* Item);
  void AddShortCuts(TQuorMenuItem* Item);
  TQuorMenuItems* LevelItems(int Level, TQuorMenuItem* Root) const;
  bool LevelRootValid(int Level, TQuorMenuItem* Root) const;
  int ScaledSmall(int v) const;

  // Drawing (QuorPopupMenuDraw.cpp).
  void BuildShadow();
  void DrawFormBack(int Level, TBitmap32& Bmp);
  void DrawSideBar(TBitmap32& Bmp);
  void MeasureSize(int Level, TQuorMenuItem* Root);
  void LayoutItem(int Level, TQuorMenuItem* Item);
  void DrawItem(int Level, TBitmap32& Bmp, TQuorMenuItem* Item);
  void LevelContent(int Level, int& X, int& Y, int& Limit) const;
  int ScrollClipBottom(int Level) const;
  void DrawScrollButton(int Level, TBitmap32& Bmp, bool Up);
  int ArrowWidth() const;
  int LineHeight() const;
  TSize BtnSize() const;
  int BarWidthPx() const;
  TRect CheckRectOf(const TRect& ItemRect) const;
  TRect ArrowRectOf(const TRect& ItemRect) const;
  int ItemPixelHeight(int Level, TQuorMenuItem* Item, bool Truncate);

  // Showing and input.
  TQuorMenuItem* LevelRoot(int Level) const;
  void ShowLevelWindow(int Level, int Left, int Top, bool Activate);
  void OpenSubLevel(int Level, TQuorMenuItem* Root);
  void CloseLevel(int Level);
  void RedrawLevel(int Level);
  void PauseTimerFired();
  void ScrollStep();
  bool ScrollLevel(int Level, int Delta);
  void ItemClick(TQuorMenuItem* Item, int Level);
  void ShowItemHint(int Level, TQuorMenuItem* Item);
  void HideItemHint(int Level);
  TRect WorkAreaAt(TPoint p) const;

  std::unique_ptr<TQuorMenuItems> FMenuItems;
  std::unique_ptr<TQuorMenuBarSetting> FBarSetting;
  std::unique_ptr<TQuorMenuSetting> FMenuSetting;
  std::unique_ptr<TQuorMenuSkinSet> FSkinSet;
  TQuorUIImgList* FImageList = nullptr;
  std::vector<TQuorMenuItem*> FShortCutList;
  bool FHaveMouse = false;
  TQuorMenuItem* FItemMouseOver = nullptr;
  TQuorMenuItem* FItemMouseDown = nullptr;
  TQuorMenuItem* FMainItemRoot = nullptr;
  TQuorMenuItem* FSubItemRoot = nullptr;
  TQuorMenuItem* FSubRootItem = nullptr;
  TQuorMenuItem* FReadyItemRoot = nullptr;
  std::unique_ptr<TTimer> FUpDownClickTimer;
  TTimer FPauseTimer;
  std::array<LevelState, 3> FLevels;
  TBitmap32 FShadowBmp;
  struct ShadowKey {
    int width = -1;
    TColor color = 0;
    double round = -1;
    bool operator==(const ShadowKey&) const = default;
  } FShadowKey;
  int FShadowBuilds = 0;
  TRect FWorkArea;
  std::vector<ItemWatch*> FWatches;
};
