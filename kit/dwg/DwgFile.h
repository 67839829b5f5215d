#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "kit/db/OdDbHugePageAllocator.h"
#include "kit/dwg/DwgClasses.h"
#include "kit/dwg/DwgContainer.h"
#include "kit/dwg/DwgDataStorage.h"
#include "kit/dwg/DwgFileHeader.h"
#include "kit/dwg/DwgHeaderVars.h"
#include "kit/dwg/DwgSections.h"

class OdStreamBuf;

// A DWG file in memory with its container parts decoded: file header, header variables, classes
// and object map. Objects are decoded on demand from objectData(). A file already in memory (a
// memory stream) is read where it lies: the stream must outlive this object.
class DwgFile {
public:
  // Largest file the reader loads (the whole file is held in memory).
  static constexpr std::uint64_t kMaxFileSize = 1ull << 30;

  // Reads and decodes the container. Raises OdError (see dwgReadFileHeader; eEndOfFile for a
  // truncated file). The object map is read on `threads` threads (0: all cores).
  DwgFile(OdStreamBuf* stream, DwgWarnings& warnings, unsigned threads = 0);
  explicit DwgFile(std::vector<std::uint8_t> bytes, DwgWarnings& warnings, unsigned threads = 0);
  // The file's bytes may be viewed in place: a copy would view the same bytes or dangle.
  DwgFile(const DwgFile&) = delete;
  DwgFile& operator=(const DwgFile&) = delete;

  const DwgFileHeader& header() const { return m_header; }
  const DwgHeaderVars& vars() const { return m_vars; }
  const DwgClassTable& classes() const { return m_classes; }
  const DwgObjectMap& objectMap() const { return m_map; }
  DwgVersion version() const { return m_header.version; }
  // The models of solids that drawings from 2013 on keep apart from the entities.
  const DwgDataStorage& dataStorage() const { return m_storage; }

  // The buffer that object offsets point into (the file up to 2000, the objects section after).
  const std::uint8_t* objectData() const { return m_objects.empty() ? m_file.data() : m_objects.data(); }
  std::size_t objectDataSize() const { return m_objects.empty() ? m_file.size() : m_objects.size(); }

  // Gives back the memory of the object data before the offset once no object there is to be
  // decoded again (objects usually lie in the order of the map). Only bytes in memory of its own
  // (read from a stream, or a paged file's objects section); they read as zeros afterwards.
  void discardObjectDataBelow(std::uint64_t offset);
  // Lets go of the file's bytes, the objects and the object map once every object is decoded;
  // the header, header variables and classes stay.
  void releaseObjectData();

  // True when the file's bytes were read where they lie rather than copied. A paged file read
  // from a stream lets its bytes go once its sections are assembled.
  bool readInPlace() const { return m_owned.empty() && m_read.empty() && !m_file.empty(); }

private:
  // Reads the stream into memory (or views it in place); the object map of a big file may be
  // read along, left in map.
  void read(OdStreamBuf* stream, unsigned threads, std::optional<DwgObjectMapReader>& map);
  void decode(DwgWarnings& warnings, unsigned threads, DwgObjectMapReader* map = nullptr);
  void decodePaged(DwgWarnings& warnings, unsigned threads);

  // The file's bytes when they were handed over, or read from a stream.
  std::vector<std::uint8_t> m_owned;
  std::vector<std::uint8_t, OdDbHugePageAllocator<std::uint8_t>> m_read;
  std::span<const std::uint8_t> m_file;
  DwgSectionBytes m_objects;
  DwgFileHeader m_header;
  DwgHeaderVars m_vars;
  DwgClassTable m_classes;
  DwgObjectMap m_map;
  DwgDataStorage m_storage;
};
