#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Persistent.h"

enum TOperation { opInsert, opRemove };

// The root of everything with an owner. An owner frees what it owns (the last
// created first) and tells every component that asked (FreeNotification), and
// every component of the owner, when one of them goes, so raw references to
// it are cleared before it is gone.
class TComponent : public TPersistent {
 public:
  explicit TComponent(TComponent* AOwner);
  ~TComponent() override;
  TComponent(const TComponent&) = delete;
  TComponent& operator=(const TComponent&) = delete;

  TComponent* Owner() const { return owner_; }
  int ComponentCount() const { return int(components_.size()); }
  // Owned components in creation order; throws EListError outside the list.
  TComponent* Components(int index) const;
  TComponent* FindComponent(const std::string& name) const;
  // Takes ownership of the component (which leaves its old owner), or gives it up.
  void InsertComponent(TComponent* component);
  void RemoveComponent(TComponent* component);

  const std::string& Name() const { return name_; }
  void SetName(const std::string& name);
  intptr_t Tag = 0;

  TComponentState ComponentState() const { return state_; }
  // Marks the component as being built (loading); Loaded ends that.
  void BeginLoading() { state_ |= csLoading | csReading; }
  // Called once the component's properties are all set.
  virtual void Loaded() { state_ &= ~(csLoading | csReading); }

  // Asks to be told (Notification opRemove) when component goes away.
  void FreeNotification(TComponent* component);
  void RemoveFreeNotification(TComponent* component);
  // A component is added or removed; the default passes a removal on to every owned component.
  virtual void Notification(TComponent* component, TOperation operation);

  // Frees the component from the event loop, not from inside its own callback.
  void Release();

 protected:
  // The first step of destruction: marks the state and tells everyone who
  // holds a reference. Called by the most derived destructor that needs the
  // object whole while the others are told; safe to call twice.
  void Destroying();
  // Frees every owned component, the last created first.
  void DestroyComponents();

 private:
  TComponent* owner_ = nullptr;
  std::vector<std::unique_ptr<TComponent>> components_;
  std::vector<TComponent*> freeNotifies_;
  std::string name_;
  TComponentState state_ = 0;
  bool told_ = false;
};
