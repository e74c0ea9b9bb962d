#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Persistent.h"

class TCollection;

// One item of a collection; it knows its collection and its place in it.
class TCollectionItem : public TPersistent {
 public:
  TCollectionItem() = default;
  TCollectionItem(const TCollectionItem&) = delete;
  TCollectionItem& operator=(const TCollectionItem&) = delete;

  TCollection* Collection() const { return collection_; }
  int Index() const;
  // Moves the item to another place (clamped to the list).
  void SetIndex(int index);
  // Unique in its collection, in order of addition; never reused.
  int ID() const { return id_; }
  virtual std::string DisplayName() const { return {}; }

 protected:
  // Tells the collection the item changed (allItems: every item's look may change).
  void Changed(bool allItems);

 private:
  friend class TCollection;
  TCollection* collection_ = nullptr;
  int id_ = 0;
};

// An owned, ordered list of items. Changes are reported through Update (the
// item, or nullptr for all) unless inside BeginUpdate/EndUpdate, which report
// once at the end.
class TCollection : public TPersistent {
 public:
  explicit TCollection(std::function<std::unique_ptr<TCollectionItem>()> makeItem);
  ~TCollection() override;
  TCollection(const TCollection&) = delete;
  TCollection& operator=(const TCollection&) = delete;

  int Count() const { return int(items_.size()); }
  TCollectionItem* Items(int index) const;
  TCollectionItem* Add();
  TCollectionItem* Insert(int index);
  void Delete(int index);
  void Clear();
  void Exchange(int a, int b);
  TCollectionItem* FindItemID(int id) const;
  int IndexOf(const TCollectionItem* item) const;
  void Move(int from, int to);

  void BeginUpdate() { ++updateCount_; }
  void EndUpdate();
  int UpdateCount() const { return updateCount_; }

  std::function<void(TCollectionItem* item)> OnUpdate;

 protected:
  virtual void Update(TCollectionItem* item);
  void Changed(TCollectionItem* item);

 private:
  friend class TCollectionItem;
  std::function<std::unique_ptr<TCollectionItem>()> makeItem_;
  std::vector<std::unique_ptr<TCollectionItem>> items_;
  int nextId_ = 0;
  int updateCount_ = 0;
};

// A collection of one item class, typed.
template <class ItemType>
class CollectionOf : public TCollection {
 public:
  CollectionOf() : TCollection([] { return std::make_unique<ItemType>(); }) {}
  explicit CollectionOf(std::function<std::unique_ptr<ItemType>()> make)
      : TCollection([make = std::move(make)]() -> std::unique_ptr<TCollectionItem> { return make(); }) {}
  ItemType* Items(int index) const { return static_cast<ItemType*>(TCollection::Items(index)); }
  ItemType* Add() { return static_cast<ItemType*>(TCollection::Add()); }
  ItemType* Insert(int index) { return static_cast<ItemType*>(TCollection::Insert(index)); }
  ItemType* FindItemID(int id) const { return static_cast<ItemType*>(TCollection::FindItemID(id)); }
};
