/*
 * Checks sortArray as a black box over raw bytes. The first test fills buffers with random
 * elements, sorts them and compares split copies taken before and after, asking for ordered keys
 * and an unchanged set of elements. The second feeds it int patterns with a known shape, then the
 * empty array.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <vector>

#include "core/sort.h"

namespace {

// Elements of any size: the first byte is the key, the rest identifies the element.
size_t gElementSize = 0;

int compareFirstByte(const void* a, const void* b) {
  // Both bytes promote to int, so the difference stays within -255 to 255 and can't overflow.
  return static_cast<int>(*static_cast<const unsigned char*>(a)) - *static_cast<const unsigned char*>(b);
}

std::vector<std::vector<unsigned char>> split(const unsigned char* data, size_t count, size_t size) {
  std::vector<std::vector<unsigned char>> elements;
  for (size_t i = 0; i < count; ++i) elements.emplace_back(data + i * size, data + (i + 1) * size);
  return elements;
}

}  // namespace

TEST(SortArray, SortsAndPermutesForManySizesAndElementSizes) {
  std::mt19937 random(99);
  for (size_t size : {1u, 3u, 4u, 8u, 12u}) {
    gElementSize = size;
    for (size_t count = 0; count <= 100; ++count) {
      for (int keyRange : {3, 256}) {  // many ties, few ties
        for (size_t misalign : {0u, 1u}) {
          // The 8 spare bytes leave room for the one-byte shift and keep the buffer non-empty when
          // count is 0.
          std::vector<unsigned char> storage(count * size + 8);
          unsigned char* data = storage.data() + misalign;
          for (size_t i = 0; i < count * size; ++i) data[i] = static_cast<unsigned char>(random());
          for (size_t i = 0; i < count; ++i) data[i * size] = static_cast<unsigned char>(random() % keyRange);
          auto before = split(data, count, size);

          sortArray(data, count, size, compareFirstByte);

          auto after = split(data, count, size);
          // Only the key is compared, because elements with equal keys may end in any order.
          ASSERT_TRUE(std::is_sorted(after.begin(), after.end(),
                                     [](const auto& a, const auto& b) { return a[0] < b[0]; }))
              << "count " << count << " size " << size;
          // Sorting whole elements gives both sides one canonical order. It must follow the key
          // check, since it overwrites the order sortArray produced.
          std::sort(before.begin(), before.end());
          std::sort(after.begin(), after.end());
          ASSERT_EQ(before, after) << "not a permutation: count " << count << " size " << size;
        }
      }
    }
  }
}

TEST(SortArray, PresortedReversedAndEqualInputs) {
  const auto compareInts = [](const void* a, const void* b) {
    const int x = *static_cast<const int*>(a), y = *static_cast<const int*>(b);
    return x < y ? -1 : (x > y ? 1 : 0);
  };
  for (size_t count : {7u, 8u, 40u, 41u, 1000u, 100000u}) {
    std::vector<int> ascending(count), descending(count), organ(count);
    for (size_t i = 0; i < count; ++i) {
      ascending[i] = static_cast<int>(i);
      descending[i] = static_cast<int>(count - i);
      // Rises then falls: a count of 7 gives 0, 1, 2, 3, 3, 2, 1.
      organ[i] = static_cast<int>(std::min(i, count - i));
    }
    for (auto* values : {&ascending, &descending, &organ}) {
      sortArray(values->data(), values->size(), sizeof(int), compareInts);
      EXPECT_TRUE(std::is_sorted(values->begin(), values->end())) << count;
    }
  }
  std::vector<int> equal(50, 42);
  sortArray(equal.data(), equal.size(), sizeof(int), compareInts);
  EXPECT_EQ(equal, std::vector<int>(50, 42));
  sortArray(nullptr, 0, sizeof(int), compareInts);  // nothing to sort is not an error
}
