#pragma once
// Where an application-wide manager is found: the one the application
// installed, or else a private one made on first use (tests, tools).
#include <memory>

template <class T>
class TManagerSlot {
 public:
  // `Make` builds the private manager.
  template <class Make>
  T& Get(Make make) {
    if (installed_) return *installed_;
    if (!fallback_) fallback_ = make();
    return *fallback_;
  }
  T& Get() {
    return Get([] { return std::make_unique<T>(); });
  }
  void Install(T* manager) { installed_ = manager; }
  // A manager going away stops being the installed one.
  void Forget(T* manager) {
    if (installed_ == manager) installed_ = nullptr;
  }

 private:
  T* installed_ = nullptr;
  std::unique_ptr<T> fallback_;
};
