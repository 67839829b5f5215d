#include "kit/dwg/DwgFile.h"

#include <algorithm>
#include <memory>
#include <optional>

#include "kit/base/OdError.h"
#include "kit/base/OdMemoryStream.h"
#include "kit/base/OdParallel.h"
#include "kit/base/OdStreamBuf.h"
#include "kit/dwg/DwgR2004Container.h"
#include "kit/dwg/DwgR2007Container.h"
#include "kit/dwg/DwgWarnings.h"

namespace {

// Reads count bytes at offset `at` from where the file starts in the stream.
void readAt(OdStreamBuf* stream, std::uint64_t start, std::uint64_t at, std::uint8_t* out, std::uint64_t count) {
  if (count == 0) return;
  stream->seek(static_cast<std::int64_t>(start + at), OdStreamBuf::kSeekFromStart);
  stream->getBytes(out, static_cast<std::uint32_t>(count));
}

// Enough for any file header the reader accepts.
constexpr std::uint64_t kHeadSize = 64 * 1024;
// Below this the map is read after the file: the few pages are read faster than threads start.
constexpr std::uint64_t kReadMapAlongFrom = std::uint64_t(1) << 20;

}  // namespace

DwgFile::DwgFile(OdStreamBuf* stream, DwgWarnings& warnings, unsigned threads) {
  std::optional<DwgObjectMapReader> map;
  read(stream, threads, map);
  decode(warnings, threads, map ? &*map : nullptr);
}

void DwgFile::read(OdStreamBuf* stream, unsigned threads, std::optional<DwgObjectMapReader>& map) {
  if (!stream) throw OdError(eInvalidInput, "no stream");
  const std::uint64_t length = stream->length();
  const std::uint64_t start = stream->tell();
  if (start > length) throw OdError(eEndOfFile);
  const std::uint64_t size = length - start;
  if (size > DwgFile::kMaxFileSize) throw OdError(eOutOfMemory, "DWG file too large");
  // A file in memory is read where it lies; the stream then ends where the reader stops.
  if (auto* memory = dynamic_cast<OdMemoryStream*>(stream)) {
    stream->seek(0, OdStreamBuf::kSeekFromEnd);
    m_file = std::span<const std::uint8_t>(memory->data()).subspan(static_cast<std::size_t>(start));
    return;
  }
  m_read.resize(static_cast<std::size_t>(size));
  m_file = m_read;
  std::uint8_t* out = m_read.data();
  if (size < kReadMapAlongFrom) {
    if (size > 0) stream->getBytes(out, static_cast<std::uint32_t>(size));
    return;
  }
  // The object map of a file up to 2000 lies near its end: that part is read first, and the map's
  // pages are read on the other cores while the rest of the file comes in.
  stream->getBytes(out, static_cast<std::uint32_t>(kHeadSize));
  std::optional<DwgSectionLocator> mapAt;
  try {
    // Only to find the map: the header is read again, warnings and all, with the whole file.
    DwgWarnings quiet(nullptr);
    const DwgFileHeader header = dwgReadFileHeader(std::span<const std::uint8_t>(out, kHeadSize), quiet);
    if (const DwgSectionLocator* locator = header.locator(2); locator && !dwgIsR2004Plus(header.version))
      mapAt = *locator;
  } catch (const OdError&) {
  }
  if (!mapAt || mapAt->seeker < kHeadSize || mapAt->seeker >= size) {
    stream->getBytes(out + kHeadSize, static_cast<std::uint32_t>(size - kHeadSize));
    return;
  }
  const std::uint64_t mapStart = mapAt->seeker;
  readAt(stream, start, mapStart, out + mapStart, size - mapStart);
  map.emplace(m_file, *mapAt, size);
  odParallelFor(map->tasks() + 1, threads, [&](std::size_t task) {
    if (task == 0)
      readAt(stream, start, kHeadSize, out + kHeadSize, mapStart - kHeadSize);
    else
      map->run(task - 1);
  });
  stream->seek(0, OdStreamBuf::kSeekFromEnd);
}

DwgFile::DwgFile(std::vector<std::uint8_t> bytes, DwgWarnings& warnings, unsigned threads)
    : m_owned(std::move(bytes)), m_file(m_owned) {
  decode(warnings, threads);
}

void DwgFile::discardObjectDataBelow(std::uint64_t offset) {
  using Allocator = OdDbHugePageAllocator<std::uint8_t>;
  if (!m_objects.empty())
    Allocator::discard(m_objects.data(), m_objects.capacity(), 0, std::min<std::uint64_t>(offset, m_objects.size()));
  else if (!m_read.empty())
    Allocator::discard(m_read.data(), m_read.capacity(), 0, std::min<std::uint64_t>(offset, m_read.size()));
}

void DwgFile::releaseObjectData() {
  m_file = {};
  decltype(m_read)().swap(m_read);
  std::vector<std::uint8_t>().swap(m_owned);
  DwgSectionBytes().swap(m_objects);
  m_map = DwgObjectMap();
  m_storage = DwgDataStorage();
}

void DwgFile::decode(DwgWarnings& warnings, unsigned threads, DwgObjectMapReader* map) {
  m_header = dwgReadFileHeader(m_file, warnings);
  if (dwgIsR2004Plus(m_header.version)) {
    decodePaged(warnings, threads);
    return;
  }
  const DwgSectionData vars = dwgFramedSection(m_file, m_header.locator(0)->seeker, kDwgHeaderSentinel,
                                               kDwgHeaderEndSentinel, "header variables", warnings);
  m_vars = dwgReadHeaderVars(vars, m_header.version, warnings);
  if (const DwgSectionLocator* cls = m_header.locator(1)) {
    const DwgSectionData data =
        dwgFramedSection(m_file, cls->seeker, kDwgClassesSentinel, kDwgClassesEndSentinel, "classes", warnings);
    m_classes = dwgReadClasses(data, m_header.version, warnings);
  }
  // A map read along with the file was found from the same header.
  m_map =
      map ? map->finish(warnings) : dwgReadObjectMap(m_file, *m_header.locator(2), m_file.size(), warnings, threads);
  if (m_map.order.empty()) throw OdError(eDwgNeedsRecovery, "DWG object map is empty");
}

void DwgFile::decodePaged(DwgWarnings& warnings, unsigned threads) {
  // 2007 files code their pages differently; the sections inside are the same.
  std::unique_ptr<DwgContainer> paged;
  if (m_header.version == DwgVersion::kR2007)
    paged = std::make_unique<DwgR2007Container>(m_file, warnings);
  else
    paged = std::make_unique<DwgR2004Container>(m_file, warnings);
  paged->setThreads(threads);
  const DwgContainer& container = *paged;
  const DwgVersion v = m_header.version;
  DwgSectionBytes bytes;
  if (!container.section("AcDb:Header", bytes, warnings))
    throw OdError(eDwgNeedsRecovery, "DWG header section missing");
  m_vars = dwgReadHeaderVars(dwgPagedSection(bytes, m_header, kDwgHeaderSentinel, "header variables", warnings), v,
                             warnings);
  if (container.section("AcDb:Classes", bytes, warnings))
    m_classes = dwgReadClasses(dwgPagedSection(bytes, m_header, kDwgClassesSentinel, "classes", warnings), v, warnings);
  if (!container.section("AcDb:AcDbObjects", m_objects, warnings) || m_objects.empty())
    throw OdError(eDwgNeedsRecovery, "DWG objects section missing");
  // Drawings from 2013 keep the models of their solids apart: a damaged store costs those only.
  if (dwgIsR2013Plus(v)) {
    try {
      if (container.section("AcDb:AcDsPrototype_1b", bytes, warnings) && !m_storage.read(bytes.data(), bytes.size()))
        warnings.warn("DWG: the data storage section is damaged: solids whose models it keeps may not be drawn");
    } catch (const OdError& e) {
      warnings.warn(std::string("DWG: the data storage section cannot be read (") + e.what() +
                    "): solids whose models it keeps are not drawn");
    }
  }
  if (!container.section("AcDb:Handles", bytes, warnings)) throw OdError(eDwgNeedsRecovery, "DWG object map missing");
  // Every section is assembled: the file's own bytes are let go before the objects decode.
  paged.reset();
  if (!m_read.empty() || !m_owned.empty()) {
    m_file = {};
    decltype(m_read)().swap(m_read);
    std::vector<std::uint8_t>().swap(m_owned);
  }
  DwgSectionLocator whole;
  whole.number = 2;
  whole.size = static_cast<std::uint32_t>(bytes.size());
  m_map = dwgReadObjectMap(bytes, whole, m_objects.size(), warnings, threads);
  if (m_map.order.empty()) throw OdError(eDwgNeedsRecovery, "DWG object map is empty");
}
