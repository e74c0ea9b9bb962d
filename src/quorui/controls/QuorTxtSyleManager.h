#pragma once

#include <string>

#include "platform/base/Color.h"
#include "platform/text/Font.h"
#include "platform/ui/Collection.h"

class TQuorAdvLabel;

// One look a run of the rich label can take: font, background of its
// character cells, letter spacing and whether a click on it is reported.
class TQuorTxtStyle : public TCollectionItem {
 public:
  const TFont& Font() const { return FFont; }
  TFont& Font() { return FFont; }
  void SetFont(const TFont& Value) { FFont.Assign(Value); }
  // Extra pixels after each character (times the DPI factor when drawn).
  int Spacing = 0;
  TColor BackColor = clNone;
  std::string Comment;
  bool CanClick = false;

 private:
  TFont FFont;
};

// The rich label's styles; a run names one by its index.
class TQuorTxtSyleManager : public CollectionOf<TQuorTxtStyle> {
 public:
  explicit TQuorTxtSyleManager(TQuorAdvLabel* AOwner) : FOwner(AOwner) {}
  TQuorAdvLabel* Owner() const { return FOwner; }
  bool Active() const { return FActive; }
  void SetActive(bool Value);
  TQuorTxtStyle* Add() { return CollectionOf::Add(); }
  // Raises the collection's index error outside the list.
  TQuorTxtStyle* GetItem(int Index) const { return Items(Index); }
  // The style at Index, or nullptr when there is none there.
  TQuorTxtStyle* Find(int Index) const { return Index >= 0 && Index < Count() ? Items(Index) : nullptr; }

 private:
  TQuorAdvLabel* FOwner;
  bool FActive = true;
};
