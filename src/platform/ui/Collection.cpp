/*
 * Keeps an ordered list of items that it owns and builds with the factory given at construction.
 * Changes to the list go through Changed, which forwards to Update and OnUpdate unless an update
 * block is open. Items point back to their collection to find their index or report their own
 * changes.
 */
#include "platform/ui/Collection.h"

#include <algorithm>

namespace {
[[noreturn]] void IndexError(int index) {
  throw EListError("List index out of bounds (" + std::to_string(index) + ")");
}
}  // namespace

int TCollectionItem::Index() const {
  return collection_ ? collection_->IndexOf(this) : -1;
}

void TCollectionItem::SetIndex(int index) {
  if (!collection_) return;
  int from = Index();
  // The item itself is in the list, so the range is never empty; in a list of three, 9 becomes 2.
  int to = std::clamp(index, 0, collection_->Count() - 1);
  if (from != to) collection_->Move(from, to);
}

void TCollectionItem::Changed(bool allItems) {
  if (collection_) collection_->Changed(allItems ? nullptr : this);
}

TCollection::TCollection(std::function<std::unique_ptr<TCollectionItem>()> makeItem)
    : makeItem_(std::move(makeItem)) {}

TCollection::~TCollection() {
  // Dropped first, so an item reporting a change from its destructor reaches no listener.
  OnUpdate = nullptr;
  items_.clear();
}

TCollectionItem* TCollection::Items(int index) const {
  if (index < 0 || index >= Count()) IndexError(index);
  return items_[size_t(index)].get();
}

TCollectionItem* TCollection::Add() {
  return Insert(Count());
}

TCollectionItem* TCollection::Insert(int index) {
  if (index < 0 || index > Count()) IndexError(index);
  std::unique_ptr<TCollectionItem> item = makeItem_();
  item->collection_ = this;
  // Ids follow insertion, not position: if item 0 is deleted, the next one made still gets 1.
  item->id_ = nextId_++;
  TCollectionItem* raw = item.get();
  items_.insert(items_.begin() + index, std::move(item));
  Changed(nullptr);
  return raw;
}

void TCollection::Delete(int index) {
  if (index < 0 || index >= Count()) IndexError(index);
  // The item leaves the list and loses its link before it dies, so its destructor cannot report to
  // a collection that still counts it.
  std::unique_ptr<TCollectionItem> gone = std::move(items_[size_t(index)]);
  items_.erase(items_.begin() + index);
  gone->collection_ = nullptr;
  gone.reset();
  Changed(nullptr);
}

void TCollection::Clear() {
  if (items_.empty()) return;
  // Holds back reports from dying items, so listeners hear once, from EndUpdate.
  BeginUpdate();
  items_.clear();
  Changed(nullptr);
  EndUpdate();
}

void TCollection::Exchange(int a, int b) {
  if (a < 0 || a >= Count()) IndexError(a);
  if (b < 0 || b >= Count()) IndexError(b);
  std::swap(items_[size_t(a)], items_[size_t(b)]);
  Changed(nullptr);
}

void TCollection::Move(int from, int to) {
  if (from < 0 || from >= Count()) IndexError(from);
  if (to < 0 || to >= Count()) IndexError(to);
  // The target index counts after the removal: moving 0 to 2 in A B C gives B C A.
  std::unique_ptr<TCollectionItem> item = std::move(items_[size_t(from)]);
  items_.erase(items_.begin() + from);
  items_.insert(items_.begin() + to, std::move(item));
  Changed(nullptr);
}

TCollectionItem* TCollection::FindItemID(int id) const {
  for (auto& i : items_)
    if (i->id_ == id) return i.get();
  return nullptr;
}

int TCollection::IndexOf(const TCollectionItem* item) const {
  for (size_t i = 0; i < items_.size(); ++i)
    if (items_[i].get() == item) return int(i);
  return -1;
}

void TCollection::EndUpdate() {
  // An unmatched call is ignored, which keeps the count from going negative.
  if (updateCount_ == 0) return;
  if (--updateCount_ == 0) Changed(nullptr);
}

void TCollection::Changed(TCollectionItem* item) {
  if (updateCount_ == 0) Update(item);
}

void TCollection::Update(TCollectionItem* item) {
  if (OnUpdate) OnUpdate(item);
}
