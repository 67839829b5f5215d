#include "kit/dwg/DwgFile.h"

#include <algorithm>
#include <memory>

#include "kit/base/OdError.h"
#include "kit/base/OdMemoryStream.h"
#include "kit/base/OdStreamBuf.h"
#include "kit/dwg/DwgR2004Container.h"
#include "kit/dwg/DwgR2007Container.h"
#include "kit/dwg/DwgWarnings.h"

namespace {

// The rest of the stream: where it lies when the stream is in memory (the stream then ends where
// the reader stops), else copied into owned.
std::span<const std::uint8_t> readAll(OdStreamBuf* stream,
                                      std::vector<std::uint8_t, OdDbHugePageAllocator<std::uint8_t>>& owned) {
  if (!stream) throw OdError(eInvalidInput, "no stream");
  const std::uint64_t length = stream->length();
  const std::uint64_t pos = stream->tell();
  if (pos > length) throw OdError(eEndOfFile);
  const std::uint64_t size = length - pos;
  if (size > DwgFile::kMaxFileSize) throw OdError(eOutOfMemory, "DWG file too large");
  if (auto* memory = dynamic_cast<OdMemoryStream*>(stream)) {
    stream->seek(0, OdStreamBuf::kSeekFromEnd);
    return std::span<const std::uint8_t>(memory->data()).subspan(static_cast<std::size_t>(pos));
  }
  owned.resize(static_cast<std::size_t>(size));
  if (size > 0) stream->getBytes(owned.data(), static_cast<std::uint32_t>(size));
  return owned;
}

}  // namespace

DwgFile::DwgFile(OdStreamBuf* stream, DwgWarnings& warnings, unsigned threads) : m_file(readAll(stream, m_read)) {
  decode(warnings, threads);
}

DwgFile::DwgFile(std::vector<std::uint8_t> bytes, DwgWarnings& warnings, unsigned threads)
    : m_owned(std::move(bytes)), m_file(m_owned) {
  decode(warnings, threads);
}

void DwgFile::discardObjectDataBelow(std::uint64_t offset) {
  if (m_read.empty() || !m_objects.empty()) return;
  using Allocator = decltype(m_read)::allocator_type;
  Allocator::discard(m_read.data(), m_read.capacity(), 0, std::min<std::uint64_t>(offset, m_read.size()));
}

void DwgFile::releaseObjectData() {
  m_file = {};
  decltype(m_read)().swap(m_read);
  std::vector<std::uint8_t>().swap(m_owned);
  std::vector<std::uint8_t>().swap(m_objects);
  m_map = DwgObjectMap();
}

void DwgFile::decode(DwgWarnings& warnings, unsigned threads) {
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
  m_map = dwgReadObjectMap(m_file, *m_header.locator(2), m_file.size(), warnings, threads);
  if (m_map.order.empty()) throw OdError(eDwgNeedsRecovery, "DWG object map is empty");
}

void DwgFile::decodePaged(DwgWarnings& warnings, unsigned threads) {
  // 2007 files code their pages differently; the sections inside are the same.
  std::unique_ptr<DwgContainer> paged;
  if (m_header.version == DwgVersion::kR2007)
    paged = std::make_unique<DwgR2007Container>(m_file, warnings);
  else
    paged = std::make_unique<DwgR2004Container>(m_file, warnings);
  const DwgContainer& container = *paged;
  const DwgVersion v = m_header.version;
  std::vector<std::uint8_t> bytes;
  if (!container.section("AcDb:Header", bytes, warnings))
    throw OdError(eDwgNeedsRecovery, "DWG header section missing");
  m_vars = dwgReadHeaderVars(dwgPagedSection(bytes, m_header, kDwgHeaderSentinel, "header variables", warnings), v,
                             warnings);
  if (container.section("AcDb:Classes", bytes, warnings))
    m_classes = dwgReadClasses(dwgPagedSection(bytes, m_header, kDwgClassesSentinel, "classes", warnings), v, warnings);
  if (!container.section("AcDb:AcDbObjects", m_objects, warnings) || m_objects.empty())
    throw OdError(eDwgNeedsRecovery, "DWG objects section missing");
  if (!container.section("AcDb:Handles", bytes, warnings)) throw OdError(eDwgNeedsRecovery, "DWG object map missing");
  DwgSectionLocator whole;
  whole.number = 2;
  whole.size = static_cast<std::uint32_t>(bytes.size());
  m_map = dwgReadObjectMap(bytes, whole, m_objects.size(), warnings, threads);
  if (m_map.order.empty()) throw OdError(eDwgNeedsRecovery, "DWG object map is empty");
}
