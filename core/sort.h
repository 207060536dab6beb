// The program's array sort: the quicksort of Bentley and McIlroy ("Engineering a Sort Function", 1993).
// Not stable; qsort is never used, so the order of equal keys is the same on every platform.
#pragma once

#include <cstddef>

// Returns negative, zero or positive, like the comparison of the C library's qsort.
using SortCompare = int (*)(const void* a, const void* b);

void sortArray(void* base, size_t count, size_t size, SortCompare compare);
