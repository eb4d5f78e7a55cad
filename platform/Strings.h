#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Component.h"
#include "platform/Exception.h"

namespace lumbrel {

// Raised by TStringList for a bad position or a refused duplicate.
class EStringListError : public Exception {
 public:
  using Exception::Exception;
};

// An ordered list of strings, each with an object reference (not owned).
// Derived classes provide the storage; the rest is built on the primitives below.
class TStrings : public TObject {
 public:
  virtual int Count() const = 0;
  virtual std::string Get(int index) const = 0;
  virtual TObject* GetObject(int index) const = 0;
  virtual void Put(int index, const std::string& s) = 0;
  virtual void PutObject(int index, TObject* object) = 0;
  virtual void Insert(int index, const std::string& s) = 0;
  virtual void Delete(int index) = 0;
  virtual void Clear() = 0;

  // Adds s at the end (or at its sorted place, for sorted lists); returns its position.
  virtual int Add(const std::string& s);
  int AddObject(const std::string& s, TObject* object);
  // First position whose string equals s under the list's comparison, or -1.
  virtual int IndexOf(const std::string& s) const;
  void AddStrings(const std::vector<std::string>& strings);

  // Brackets a batch of changes; views of the list may redraw once, at the end.
  void BeginUpdate();
  void EndUpdate();
  bool Updating() const { return updateCount_ > 0; }

  // The strings joined with CR LF after each one; setting splits on CR LF, LF or CR.
  std::string Text() const;
  void SetText(std::string_view text);
  std::vector<std::string> ToVector() const;

 protected:
  // Compares two strings for IndexOf; exact by default.
  virtual int CompareStrings(const std::string& a, const std::string& b) const;
  // Called when the outermost update ends.
  virtual void Changed() {}

 private:
  int updateCount_ = 0;
};

// The lines of text between its line breaks (CR LF, LF or CR): a text that ends in a break ends
// with an empty line, and an empty text is one empty line.
std::vector<std::string> SplitLines(std::string_view text);
// The parts one after another, separator between each two (empty parts too).
std::string Joined(const std::vector<std::string>& parts, std::string_view separator);
// text without the blanks, tabs and line breaks around it.
std::string Trimmed(std::string_view text);

enum class TDuplicates { dupIgnore, dupAccept, dupError };

// The binary search of sorted string lists over count elements, where compareAt(i) compares
// element i with the key sought. Returns whether an equal element was found, and in index its
// position (unless duplicates are accepted, the equal one) or else where the key would go.
template <class CompareAt>
bool FindSorted(int count, CompareAt compareAt, TDuplicates duplicates, int& index) {
  int lo = 0;
  int hi = count - 1;
  bool found = false;
  while (lo <= hi) {
    int mid = (lo + hi) / 2;
    int c = compareAt(mid);
    if (c < 0) {
      lo = mid + 1;
    } else {
      hi = mid - 1;
      if (c == 0) {
        found = true;
        if (duplicates != TDuplicates::dupAccept) {
          lo = mid;
        }
      }
    }
  }
  index = lo;
  return found;
}

// The general string list: unsorted or sorted by a comparison (the key comparison unless
// another is given), with a duplicates policy that applies while sorted.
class TStringList : public TStrings {
 public:
  using Comparison = std::function<int(const std::string&, const std::string&)>;

  TStringList();
  explicit TStringList(Comparison compare);

  int Count() const override { return static_cast<int>(items_.size()); }
  std::string Get(int index) const override;
  TObject* GetObject(int index) const override;
  void Put(int index, const std::string& s) override;
  void PutObject(int index, TObject* object) override;
  void Insert(int index, const std::string& s) override;
  void Delete(int index) override;
  void Clear() override;
  int Add(const std::string& s) override;
  int IndexOf(const std::string& s) const override;

  bool Sorted() const { return sorted_; }
  void SetSorted(bool sorted);
  TDuplicates Duplicates() const { return duplicates_; }
  void SetDuplicates(TDuplicates duplicates) { duplicates_ = duplicates; }

  // Binary search of a sorted list: true and the position when found, else false and the
  // position where s would be inserted.
  bool Find(const std::string& s, int& index) const;

 protected:
  int CompareStrings(const std::string& a, const std::string& b) const override;

 private:
  struct Item {
    std::string text;
    TObject* object = nullptr;
  };
  void CheckIndex(int index, int limit) const;
  void Sort();

  std::vector<Item> items_;
  Comparison compare_;
  bool sorted_ = false;
  TDuplicates duplicates_ = TDuplicates::dupIgnore;
};

}  // namespace lumbrel
