#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>

// The data storage section of drawings from 2013 on: the ACIS models of their regions, solids and
// bodies, kept apart from the entities, by the entity's handle. Segments: an index of segments,
// a data index naming each record's segment and offset, data segments holding the records (or
// references to the pages of a large one).
class DwgDataStorage {
public:
  // Reads the section; false when it is damaged (what was read before the damage is kept).
  bool read(const std::uint8_t* data, std::size_t size);
  // The model stored for an entity, or null.
  const std::string* model(std::uint64_t handle) const {
    const auto it = m_models.find(handle);
    return it == m_models.end() ? nullptr : &it->second;
  }
  bool empty() const { return m_models.empty(); }

private:
  std::unordered_map<std::uint64_t, std::string> m_models;
};
