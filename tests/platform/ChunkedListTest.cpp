// A sequence kept in chunks: inserts and erases anywhere, reached by position.

#include <gtest/gtest.h>

#include <random>
#include <stdexcept>
#include <vector>

#include "platform/ChunkedList.h"

namespace lumbrel {
namespace {

// Taken from the list itself, so the counts below still cross chunk borders if the chunk length
// changes.
constexpr std::size_t kChunk = TChunkedList<int>::kChunkLength;

std::vector<int> Forward(const TChunkedList<int>& list) {
  std::vector<int> elements;
  list.ForEach([&](int element) { elements.push_back(element); });
  return elements;
}

std::vector<int> ByPosition(const TChunkedList<int>& list) {
  std::vector<int> elements;
  for (std::size_t i = 0; i < list.Count(); ++i) {
    elements.push_back(list.At(i));
  }
  return elements;
}

std::vector<int> Backward(const TChunkedList<int>& list) {
  std::vector<int> elements;
  // The last element comes first, so each one goes in at the front: visits of 3, 2, 1 give 1, 2,
  // 3, which compares with the same model as the other two walks.
  list.ForEachBackward([&](int element) { elements.insert(elements.begin(), element); });
  return elements;
}

// Against a plain vector under the same changes: growth by appends and by inserts at random
// places (splitting full chunks again and again), then erases until chunks empty and go, then
// growth again into what is left.
TEST(ChunkedList, HoldsWhatAVectorHoldsThroughInsertsAndErasesAnywhere) {
  // A fixed seed gives the same positions on every run, so a failure can be repeated.
  std::mt19937 random(7);
  TChunkedList<int> list;
  std::vector<int> model;
  auto check = [&](const char* after) {
    SCOPED_TRACE(after);
    // A failed ASSERT leaves only this lambda; the test itself goes on with its next phase.
    ASSERT_EQ(list.Count(), model.size());
    EXPECT_EQ(Forward(list), model);
    EXPECT_EQ(ByPosition(list), model);
    EXPECT_EQ(Backward(list), model);
  };
  int next = 0;
  auto insertAtRandom = [&](int count) {
    for (int i = 0; i < count; ++i) {
      // The + 1 lets the position equal the size, an insert at the end, and keeps the modulus from
      // being zero when the model is empty.
      const std::size_t at = random() % (model.size() + 1);
      list.Insert(at, next);
      model.insert(model.begin() + static_cast<std::ptrdiff_t>(at), next++);
    }
  };
  for (std::size_t i = 0; i < 2 * kChunk + 3; ++i) {
    list.Append(next);
    model.push_back(next++);
  }
  check("appends");
  insertAtRandom(6000);
  check("inserts at random places");
  for (std::size_t i = 0; i < 3 * kChunk; ++i) {
    list.Insert(0, next);
    model.insert(model.begin(), next++);
  }
  check("inserts at the front");
  // Five elements stay, so the growth that follows starts from leftovers and not from an empty
  // list.
  while (model.size() > 5) {
    const std::size_t at = random() % model.size();
    list.Erase(at);
    model.erase(model.begin() + static_cast<std::ptrdiff_t>(at));
  }
  check("erases at random places");
  insertAtRandom(3000);
  check("growth again");
  while (!model.empty()) {
    list.Erase(model.size() - 1);
    model.pop_back();
  }
  check("erased whole");
  list.Insert(0, 1);
  model.push_back(1);
  check("an insert into the emptied list");
}

TEST(ChunkedList, APositionOutsideTheElementsIsRefused) {
  TChunkedList<int> list;
  EXPECT_THROW(list.At(0), std::out_of_range);
  EXPECT_THROW(list.Erase(0), std::out_of_range);
  EXPECT_THROW(list.Insert(1, 5), std::out_of_range);
  list.Insert(0, 5);
  // At hands out a reference, so an element can be changed in place.
  list.At(0) = 6;
  EXPECT_EQ(list.At(0), 6);
  EXPECT_THROW(list.At(1), std::out_of_range);
  // With one element, position 1 would be an append; 2 leaves a gap.
  EXPECT_THROW(list.Insert(2, 7), std::out_of_range);
  EXPECT_EQ(list.Count(), 1u);
}

}  // namespace
}  // namespace lumbrel
