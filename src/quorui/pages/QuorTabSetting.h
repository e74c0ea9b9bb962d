#pragma once

#include <string>

#include "platform/ui/Persistent.h"
#include "quorui/draw/QuorUITypes.h"

class TQuorPageControl;

// The side of the page control the tab strip lies along.
enum TQuorTabPosition { TpLeft, TpTop, TpBottom, TpRight };
// How the page control goes from one page to the next.
enum TQuorPageEffect { PeNone, PeFade, PePush };

// The skin items of the page control and its tab strip (-1: drawn with colours).
class TQuorPageControlSkinSet {
 public:
  explicit TQuorPageControlSkinSet(TQuorPageControl* AOwner) : FOwner(AOwner) {}
  TQuorSkinOrder Back() const { return FBack; }
  TQuorSkinOrder Tab() const { return FTab; }
  TQuorSkinOrder Btn() const { return FBtn; }
  TQuorSkinOrder Close() const { return FClose; }
  TQuorSkinOrder Arrow() const { return FArrow; }
  void SetBack(TQuorSkinOrder Value) { Store(FBack, Value); }
  void SetTab(TQuorSkinOrder Value) { Store(FTab, Value); }
  void SetBtn(TQuorSkinOrder Value) { Store(FBtn, Value); }
  void SetClose(TQuorSkinOrder Value) { Store(FClose, Value); }
  void SetArrow(TQuorSkinOrder Value) { Store(FArrow, Value); }

 private:
  void Store(TQuorSkinOrder& Field, TQuorSkinOrder Value);
  TQuorPageControl* FOwner;
  TQuorSkinOrder FBack = -1, FTab = -1, FBtn = -1, FClose = -1, FArrow = -1;
};

// The geometry and hints of the tab strip. Sizes are stored at 96 DPI and read
// at the owner's scale.
class TQuorTabSetting : public TPersistent {
 public:
  explicit TQuorTabSetting(TQuorPageControl* AOwner) : FOwner(AOwner) {}
  TQuorPageControl* Owner() const { return FOwner; }

  int TabSize() const { return Scaled(FTabSize); }
  int TabOffset() const { return Scaled(FTabOffset); }
  int TabBtnWidth() const { return Scaled(FTabBtnWidth); }
  int TabBtnHeight() const { return Scaled(FTabBtnHeight); }
  int MinSpace() const { return Scaled(FMinSpace); }
  int MarginTab() const { return Scaled(FMarginTab); }
  int MarginImg() const { return Scaled(FMarginImg); }
  int MarginTxt() const { return Scaled(FMarginTxt); }
  int MarginBtn() const { return Scaled(FMarginBtn); }
  uint8_t TabAlpha() const { return FTabAlpha; }
  const std::string& BtnCloseHint() const { return FBtnCloseHint; }
  const std::string& BtnLeftHint() const { return FBtnLeftHint; }
  const std::string& BtnRightHint() const { return FBtnRightHint; }

  // Thickness of the strip: lays the strip and the pages out again.
  void SetTabSize(int Value);
  void SetTabAlpha(uint8_t Value);
  void SetTabOffset(int Value) { Store(FTabOffset, Value); }
  void SetTabBtnWidth(int Value) { Store(FTabBtnWidth, Value); }
  void SetTabBtnHeight(int Value) { Store(FTabBtnHeight, Value); }
  void SetMinSpace(int Value) { Store(FMinSpace, Value); }
  void SetMarginTab(int Value) { Store(FMarginTab, Value); }
  void SetMarginImg(int Value) { Store(FMarginImg, Value); }
  void SetMarginTxt(int Value) { Store(FMarginTxt, Value); }
  void SetMarginBtn(int Value) { Store(FMarginBtn, Value); }
  void SetBtnCloseHint(const std::string& Value) { Store(FBtnCloseHint, Value); }
  void SetBtnLeftHint(const std::string& Value) { Store(FBtnLeftHint, Value); }
  void SetBtnRightHint(const std::string& Value) { Store(FBtnRightHint, Value); }

 private:
  int Scaled(int Value) const;
  template <class T>
  void Store(T& Field, const T& Value) {
    if (Field == Value) return;
    Field = Value;
    Repaint();
  }
  void Repaint();

  TQuorPageControl* FOwner;
  int FTabSize = 30;
  int FTabOffset = 10;
  int FTabBtnWidth = 80;
  int FTabBtnHeight = 25;
  int FMinSpace = 60;
  int FMarginTab = 4;
  uint8_t FTabAlpha = 255;
  int FMarginImg = 2;
  int FMarginTxt = 2;
  int FMarginBtn = 4;
  std::string FBtnCloseHint = "Close";
  // The backward arrow's hint text is "Forward" as the window texts have it.
  std::string FBtnLeftHint = "Forward";
  std::string FBtnRightHint = "Next";
};
