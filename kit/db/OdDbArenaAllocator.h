#pragma once

#include <cstddef>
#include <new>
#include <vector>

#include "kit/db/OdDbObjectArena.h"

// An allocator for the small arrays a database object owns (a polyline's vertices): while a
// reader's arena scope lives on the thread they are cut from the arena beside their object, not
// taken from the heap one by one; elsewhere they come from the heap. Either way they are freed
// where they came from (OdDbObjectArena::release tells the two apart).
template <class T>
struct OdDbArenaAllocator {
  static_assert(alignof(T) <= OdDbObjectArena::kAlignment, "arena arrays are 8-byte aligned");
  using value_type = T;

  OdDbArenaAllocator() = default;
  template <class U>
  OdDbArenaAllocator(const OdDbArenaAllocator<U>&) {}

  T* allocate(std::size_t n) {
    if (n > std::size_t(-1) / sizeof(T)) throw std::bad_array_new_length();
    return static_cast<T*>(OdDbObjectArena::allocate(n * sizeof(T)));
  }
  void deallocate(T* p, std::size_t n) noexcept { OdDbObjectArena::release(p, n * sizeof(T)); }

  template <class U>
  bool operator==(const OdDbArenaAllocator<U>&) const {
    return true;
  }
};

template <class T>
using OdDbArenaVector = std::vector<T, OdDbArenaAllocator<T>>;
