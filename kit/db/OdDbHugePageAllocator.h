#pragma once

#include <sys/mman.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <type_traits>
#include <utility>

// A type whose default value is all zero bytes says so here: a big array of it is then made of
// the fresh (zero) pages as they come, not written over by a constructor per element, which would
// clear every page twice. Such arrays keep the room past their size zero: memory is cleared when
// it is taken, and an element when it is destroyed.
template <class T>
struct OdDbZeroIsDefault : std::false_type {};

// An allocator for the big arrays of a read (the file's bytes, one record per object): from a
// megabyte up they get pages mapped for them, in huge pages where the system gives them. A fresh
// small page costs a fault, and a reader filling ten megabytes would take thousands of them.
template <class T>
struct OdDbHugePageAllocator {
  using value_type = T;
  static constexpr std::size_t kMapFrom = std::size_t(1) << 20;

  OdDbHugePageAllocator() = default;
  template <class U>
  OdDbHugePageAllocator(const OdDbHugePageAllocator<U>&) {}

  T* allocate(std::size_t n) {
    const std::size_t bytes = n * sizeof(T);
    if (n > std::size_t(-1) / sizeof(T)) throw std::bad_array_new_length();
    if (bytes < kMapFrom) {
      void* p = ::operator new(bytes);
      if constexpr (OdDbZeroIsDefault<T>::value) std::memset(p, 0, bytes);
      return static_cast<T*>(p);
    }
    // Mapped with room to start on a huge page boundary, then trimmed: only whole aligned huge
    // pages can be huge.
    constexpr std::size_t kHuge = std::size_t(2) << 20, kPage = 4096;
    const std::size_t length = (bytes + kPage - 1) & ~(kPage - 1);
    void* p = ::mmap(nullptr, length + kHuge, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED) throw std::bad_alloc();
    const std::uintptr_t start = reinterpret_cast<std::uintptr_t>(p);
    const std::uintptr_t aligned = (start + kHuge - 1) & ~std::uintptr_t(kHuge - 1);
    if (aligned > start) ::munmap(p, aligned - start);
    if (start + kHuge > aligned) ::munmap(reinterpret_cast<void*>(aligned + length), start + kHuge - aligned);
    // Only whole huge pages are asked for: a tail in one would count two megabytes for a few.
    // A hint: small pages work as well.
    if (length >= kHuge) ::madvise(reinterpret_cast<void*>(aligned), length & ~(kHuge - 1), MADV_HUGEPAGE);
    return reinterpret_cast<T*>(aligned);
  }
  void deallocate(T* p, std::size_t n) noexcept {
    const std::size_t bytes = n * sizeof(T);
    if (bytes < kMapFrom)
      ::operator delete(p);
    else
      ::munmap(p, bytes);
  }

  // Gives the whole pages inside [p, p + bytes) of a mapped array back to the system; they read
  // as zeros afterwards. Does nothing to small arrays, which live on the heap.
  static void discard(T* p, std::size_t capacity, std::size_t from, std::size_t to) noexcept {
    if (capacity * sizeof(T) < kMapFrom || to <= from) return;
    constexpr std::uintptr_t kPage = 4096;
    const std::uintptr_t a = (reinterpret_cast<std::uintptr_t>(p + from) + kPage - 1) & ~(kPage - 1);
    const std::uintptr_t b = reinterpret_cast<std::uintptr_t>(p + to) & ~(kPage - 1);
    if (b > a) ::madvise(reinterpret_cast<void*>(a), b - a, MADV_DONTNEED);
  }

  // Elements made without a value are default-initialized: a byte buffer about to be read into
  // is not zeroed first (fresh pages are zero anyway); an element whose default is zero bytes is
  // already there.
  template <class U>
  void construct(U* p) noexcept(noexcept(U())) {
    if constexpr (!OdDbZeroIsDefault<U>::value) ::new (static_cast<void*>(p)) U;
  }
  template <class U, class... Args>
  void construct(U* p, Args&&... args) {
    ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
  }
  template <class U>
  void destroy(U* p) noexcept {
    p->~U();
    if constexpr (OdDbZeroIsDefault<U>::value) std::memset(static_cast<void*>(p), 0, sizeof(U));
  }

  template <class U>
  bool operator==(const OdDbHugePageAllocator<U>&) const {
    return true;
  }
};
