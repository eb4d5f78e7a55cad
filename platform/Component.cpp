/*
 * Keeps the ownership tree of components: construction enters a component in its owner's list, and
 * destruction deletes its own children before leaving that list.
 */
#include "platform/Component.h"

#include <algorithm>

namespace lumbrel {

TComponent::TComponent(TComponent* owner) : owner_(owner) {
  if (owner_ != nullptr) {
    owner_->owned_.push_back(this);
  }
}

TComponent::~TComponent() {
  // Takes the back afresh each round, since every delete shortens the list.
  while (!owned_.empty()) {
    delete owned_.back();  // its destructor removes it from owned_
  }
  if (owner_ != nullptr) {
    auto& siblings = owner_->owned_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
  }
}

TComponent* TComponent::FindComponent(const std::string& name) const {
  for (TComponent* component : owned_) {
    if (component->Name() == name) {
      return component;
    }
  }
  return nullptr;
}

}  // namespace lumbrel
