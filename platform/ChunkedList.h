#pragma once

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <stdexcept>
#include <utility>
#include <vector>

namespace lumbrel {

// A sequence that takes an insert or an erase anywhere in a time in step with the square root of
// a large length rather than with the length: the elements lie in chunks of at most
// kChunkLength, an insert moves only the rest of its chunk (splitting a full one in two), and an
// element is reached by position through a binary search of the chunks' starts. For a sorted
// list that grows by many inserts in random order, where a plain vector would move half of
// itself for each.
template <class T>
class TChunkedList {
 public:
  static constexpr std::size_t kChunkLength = 1024;

  std::size_t Count() const { return count_; }
  // The element at position; std::out_of_range unless position < Count().
  T& At(std::size_t position) { return const_cast<T&>(std::as_const(*this).At(position)); }
  const T& At(std::size_t position) const {
    CheckPosition(position, count_);
    const auto [chunk, offset] = Locate(position);
    return chunks_[chunk][offset];
  }
  void Append(T value) {
    if (chunks_.empty() || chunks_.back().size() == kChunkLength) {
      AddChunk(chunks_.size(), count_);
    }
    chunks_.back().push_back(std::move(value));
    ++count_;
  }
  // Puts value at position, those from there on moving one on; std::out_of_range unless
  // position <= Count().
  void Insert(std::size_t position, T value) {
    CheckPosition(position, count_ + 1);
    if (position == count_) {
      Append(std::move(value));
      return;
    }
    const auto [chunk, offset] = Locate(position);
    std::vector<T>& elements = chunks_[chunk];
    if (elements.size() == kChunkLength) {
      Split(chunk);
      Insert(position, std::move(value));
      return;
    }
    elements.insert(elements.begin() + static_cast<std::ptrdiff_t>(offset), std::move(value));
    ShiftStartsAfter(chunk, 1);
    ++count_;
  }
  // Removes the element at position; std::out_of_range unless position < Count().
  void Erase(std::size_t position) {
    CheckPosition(position, count_);
    const auto [chunk, offset] = Locate(position);
    std::vector<T>& elements = chunks_[chunk];
    elements.erase(elements.begin() + static_cast<std::ptrdiff_t>(offset));
    ShiftStartsAfter(chunk, -1);
    --count_;
    if (elements.empty()) {
      chunks_.erase(chunks_.begin() + static_cast<std::ptrdiff_t>(chunk));
      starts_.erase(starts_.begin() + static_cast<std::ptrdiff_t>(chunk));
    }
  }
  // Calls visit(element) with each element, first to last, or last to first.
  template <class Visit>
  void ForEach(Visit&& visit) const {
    for (const std::vector<T>& elements : chunks_) {
      std::for_each(elements.begin(), elements.end(), visit);
    }
  }
  template <class Visit>
  void ForEachBackward(Visit&& visit) const {
    for (auto chunk = chunks_.rbegin(); chunk != chunks_.rend(); ++chunk) {
      std::for_each(chunk->rbegin(), chunk->rend(), visit);
    }
  }

 private:
  struct TPlace {
    std::size_t chunk;
    std::size_t offset;
  };

  static void CheckPosition(std::size_t position, std::size_t limit) {
    if (position >= limit) {
      throw std::out_of_range("chunked list position");
    }
  }
  // The chunk holding position (< count_), and where in it.
  TPlace Locate(std::size_t position) const {
    const std::size_t chunk =
        static_cast<std::size_t>(std::upper_bound(starts_.begin(), starts_.end(), position) -
                                 starts_.begin()) -
        1;
    return {chunk, position - starts_[chunk]};
  }
  // A chunk never grows beyond kChunkLength, so its room is taken once.
  void AddChunk(std::size_t chunk, std::size_t start) {
    chunks_.emplace(chunks_.begin() + static_cast<std::ptrdiff_t>(chunk))->reserve(kChunkLength);
    starts_.insert(starts_.begin() + static_cast<std::ptrdiff_t>(chunk), start);
  }
  void Split(std::size_t chunk) {
    constexpr auto kHalf = static_cast<std::ptrdiff_t>(kChunkLength / 2);
    AddChunk(chunk + 1, starts_[chunk] + kHalf);
    std::vector<T>& first = chunks_[chunk];
    chunks_[chunk + 1].assign(std::make_move_iterator(first.begin() + kHalf),
                              std::make_move_iterator(first.end()));
    first.erase(first.begin() + kHalf, first.end());
  }
  void ShiftStartsAfter(std::size_t chunk, std::ptrdiff_t by) {
    for (std::size_t i = chunk + 1; i < starts_.size(); ++i) {
      starts_[i] += static_cast<std::size_t>(by);
    }
  }

  std::vector<std::vector<T>> chunks_;  // none empty
  std::vector<std::size_t> starts_;     // the position of each chunk's first element
  std::size_t count_ = 0;
};

}  // namespace lumbrel
