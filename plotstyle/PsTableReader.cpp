#include "plotstyle/PsTableReader.h"

#include <zlib.h>

#include <cstring>
#include <vector>

#include "plotstyle/PsFileFormat.h"

namespace {

// A zlib stream never inflates to more than about 1032 times its size.
constexpr std::uint64_t kMaxInflateRatio = 1032;

std::uint32_t readU32(const std::uint8_t* b) {
  return std::uint32_t(b[0]) | std::uint32_t(b[1]) << 8 | std::uint32_t(b[2]) << 16 | std::uint32_t(b[3]) << 24;
}

}  // namespace

bool inflatePlotStyleText(const std::uint8_t* data, std::uint32_t c, std::uint32_t m, std::string& text) {
  text.assign(m, '\0');
  z_stream zs{};
  if (inflateInit(&zs) != Z_OK) return false;
  zs.next_in = const_cast<Bytef*>(data);
  zs.avail_in = c;
  zs.next_out = reinterpret_cast<Bytef*>(text.data());
  zs.avail_out = m;
  bool ok = true;
  for (;;) {
    int ret = inflate(&zs, Z_NO_FLUSH);
    if (ret == Z_STREAM_END) break;
    if (ret != Z_OK) {
      ok = false;
      break;
    }
    if (zs.avail_out == 0 || zs.avail_in == 0) break;
  }
  const std::size_t produced = m - zs.avail_out;
  if (inflateEnd(&zs) != Z_OK) ok = false;
  if (!ok) return false;
  text.resize(produced);
  return true;
}

OdPsPlotStyleTableImplPtr readPlotStyleTable(OdStreamBuf* stream) {
  if (!stream) return OdPsPlotStyleTableImplPtr();
  // Lengths come from the file: check them against the stream before allocating anything.
  const std::uint64_t fileLength = stream->length();
  if (fileLength < kPsHeadSize) return OdPsPlotStyleTableImplPtr();
  // The head text tells a converted named-style table from the others; the kinds of the rest
  // come from their text.
  stream->seek(0, OdStreamBuf::kSeekFromStart);
  char head[kPsHeadTextSize];
  stream->getBytes(head, sizeof head);
  const bool conversionTable = std::memcmp(head, kPsTtbHead, kPsHeadTextSize) == 0;
  std::uint8_t lengths[8];
  stream->seek(kPsTextLengthOffset, OdStreamBuf::kSeekFromStart);
  stream->getBytes(lengths, sizeof lengths);
  const std::uint32_t m = readU32(lengths);
  const std::uint32_t c = readU32(lengths + 4);
  if (m == 0 || c == 0) return OdPsPlotStyleTableImplPtr();
  if (c > fileLength - kPsHeadSize) return OdPsPlotStyleTableImplPtr();
  if (m > kPsMaxTextLength || m > std::uint64_t(c) * kMaxInflateRatio + 64) return OdPsPlotStyleTableImplPtr();

  std::vector<std::uint8_t> body(c);
  stream->getBytes(body.data(), c);
  std::string text;
  if (!inflatePlotStyleText(body.data(), c, m, text)) return OdPsPlotStyleTableImplPtr();

  auto table = OdPsPlotStyleTableImpl::createObject();
  parsePlotStyleText(text, *table, conversionTable);
  return table;
}
