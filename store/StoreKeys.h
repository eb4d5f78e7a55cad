#pragma once

#include <string>
#include <vector>

#include "platform/Strings.h"
#include "store/ItemStore.h"

namespace lumbrel {

// The keys of an open store as UTF-8 strings, read from the store's own index whenever asked,
// so that a list of a book's names holds no copy of them: every key in ascending order (the
// store's Filter does not apply), or only those at the positions Narrow was given. It shows
// what the store holds now; positions given to Narrow are the store's positions at that time.
// The list itself cannot be changed: Put, Insert, Delete and PutObject raise EStringListError.
class TStoreKeys : public TStrings {
 public:
  // store must outlive the list.
  explicit TStoreKeys(const TItemStore& store) : store_(store) {}

  int Count() const override;
  std::string Get(int index) const override;
  TObject* GetObject(int index) const override;
  void Put(int index, const std::string& key) override;
  void PutObject(int index, TObject* object) override;
  void Insert(int index, const std::string& key) override;
  void Delete(int index) override;
  // Shows no key.
  void Clear() override { Narrow({}); }
  // The first position holding key exactly, letter case included, or -1.
  int IndexOf(const std::string& key) const override;

  // Shows every key of the store.
  void ShowAll();
  // Shows only the keys at these store positions, in the order given.
  void Narrow(std::vector<int> positions);

 private:
  int Position(int index) const;
  [[noreturn]] static void RaiseReadOnly();

  const TItemStore& store_;
  bool narrowed_ = false;
  std::vector<int> positions_;
};

}  // namespace lumbrel
