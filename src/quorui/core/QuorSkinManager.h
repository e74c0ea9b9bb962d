#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Component.h"
#include "platform/ui/UiTypes.h"
#include "quorui/draw/QuorUITypes.h"

class TBitmap32;
class TQuorSkinItem;
class TQuorSkinManager;

// Descriptive header of a skin; nothing reads it.
struct TQuorSkinHeader {
  std::string Author = "Quor";
  std::string Name = "Quor Skin";
  std::string Desc = "Default Skin";
  uint16_t Ver = 100;
  uint32_t Date = 0;
};

// The manager's items, in index order; owns them.
class TQuorSkinItems {
 public:
  explicit TQuorSkinItems(TQuorSkinManager* AOwner) : FOwner(AOwner) {}
  ~TQuorSkinItems();
  TQuorSkinItems(const TQuorSkinItems&) = delete;
  TQuorSkinItems& operator=(const TQuorSkinItems&) = delete;

  TQuorSkinManager* Owner() const { return FOwner; }
  int Count() const { return static_cast<int>(FItems.size()); }
  // A new item at the end, named "SkinItem-<index + 1>".
  TQuorSkinItem* Add();
  // Throws EListError outside 0 .. Count - 1.
  TQuorSkinItem* GetItem(int Index) const;
  void Delete(int Index);
  void Clear() { FItems.clear(); }
  int IndexOf(const TQuorSkinItem* Item) const;

 private:
  TQuorSkinManager* FOwner;
  std::vector<std::unique_ptr<TQuorSkinItem>> FItems;
};

// A form's skin images, referred to by index. The first manager created in
// the process becomes the default for controls that find no form of their
// own; destroying exactly that one clears the default and no other takes its place.
// A component, so that whoever holds it is told when it goes.
class TQuorSkinManager : public TComponent {
 public:
  // May replace the bitmap an item hands out.
  using TQuorSkinItemBmpEvent =
      std::function<void(TQuorSkinManager* Sender, TQuorSkinItem* Aitem, TBitmap32*& Abmp)>;
  // May refuse a change of an item's alpha.
  using TQuorSkinItemAlphaEvent =
      std::function<void(TQuorSkinManager* Sender, TQuorSkinItem* Aitem, bool& AllowChange)>;

  explicit TQuorSkinManager(TComponent* AOwner = nullptr);
  ~TQuorSkinManager() override;
  TQuorSkinManager(const TQuorSkinManager&) = delete;
  TQuorSkinManager& operator=(const TQuorSkinManager&) = delete;

  TQuorSkinItems* Skins() { return &FSkins; }
  const TQuorSkinItems* Skins() const { return &FSkins; }
  TQuorSkinHeader SkinInfo;
  // The scales MultiDPI items carry one block for.
  TQuorUIDPIs DPISet{TQuorUIDPI::Fd100};
  int DPICount() const;

  double GetDfactor() const { return FDfactor; }
  void SetDfactor(double Value) {
    if (Value != FDfactor) FDfactor = Value;
  }

  bool ValidSkinIndex(int skinIndex) const { return skinIndex >= 0 && skinIndex < FSkins.Count(); }
  // The block of a MultiDPI strip to use at the current factor.
  TQuorUIDPI GetUseDPI() const;
  // The scales of the set members below cd, ascending.
  std::vector<double> GetArrDPI(TQuorUIDPI cd) const;
  // The scales of every set member, ascending.
  std::vector<double> MemberScales() const;

  TQuorSkinItemBmpEvent OnGetSkinBmp;
  TQuorSkinItemAlphaEvent OnSkinAllowChangeAlpha;

  // The default manager, or nullptr.
  static TQuorSkinManager* Default();

 private:
  TQuorSkinItems FSkins{this};
  double FDfactor = 1.0;
};

// The largest standard scale not above the factor (Fd100 below 1.25).
TQuorUIDPI LargestDPIAtMost(double factor);
