/*
 * Sorts an array in place by quicksort with a three-way split. sortArray turns away input with
 * nothing to sort and chooses how elements are swapped; sortRange finishes short ranges by
 * insertion, and otherwise partitions around a pivot and goes on with the parts on either side of
 * the keys equal to it. The comparison receives pointers into the array itself.
 */
#include "core/sort.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace {

// Elements move as 32-bit words when base and size allow it, else byte by byte.
enum SwapKind { kSwapOneWord, kSwapWords, kSwapBytes };

struct cSortContext {
  size_t size;
  SwapKind kind;
  SortCompare compare;
};

inline void swapWords(char* a, char* b, size_t bytes) {
  // bytes is a multiple of 4 on this path, so the last step ends exactly at the end of the range.
  for (size_t i = 0; i < bytes; i += 4) {
    uint32_t t, u;
    std::memcpy(&t, a + i, 4);
    std::memcpy(&u, b + i, 4);
    std::memcpy(a + i, &u, 4);
    std::memcpy(b + i, &t, 4);
  }
}

inline void swapBytes(char* a, char* b, size_t bytes) {
  for (size_t i = 0; i < bytes; ++i) std::swap(a[i], b[i]);
}

inline void swapRange(const cSortContext& ctx, char* a, char* b, size_t bytes) {
  if (ctx.kind == kSwapBytes) {
    swapBytes(a, b, bytes);
  } else {
    swapWords(a, b, bytes);
  }
}

inline void swapElements(const cSortContext& ctx, char* a, char* b) {
  if (ctx.kind == kSwapOneWord) {
    swapWords(a, b, 4);
  } else {
    swapRange(ctx, a, b, ctx.size);
  }
}

inline char* median3(const cSortContext& ctx, char* a, char* b, char* c) {
  const SortCompare cmp = ctx.compare;
  // For the values 3, 1, 2 the tests a < b, b > c and a < c all fail, so c, the 2, is the median.
  return cmp(a, b) < 0 ? (cmp(b, c) < 0 ? b : (cmp(a, c) < 0 ? c : a))
                       : (cmp(b, c) > 0 ? b : (cmp(a, c) < 0 ? a : c));
}

void sortRange(const cSortContext& ctx, char* a, size_t n) {
  const size_t es = ctx.size;
  const SortCompare cmp = ctx.compare;
  for (;;) {
    if (n < 7) {
      for (char* pm = a + es; pm < a + n * es; pm += es) {
        for (char* pl = pm; pl > a && cmp(pl - es, pl) > 0; pl -= es) swapElements(ctx, pl, pl - es);
      }
      return;
    }
    // Seven elements take the middle one as pivot, 8 to 40 the median of first, middle and last,
    // and more than 40 the median of three such medians.
    char* pm = a + (n / 2) * es;
    if (n > 7) {
      char* pl = a;
      char* pn = a + (n - 1) * es;
      if (n > 40) {
        // With n = 41, d spans 5 elements and the samples are 0, 5, 10, then 15, 20, 25, then 30,
        // 35, 40, all inside the range.
        const size_t d = (n / 8) * es;
        pl = median3(ctx, pl, pl + d, pl + 2 * d);
        pm = median3(ctx, pm - d, pm, pm + d);
        pn = median3(ctx, pn - 2 * d, pn - d, pn);
      }
      pm = median3(ctx, pl, pm, pn);
    }
    // The pivot stays at a during the whole partition, so every comparison can use that fixed
    // address.
    swapElements(ctx, a, pm);

    // Keys equal to the pivot gather at both ends and move to the middle afterwards.
    char* pa = a + es;
    char* pb = pa;
    char* pc = a + (n - 1) * es;
    char* pd = pc;
    // From a up to pa lie keys equal to the pivot, from pa up to pb smaller ones, after pc through
    // pd larger ones, and after pd equal ones again. What lies from pb through pc is not yet
    // examined.
    for (;;) {
      int r;
      while (pb <= pc && (r = cmp(pb, a)) <= 0) {
        if (r == 0) {
          swapElements(ctx, pa, pb);
          pa += es;
        }
        pb += es;
      }
      while (pb <= pc && (r = cmp(pc, a)) >= 0) {
        if (r == 0) {
          swapElements(ctx, pc, pd);
          pd -= es;
        }
        pc -= es;
      }
      if (pb > pc) break;
      swapElements(ctx, pb, pc);
      pb += es;
      pc -= es;
    }

    char* const end = a + n * es;
    // Exchanging the shorter of the two blocks is enough and keeps the ranges from overlapping:
    // with 2 equal and 5 smaller keys, swapping 2 elements brings the equal ones to the middle.
    size_t s = std::min<size_t>(pa - a, pb - pa);
    if (s > 0) swapRange(ctx, a, pb - s, s);
    // pd is the last element before the equal block on the right, hence the extra es in that
    // block's length.
    s = std::min<size_t>(pd - pc, end - pd - es);
    if (s > 0) swapRange(ctx, pb, end - s, s);

    // The two parts are independent, so which one recurses does not change the result; recursing into the
    // smaller one keeps the stack depth logarithmic.
    const size_t left = static_cast<size_t>(pb - pa) / es;
    const size_t right = static_cast<size_t>(pd - pc) / es;
    char* const rightStart = end - right * es;
    if (left <= right) {
      if (left > 1) sortRange(ctx, a, left);
      if (right <= 1) return;
      a = rightStart;
      n = right;
    } else {
      if (right > 1) sortRange(ctx, rightStart, right);
      if (left <= 1) return;
      n = left;
    }
  }
}

}  // namespace

void sortArray(void* base, size_t count, size_t size, SortCompare compare) {
  if (base == nullptr || count < 2 || size == 0) return;
  cSortContext ctx{size, kSwapBytes, compare};
  // An aligned array of 12-byte elements is swapped three words at a time; 6-byte elements go byte
  // by byte.
  if (reinterpret_cast<uintptr_t>(base) % 4 == 0 && size % 4 == 0)
    ctx.kind = size == 4 ? kSwapOneWord : kSwapWords;
  sortRange(ctx, static_cast<char*>(base), count);
}
