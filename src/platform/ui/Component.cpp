/*
 * Maintains the ownership tree and warns others before a component disappears. Destruction first
 * detaches the component from its owner, then tells its notification partners and the owner, whose
 * default Notification passes the news to its remaining components, and finally frees what the
 * component owns.
 */
#include "platform/ui/Component.h"

#include <algorithm>

#include "platform/ui/DeferredRelease.h"

TComponent::TComponent(TComponent* AOwner) {
  if (AOwner) AOwner->InsertComponent(this);
}

TComponent::~TComponent() {
  // Does nothing if a derived destructor has already called it, since told_ is set.
  Destroying();
  DestroyComponents();
  ForgetDeferredRelease(this);
}

void TComponent::Destroying() {
  if (told_) return;
  told_ = true;
  state_ |= csDestroying;
  // Leave the owner first so its broadcast below does not reach us.
  TComponent* owner = owner_;
  // This releases the owner's unique_ptr, so a component deleted directly is not deleted again by
  // its owner. It also clears owner_, hence the local copy.
  if (owner) owner->RemoveComponent(this);
  // Moved to a local list because the calls below edit these lists from both ends.
  auto notifies = std::move(freeNotifies_);
  freeNotifies_.clear();
  for (TComponent* c : notifies) {
    c->RemoveFreeNotification(this);
    // The owner is skipped here and told once, after the loop.
    if (c != owner) c->Notification(this, opRemove);
  }
  if (owner) owner->Notification(this, opRemove);
}

void TComponent::DestroyComponents() {
  // The list is read afresh each round, as a destructor may remove siblings. Clearing owner_ first
  // keeps the dying component from calling back into this owner.
  while (!components_.empty()) {
    std::unique_ptr<TComponent> last = std::move(components_.back());
    components_.pop_back();
    last->owner_ = nullptr;
    last.reset();
  }
}

TComponent* TComponent::Components(int index) const {
  if (index < 0 || index >= int(components_.size()))
    throw EListError("List index out of bounds (" + std::to_string(index) + ")");
  return components_[size_t(index)].get();
}

TComponent* TComponent::FindComponent(const std::string& name) const {
  if (name.empty()) return nullptr;
  for (const auto& c : components_)
    if (c->name_.size() == name.size() &&
        std::equal(name.begin(), name.end(), c->name_.begin(),
                   [](char a, char b) { return std::tolower(uint8_t(a)) == std::tolower(uint8_t(b)); }))
      return c.get();
  return nullptr;
}

void TComponent::InsertComponent(TComponent* component) {
  if (!component || component->owner_ == this) return;
  // The old owner must let go first, or two unique_ptrs would hold the same component.
  if (component->owner_) component->owner_->RemoveComponent(component);
  components_.emplace_back(component);
  component->owner_ = this;
  Notification(component, opInsert);
}

void TComponent::RemoveComponent(TComponent* component) {
  auto it =
      std::find_if(components_.begin(), components_.end(), [&](auto& p) { return p.get() == component; });
  if (it == components_.end()) return;
  // Released, not destroyed: the caller becomes responsible for the component.
  it->release();
  components_.erase(it);
  component->owner_ = nullptr;
}

void TComponent::SetName(const std::string& name) {
  if (name == name_) return;
  if (owner_ && owner_->FindComponent(name))
    throw EInvalidOperation("A component named " + name + " already exists");
  name_ = name;
}

void TComponent::FreeNotification(TComponent* component) {
  if (!component || component == this) return;
  if (std::find(freeNotifies_.begin(), freeNotifies_.end(), component) == freeNotifies_.end()) {
    freeNotifies_.push_back(component);
    // The link is mutual, so whichever side goes first is removed from the other's list. The
    // recursion stops once both lists hold the entry.
    component->FreeNotification(this);
  }
}

void TComponent::RemoveFreeNotification(TComponent* component) {
  auto it = std::find(freeNotifies_.begin(), freeNotifies_.end(), component);
  if (it == freeNotifies_.end()) return;
  freeNotifies_.erase(it);
  component->RemoveFreeNotification(this);
}

void TComponent::Notification(TComponent* component, TOperation operation) {
  if (operation == opRemove && component) RemoveFreeNotification(component);
  if (state_ & csDestroying) return;
  // Copy: a handler may free components.
  std::vector<TComponent*> owned;
  owned.reserve(components_.size());
  for (auto& c : components_) owned.push_back(c.get());
  for (auto it = owned.rbegin(); it != owned.rend(); ++it) {
    // Only addresses are compared, so a component freed by an earlier handler is never
    // dereferenced.
    bool alive = std::any_of(components_.begin(), components_.end(), [&](auto& p) { return p.get() == *it; });
    if (alive && *it != component) (*it)->Notification(component, operation);
  }
}

void TComponent::Release() {
  ReleaseComponent(this);
}
