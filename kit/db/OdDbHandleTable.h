#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <vector>

#include "kit/db/OdDb.h"

// Values found by handle in one flat array: open addressing with linear probing, no allocation
// per entry. A slot holds only the value; the key is read back from it (the object's handle, the
// record's handle), so a slot is as small as a pointer or an index. Drawings of a few hundred
// thousand objects are looked up and filled this way many times per read.
//
// Reading a key back from a pointer costs a cache miss per probed slot. A pointer leaves its top
// byte unused, so a pointer's slot also keeps eight bits of its handle's hash there: a probe
// reads the object only when those match (one in 256 of the others). Should a pointer come with
// its top byte in use, the table drops the bits and reads back every key.
//
// Handles come from files, so their spread is not trusted: they are mixed with a per-table seed
// before probing, which keeps a crafted file from piling them into one run of slots.
template <class T, T kEmpty, class KeyOf>
class OdDbHandleTable {
  static constexpr bool kTagged = std::is_pointer_v<T>;
  static_assert(!kTagged || kEmpty == T{}, "a table of pointers keeps null for empty slots");
  using Slot = std::conditional_t<kTagged, std::uintptr_t, T>;
  static constexpr Slot kFree = kTagged ? Slot(0) : Slot(kEmpty);
  static constexpr std::uint64_t kTagBits = 0xffULL << 56;

public:
  explicit OdDbHandleTable(KeyOf keyOf = KeyOf()) : m_keyOf(keyOf) {}

  std::size_t size() const { return m_size; }
  bool empty() const { return m_size == 0; }

  // The value with this handle, or kEmpty.
  T find(OdDbHandle h) const {
    if (m_slots.empty()) return kEmpty;
    const std::uint64_t x = mix(h);
    for (std::size_t i = x & m_mask;; i = (i + 1) & m_mask) {
      const Slot s = m_slots[i];
      if (s == kFree) return kEmpty;
      if (mayHold(s, x) && m_keyOf(valueOf(s)) == h) return valueOf(s);
    }
  }
  bool contains(OdDbHandle h) const { return find(h) != kEmpty; }

  // Adds v, whose key is h, unless a value with that key is there; returns that value, or kEmpty
  // when v was added.
  T insert(OdDbHandle h, T v) {
    if ((m_size + 1) * 8 > m_slots.size() * 7) grow(m_slots.empty() ? 16 : m_slots.size() * 2);
    if (!fits(v)) untag();
    const std::uint64_t x = mix(h);
    std::size_t i = x & m_mask;
    for (; m_slots[i] != kFree; i = (i + 1) & m_mask)
      if (mayHold(m_slots[i], x) && m_keyOf(valueOf(m_slots[i])) == h) return valueOf(m_slots[i]);
    m_slots[i] = slotOf(v, x);
    ++m_size;
    return kEmpty;
  }

  // Removes the value with this handle; returns it, or kEmpty when there was none.
  T erase(OdDbHandle h) {
    if (m_slots.empty()) return kEmpty;
    const std::uint64_t x = mix(h);
    std::size_t i = x & m_mask;
    for (;; i = (i + 1) & m_mask) {
      if (m_slots[i] == kFree) return kEmpty;
      if (mayHold(m_slots[i], x) && m_keyOf(valueOf(m_slots[i])) == h) break;
    }
    const T removed = valueOf(m_slots[i]);
    // Moves later members of the run back into the hole so that no probe stops early.
    for (std::size_t j = (i + 1) & m_mask; m_slots[j] != kFree; j = (j + 1) & m_mask) {
      const std::size_t k = mix(m_keyOf(valueOf(m_slots[j]))) & m_mask;
      if (((j - k) & m_mask) >= ((j - i) & m_mask)) {
        m_slots[i] = m_slots[j];
        i = j;
      }
    }
    m_slots[i] = kFree;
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
    for (const Slot s : m_slots)
      if (s != kFree) f(valueOf(s));
  }

private:
  std::uint64_t mix(OdDbHandle h) const {
    std::uint64_t x = h ^ m_seed;
    x ^= x >> 31;
    x *= 0x7fb5d329728ea185ULL;
    x ^= x >> 27;
    x *= 0x81dadef4bc2dd44dULL;
    x ^= x >> 33;
    return x;
  }

  T valueOf(Slot s) const {
    if constexpr (kTagged)
      return reinterpret_cast<T>(s & ~m_tagBits);
    else
      return s;
  }
  Slot slotOf(T v, std::uint64_t x) const {
    if constexpr (kTagged)
      return reinterpret_cast<std::uintptr_t>(v) | (x & m_tagBits);
    else
      return v;
  }
  // False only when the slot's hash bits tell that it holds another key.
  bool mayHold(Slot s, std::uint64_t x) const {
    if constexpr (kTagged)
      return ((s ^ x) & m_tagBits) == 0;
    else
      return true;
  }
  bool fits(T v) const {
    if constexpr (kTagged)
      return (reinterpret_cast<std::uintptr_t>(v) & m_tagBits) == 0;
    else
      return true;
  }
  void untag() {
    if constexpr (kTagged) {
      for (Slot& s : m_slots) s &= ~m_tagBits;
      m_tagBits = 0;
    }
  }

  void grow(std::size_t capacity) {
    std::vector<Slot> old(capacity, kFree);
    old.swap(m_slots);
    m_mask = capacity - 1;
    for (const Slot s : old) {
      if (s == kFree) continue;
      const T v = valueOf(s);
      const std::uint64_t x = mix(m_keyOf(v));
      std::size_t i = x & m_mask;
      while (m_slots[i] != kFree) i = (i + 1) & m_mask;
      m_slots[i] = slotOf(v, x);
    }
  }

  KeyOf m_keyOf;
  std::vector<Slot> m_slots;
  std::size_t m_size = 0;
  std::size_t m_mask = 0;
  std::uint64_t m_tagBits = kTagged ? kTagBits : 0;
  // The table's own address varies from run to run; mixed in, it spreads crafted handles.
  std::uint64_t m_seed = reinterpret_cast<std::uintptr_t>(this) * 0x9E3779B97F4A7C15ULL;
};
