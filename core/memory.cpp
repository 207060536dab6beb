// The program-wide allocation: every heap block is 16-byte aligned, so any heap object can hold SIMD vectors
// and matrices. Every form of the global operator new and delete is replaced, so no block is ever released
// by an allocator other than the one that made it.
#include <cstddef>
#include <cstdlib>
#include <new>

namespace {

constexpr size_t kHeapAlignment = 16;

void* alignedAllocate(size_t size, size_t alignment) noexcept {
  if (alignment < kHeapAlignment) alignment = kHeapAlignment;
  void* block = nullptr;
  // A zero-size request still gets a unique block.
  if (posix_memalign(&block, alignment, size == 0 ? 1 : size) != 0) return nullptr;
  return block;
}

void* allocateOrThrow(size_t size, size_t alignment) {
  for (;;) {
    if (void* block = alignedAllocate(size, alignment)) return block;
    std::new_handler handler = std::get_new_handler();
    if (handler == nullptr) throw std::bad_alloc();
    handler();
  }
}

void* allocateOrNull(size_t size, size_t alignment) noexcept {
  try {
    return allocateOrThrow(size, alignment);
  } catch (...) {
    return nullptr;
  }
}

}  // namespace

void* operator new(size_t size) { return allocateOrThrow(size, kHeapAlignment); }
void* operator new[](size_t size) { return allocateOrThrow(size, kHeapAlignment); }
void* operator new(size_t size, const std::nothrow_t&) noexcept {
  return allocateOrNull(size, kHeapAlignment);
}
void* operator new[](size_t size, const std::nothrow_t&) noexcept {
  return allocateOrNull(size, kHeapAlignment);
}
void* operator new(size_t size, std::align_val_t alignment) {
  return allocateOrThrow(size, static_cast<size_t>(alignment));
}
void* operator new[](size_t size, std::align_val_t alignment) {
  return allocateOrThrow(size, static_cast<size_t>(alignment));
}
void* operator new(size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
  return allocateOrNull(size, static_cast<size_t>(alignment));
}
void* operator new[](size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
  return allocateOrNull(size, static_cast<size_t>(alignment));
}

void operator delete(void* block) noexcept { std::free(block); }
void operator delete[](void* block) noexcept { std::free(block); }
void operator delete(void* block, size_t) noexcept { std::free(block); }
void operator delete[](void* block, size_t) noexcept { std::free(block); }
void operator delete(void* block, const std::nothrow_t&) noexcept { std::free(block); }
void operator delete[](void* block, const std::nothrow_t&) noexcept { std::free(block); }
void operator delete(void* block, std::align_val_t) noexcept { std::free(block); }
void operator delete[](void* block, std::align_val_t) noexcept { std::free(block); }
void operator delete(void* block, size_t, std::align_val_t) noexcept { std::free(block); }
void operator delete[](void* block, size_t, std::align_val_t) noexcept { std::free(block); }
void operator delete(void* block, std::align_val_t, const std::nothrow_t&) noexcept { std::free(block); }
void operator delete[](void* block, std::align_val_t, const std::nothrow_t&) noexcept { std::free(block); }
