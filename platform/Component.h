#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace lumbrel {

// Root of every object that can be the Sender of an event or carried in a TStrings.
class TObject {
 public:
  virtual ~TObject() = default;
};

// Events are plain callables; an unassigned event is empty and Fire() does nothing with it.
using TNotifyEvent = std::function<void(TObject* Sender)>;

template <class Event, class... Args>
void Fire(const Event& event, Args&&... args) {
  if (event) {
    event(std::forward<Args>(args)...);
  }
}

// A component has an owner and a name. An owner destroys the components it still owns when it
// is destroyed, newest first; a component destroyed earlier leaves its owner's list itself.
class TComponent : public TObject {
 public:
  explicit TComponent(TComponent* owner = nullptr);
  ~TComponent() override;
  TComponent(const TComponent&) = delete;
  TComponent& operator=(const TComponent&) = delete;

  TComponent* Owner() const { return owner_; }
  const std::string& Name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }

  int ComponentCount() const { return static_cast<int>(owned_.size()); }
  TComponent* Component(int index) const { return owned_.at(index); }
  // The owned component called name, or nullptr.
  TComponent* FindComponent(const std::string& name) const;

 private:
  TComponent* owner_;
  std::string name_;
  std::vector<TComponent*> owned_;
};

}  // namespace lumbrel
