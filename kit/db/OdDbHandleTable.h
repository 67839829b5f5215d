#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "kit/db/OdDb.h"

// Values found by handle in one flat array: open addressing with linear probing, no allocation
// per entry. A slot holds only the value; the key is read back from it (the object's handle, the
// record's handle), so a slot is as small as a pointer or an index. Drawings of a few hundred
// thousand objects are looked up and filled this way many times per read.
//
// Handles come from files, so their spread is not trusted: they are mixed with a per-table seed
// before probing, which keeps a crafted file from piling them into one run of slots.
template <class T, T kEmpty, class KeyOf>
class OdDbHandleTable {
public:
  explicit OdDbHandleTable(KeyOf keyOf = KeyOf()) : m_keyOf(keyOf) {}

  std::size_t size() const { return m_size; }
  bool empty() const { return m_size == 0; }

  // The value with this handle, or kEmpty.
  T find(OdDbHandle h) const {
    if (m_slots.empty()) return kEmpty;
    for (std::size_t i = home(h);; i = (i + 1) & m_mask) {
      const T v = m_slots[i];
      if (v == kEmpty) return kEmpty;
      if (m_keyOf(v) == h) return v;
    }
  }
  bool contains(OdDbHandle h) const { return find(h) != kEmpty; }

  // Adds v, whose key is h, unless a value with that key is there; returns that value, or kEmpty
  // when v was added.
  T insert(OdDbHandle h, T v) {
    if ((m_size + 1) * 8 > m_slots.size() * 7) grow(m_slots.empty() ? 16 : m_slots.size() * 2);
    std::size_t i = home(h);
    for (; m_slots[i] != kEmpty; i = (i + 1) & m_mask)
      if (m_keyOf(m_slots[i]) == h) return m_slots[i];
    m_slots[i] = v;
    ++m_size;
    return kEmpty;
  }

  // Removes the value with this handle; returns it, or kEmpty when there was none.
  T erase(OdDbHandle h) {
    if (m_slots.empty()) return kEmpty;
    std::size_t i = home(h);
    for (;; i = (i + 1) & m_mask) {
      if (m_slots[i] == kEmpty) return kEmpty;
      if (m_keyOf(m_slots[i]) == h) break;
    }
    const T removed = m_slots[i];
    // Moves later members of the run back into the hole so that no probe stops early.
    for (std::size_t j = (i + 1) & m_mask; m_slots[j] != kEmpty; j = (j + 1) & m_mask) {
      const std::size_t k = home(m_keyOf(m_slots[j]));
      if (((j - k) & m_mask) >= ((j - i) & m_mask)) {
        m_slots[i] = m_slots[j];
        i = j;
      }
    }
    m_slots[i] = kEmpty;
    --m_size;
    return removed;
  }

  // Room for n values without growing.
  void reserve(std::size_t n) {
    std::size_t want = 16;
    while (want * 7 < n * 8) want *= 2;
    if (want > m_slots.size()) grow(want);
  }

  // Calls f(value) for every value, in no particular order.
  template <class F>
  void forEach(F&& f) const {
    for (const T v : m_slots)
      if (v != kEmpty) f(v);
  }

private:
  std::size_t home(OdDbHandle h) const {
    std::uint64_t x = h ^ m_seed;
    x ^= x >> 31;
    x *= 0x7fb5d329728ea185ULL;
    x ^= x >> 27;
    x *= 0x81dadef4bc2dd44dULL;
    x ^= x >> 33;
    return static_cast<std::size_t>(x) & m_mask;
  }

  void grow(std::size_t capacity) {
    std::vector<T> old(capacity, kEmpty);
    old.swap(m_slots);
    m_mask = capacity - 1;
    for (const T v : old) {
      if (v == kEmpty) continue;
      std::size_t i = home(m_keyOf(v));
      while (m_slots[i] != kEmpty) i = (i + 1) & m_mask;
      m_slots[i] = v;
    }
  }

  KeyOf m_keyOf;
  std::vector<T> m_slots;
  std::size_t m_size = 0;
  std::size_t m_mask = 0;
  // The table's own address varies from run to run; mixed in, it spreads crafted handles.
  std::uint64_t m_seed = reinterpret_cast<std::uintptr_t>(this) * 0x9E3779B97F4A7C15ULL;
};
