#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/gfx/Bitmap32.h"
#include "quorui/controls/QuorTxtSyleManager.h"
#include "quorui/core/QuorFormSettings.h"
#include "quorui/core/QuorUIParentControl.h"

class TQuorAdvLabel;

// One run of the rich label: a text in one style, with an optional image in
// front of it.
class TQuorLblItem : public TObject {
 public:
  std::string Text;
  bool NewLine = false;  // the run starts a new row
  std::string Hint;
  bool IsRTL = false;
  int StyleIndex = -1;  // -1: the label's own font
  int ImgIndex = -1;    // -1: no image
  // Where the run was drawn at the last paint, one rectangle a row, in the
  // label's coordinates; the mouse finds runs by them.
  std::vector<TRect> Rects;
  int Index = 0;  // its place in the label's list

  bool Contains(TPoint P) const;
};

// The gaps of the rich label: before each run's text, between rows and
// before an image. Read back times the DPI factor, rounded, when that is above 1.
class TQuorAdvLabelMarginSet {
 public:
  explicit TQuorAdvLabelMarginSet(TQuorAdvLabel* AOwner) : FOwner(AOwner) {}
  TQuorAdvLabel* Owner() const { return FOwner; }
  int Txt() const;
  int Row() const;
  int Img() const;
  void SetTxt(int Value) { Store(FTxt, Value); }
  void SetRow(int Value) { Store(FRow, Value); }
  void SetImg(int Value) { Store(FImg, Value); }

 private:
  void Store(int& Field, int Value);
  TQuorAdvLabel* FOwner;
  int FTxt = 2, FRow = 2, FImg = 2;
};

// Back: the label's background; Img: the strip the runs' images come from.
class TQuorAdvLabelSkinSet : public TQuorBaseSkinSet {
 public:
  explicit TQuorAdvLabelSkinSet(TQuorAdvLabel* AOwner);
  TQuorSkinOrder Back() const { return FBack; }
  TQuorSkinOrder Img() const { return FImg; }
  void SetBack(TQuorSkinOrder Value);
  void SetImg(TQuorSkinOrder Value);

 private:
  TQuorSkinOrder FBack = -1;
  TQuorSkinOrder FImg = -1;
};

using TQuorAdvLabelClickEvent = std::function<void(TObject* Sender, int Index, const std::string& Atxt)>;
using TQuorAdvLabelDrawOffSetEvent =
    std::function<void(TObject* Sender, TQuorLblItem* Item, int& OffSetX, int& OffSetY)>;
using TQuorAdvLabelReadHabitEvent = std::function<void(TObject* Sender, TQuorLblItem* Item, bool& IsRTL)>;

// A windowed label of several runs, each in its own style, laid out left to
// right with optional wrapping at word boundaries; or one plain text
// (SingleTxt). Runs with a clickable style report clicks; runs with a hint
// show it while the mouse is over them.
class TQuorAdvLabel : public TQuorUIParentControl {
 public:
  explicit TQuorAdvLabel(TComponent* AOwner);
  ~TQuorAdvLabel() override;

  bool WordWrap() const { return FWordWrap; }
  void SetWordWrap(bool Value) { StoreAndRepaint(FWordWrap, Value); }
  TQuorAdvLabelMarginSet* MarginSet() { return &FMarginSet; }
  TQuorAdvLabelSkinSet* SkinSet() { return &FSkinSet; }
  // 0: rows as high as their content.
  int RowHeight() const { return GetValueByDPI(FRowHeight); }
  void SetRowHeight(int Value) { StoreAndRepaint(FRowHeight, Value); }
  TQuorTxtSyleManager* Styles() { return &FStyles; }

  // SingleTxt when set, else the runs' texts joined.
  std::string Text() const;
  const std::string& SingleTxt() const { return FSingleTxt; }
  void SetSingleTxt(const std::string& Value) { StoreAndRepaint(FSingleTxt, Value); }

  // Appends a run; no repaint.
  TQuorLblItem* AddText(const std::string& ATxt, const std::string& AHint, int StyleIndex, int Imgindex,
                        bool NewLine, bool IsRTL);
  // Frees every run and empties SingleTxt; one repaint.
  void Clear();
  int Count() const { return int(FItems.size()); }
  TQuorLblItem* Items(int Index) const { return FItems.at(size_t(Index)).get(); }
  // The run drawn at a point of the label at the last paint, or nullptr.
  TQuorLblItem* ItemAtPos(int X, int Y) const;
  TQuorLblItem* HoverItem() const { return FHoverItem; }
  TQuorLblItem* DownItem() const { return FDownItem; }

  TQuorAdvLabelClickEvent OnTxtClick;
  TQuorAdvLabelDrawOffSetEvent OnDrawOffSet;
  TQuorAdvLabelReadHabitEvent OnGetReadHabit;

  void Loaded() override;
  void WndProc(TMessage& Message) override;
  bool DrawSkin(TBitmap32& Bmp, const TRect& R, uint8_t AAlpha) override;
  void DrawControlRect(TBitmap32& DstBmp, const TRect& Arect, uint8_t AlphaValue) override;

 protected:
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;

 private:
  class Layout;
  // The hovered run becomes Item: its hint shows, or the run hint goes away.
  void HoverOver(TQuorLblItem* Item, int X, int Y);
  void DrawSingleTxt(TBitmap32& DstBmp, const TRect& R);

  bool FWordWrap = false;
  TQuorAdvLabelMarginSet FMarginSet{this};
  TQuorAdvLabelSkinSet FSkinSet{this};
  int FRowHeight = 0;
  TQuorTxtSyleManager FStyles{this};
  std::string FSingleTxt;
  std::vector<std::unique_ptr<TQuorLblItem>> FItems;
  TQuorLblItem* FHoverItem = nullptr;
  TQuorLblItem* FDownItem = nullptr;
  bool FShowsRunHint = false;
  // What lay under the runs before they were drawn, so that a word moved to
  // the next row can be taken off the end of the row it started on.
  TBitmap32 FBackCopy;
};
