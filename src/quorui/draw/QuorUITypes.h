#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>

#include "platform/base/Geometry.h"

// Value types shared by skins, form components and controls: margins, splits,
// caption-button sets, button states and the supported DPI scales.

// A margin or split mark: 0 to 2147483647. Setters clamp negatives to 0.
using TMarginInteger = int32_t;
// An index into a skin manager's items; -1 = no skin.
using TQuorSkinOrder = int32_t;

// A small set over an enumeration whose values are 0..31, stored as bits
// (value 0 is the lowest bit), so it can be saved as an integer.
template <typename E>
class TQuorEnumSet {
 public:
  constexpr TQuorEnumSet() = default;
  constexpr TQuorEnumSet(std::initializer_list<E> items) {
    for (E e : items) Include(e);
  }
  static constexpr TQuorEnumSet FromBits(uint32_t bits) {
    TQuorEnumSet s;
    s.FBits = bits;
    return s;
  }
  constexpr uint32_t Bits() const { return FBits; }
  constexpr bool Contains(E e) const { return (FBits & Bit(e)) != 0; }
  constexpr void Include(E e) { FBits |= Bit(e); }
  constexpr void Exclude(E e) { FBits &= ~Bit(e); }
  constexpr bool Empty() const { return FBits == 0; }
  friend constexpr bool operator==(const TQuorEnumSet&, const TQuorEnumSet&) = default;

 private:
  static constexpr uint32_t Bit(E e) { return 1u << static_cast<uint32_t>(e); }
  uint32_t FBits = 0;
};

// Round(value x factor), held inside the int range (a NaN factor gives 0).
int RoundScaled(int value, double factor);

// The caption buttons a form shows.
enum class TQuorUIFormBtn { BbiClose, BbiMenu, BbiMinimize, BbiMaximize, BbiSkin };
using TQuorUIFormBtns = TQuorEnumSet<TQuorUIFormBtn>;

// The visual state of a control; also the order of frames in a skin state strip.
enum TQuorUIBtnStatus { bsNormal = 0, bsOver = 1, bsDown = 2, bsDisable = 3, bsSelect = 4 };

// The supported scales, Fd100 the lowest.
enum class TQuorUIDPI { Fd100, Fd125, Fd150, Fd175, Fd200, fd250, Fd300, Fd350, Fd400 };
using TQuorUIDPIs = TQuorEnumSet<TQuorUIDPI>;
// 1, 1.25 ... 4 for the members; 0 for any other value.
double ScaleOfDPI(TQuorUIDPI dpi);

// A star rating in half-star steps: n (1..10) lights n half stars; fsrEmpty shows no stars at all.
enum TQuorStarRate : int {
  fsrNone = 0,
  FsrHalf,
  FsrOne,
  FsrOneHalf,
  FsrTwo,
  FsrTwoHalf,
  FsrThree,
  FsrThreeHalf,
  FsrFour,
  FsrFourHalf,
  FsrFive,
  fsrEmpty
};

// How step and drop buttons are drawn without a skin: filled rectangle, filled triangle, open arrow.
enum class TQuorComBoxBtnStyle { FcsRect, FcsTriangle, FcsArrow };

// Four margins stored at 96 DPI and read back scaled when Dfactor is above 1.
class TQuorUIPadding {
 public:
  using TChangeEvent = std::function<void(TQuorUIPadding* Sender)>;

  TQuorUIPadding() = default;
  // Copying would also copy the OnChange target; use Assign.
  TQuorUIPadding(const TQuorUIPadding&) = delete;
  TQuorUIPadding& operator=(const TQuorUIPadding&) = delete;

  TMarginInteger GetLeft() const { return Scaled(FLeft); }
  TMarginInteger GetTop() const { return Scaled(FTop); }
  TMarginInteger GetRight() const { return Scaled(FRight); }
  TMarginInteger GetBottom() const { return Scaled(FBottom); }
  void SetLeft(TMarginInteger value) { Store(FLeft, value); }
  void SetTop(TMarginInteger value) { Store(FTop, value); }
  void SetRight(TMarginInteger value) { Store(FRight, value); }
  void SetBottom(TMarginInteger value) { Store(FBottom, value); }

  // The values as stored (unscaled), as a form saves them.
  TMarginInteger StoredLeft() const { return FLeft; }
  TMarginInteger StoredTop() const { return FTop; }
  TMarginInteger StoredRight() const { return FRight; }
  TMarginInteger StoredBottom() const { return FBottom; }

  double Dfactor = 1.0;
  TChangeEvent OnChange;

  // Copies the four sides and Dfactor, without OnChange.
  void Assign(const TQuorUIPadding& source);

 private:
  TMarginInteger Scaled(TMarginInteger value) const;
  void Store(TMarginInteger& side, TMarginInteger value);

  TMarginInteger FLeft = 0;
  TMarginInteger FTop = 0;
  TMarginInteger FRight = 0;
  TMarginInteger FBottom = 0;
};

// The two marks of a vertical three-slice: Y1 = height of the top part,
// Y2 = offset at which the bottom part starts.
class TQuorVerSplit {
 public:
  TMarginInteger GetY1() const { return FY1; }
  TMarginInteger GetY2() const { return FY2; }
  void SetY1(TMarginInteger value);
  void SetY2(TMarginInteger value);
  void Assign(const TQuorVerSplit& source) {
    FY1 = source.FY1;
    FY2 = source.FY2;
  }

 private:
  TMarginInteger FY1 = 0;
  TMarginInteger FY2 = 0;
};

// Four integers: as a nine-slice split they are positions inside one frame
// (left column width, right column start, top row height, bottom row start);
// as shadow margins and border widths they are band widths.
class TQuorUIRect : public TRect {
 public:
  TQuorUIRect() = default;
  TQuorUIRect(int left, int top, int right, int bottom) : TRect{left, top, right, bottom} {}

  bool IsRectEmpty() const { return IsEmpty(); }
  bool IsValid() const { return Width() > 0 || Height() > 0; }
  TRect GetRect() const { return *this; }
  void SetRect(int aleft, int atop, int aright, int abottom) {
    *this = TQuorUIRect(aleft, atop, aright, abottom);
  }
  void Assign(const TQuorUIRect& source) { *this = source; }
  void AssignTo(TQuorUIRect& dest) const { dest.Assign(*this); }

  friend bool operator==(const TQuorUIRect&, const TQuorUIRect&) = default;
};
