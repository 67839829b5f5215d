/*
 * Shared helpers for the plot style tests: a fixture that loads the services module, saves a table
 * into a memory stream and reads one back, and builds or inflates table files in the layout these
 * tests assume. That layout is a 48-byte text head, a little-endian checksum at bytes 48-51, the
 * uncompressed text size at 52-55, the compressed size at 56-59 and a zlib body from byte 60 on.
 * SetUp must have run before save or loadFrom, since both go through the services it stores.
 */
#pragma once

#include <zlib.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "kit/base/OdMemoryStream.h"
#include "kit/ps/OdPsPlotStyleServices.h"
#include "plotstyle/OdPsPlotStyleServicesImpl.h"
#include "plotstyle/OdPsPlotStyleTableImpl.h"
#include "plotstyle/PsModule.h"

using Bytes = std::vector<std::uint8_t>;

inline const char kCtbHead[] = "PIAFILEVERSION_2.0,CTBVER1,compress\r\npmzlibcodec\x31\xB1\x48\x49";
inline const char kStbHead[] = "PIAFILEVERSION_2.0,STBVER1,compress\r\npmzlibcodec\x20\x2E\x5A\x74";

// The Adler-32 of a table file's compressed body, which real tables carry at bytes 48-51.
inline std::uint32_t bodyChecksum(const Bytes& file) {
  // Anything shorter than 60 bytes has no body, so 0 is returned rather than reading past the end.
  if (file.size() < 60) return 0;
  // zlib's Adler-32, seeded with adler32(0, nullptr, 0), runs over every byte from offset 60 to
  // the end.
  return static_cast<std::uint32_t>(
      adler32(adler32(0, nullptr, 0), file.data() + 60, static_cast<uInt>(file.size() - 60)));
}
inline std::uint32_t storedChecksum(const Bytes& file) {
  // The four bytes are read low byte first, matching how putU32 writes sizes.
  if (file.size() < 52) return 0;
  return std::uint32_t(file[48]) | std::uint32_t(file[49]) << 8 | std::uint32_t(file[50]) << 16 |
         std::uint32_t(file[51]) << 24;
}

// Brings the services module up by name, as the program's callers do.
inline OdPsPlotStyleServicesPtr loadServices() {
  // Registering the static module under its name first lets the load by name find it without a
  // shared library.
  odrxRegisterStaticModule(kPlotStyleServicesModuleName, CreatePlotStyleServicesModule);
  OdPsPlotStyleServicesPtr services = odpsLoadPlotStyleServices();
  // EXPECT rather than ASSERT: a null result is still returned, and the test's later calls through
  // it fail.
  EXPECT_TRUE(services);
  return services;
}

class PlotStyleTest : public ::testing::Test {
protected:
  void SetUp() override { services = loadServices(); }

  static OdSmartPtr<OdPsPlotStyleTableImpl> newTable() { return OdPsPlotStyleTableImpl::createObject(); }

  Bytes save(const OdPsPlotStyleTablePtr& table) {
    auto stream = OdMemoryStream::createNew();
    services->saveTableToStream(stream.get(), table);
    return stream->data();
  }

  OdPsPlotStyleTablePtr loadFrom(const Bytes& bytes) {
    auto stream = OdMemoryStream::createFrom(bytes.data(), bytes.size());
    return services->loadTableFromStream(stream.get());
  }

  // A table file around the given text, the way real files are laid out.
  static Bytes fileFromText(const char* head, std::string_view text) {
    // compressBound gives the worst-case size; the buffer is cut to the real compressed length
    // once compress has set c.
    uLongf c = compressBound(static_cast<uLong>(text.size()));
    Bytes body(c);
    compress(body.data(), &c, reinterpret_cast<const Bytef*>(text.data()), static_cast<uLong>(text.size()));
    body.resize(c);
    // The 52 bytes copied are the 48-byte text head plus the four bytes after it, which land in
    // the checksum slot as written rather than being computed from the body. For a 100-byte text
    // that compresses to 70 bytes, the file is 52 + 4 + 4 + 70 = 130 bytes, holding 100 at offset
    // 52 and 70 at offset 56.
    Bytes file(head, head + 52);
    putU32(file, static_cast<std::uint32_t>(text.size()));
    putU32(file, static_cast<std::uint32_t>(body.size()));
    file.insert(file.end(), body.begin(), body.end());
    return file;
  }

  static void putU32(Bytes& b, std::uint32_t v) {
    // Little-endian: 0x01020304 is appended as 04 03 02 01.
    for (int k = 0; k < 4; ++k) b.push_back(static_cast<std::uint8_t>(v >> (8 * k)));
  }
  static std::uint32_t u32At(const Bytes& b, std::size_t at) {
    return std::uint32_t(b[at]) | std::uint32_t(b[at + 1]) << 8 | std::uint32_t(b[at + 2]) << 16 |
           std::uint32_t(b[at + 3]) << 24;
  }

  // The file's text, inflated independently of the reader.
  static std::string inflatedText(const Bytes& file) {
    // The buffer is sized from the stored uncompressed length at 52, and uncompress reads the
    // stored compressed length from offset 56. The text is then cut to the length uncompress
    // reports.
    std::string text(u32At(file, 52), '\0');
    uLongf m = static_cast<uLongf>(text.size());
    EXPECT_EQ(uncompress(reinterpret_cast<Bytef*>(text.data()), &m, file.data() + 60, u32At(file, 56)), Z_OK);
    text.resize(m);
    return text;
  }

  OdPsPlotStyleServicesPtr services;
};

// The record is copied out through getData, so editing it changes nothing until it goes back
// through setData.
inline PlotStyleRecord dataOf(const OdPsPlotStylePtr& style) {
  PlotStyleRecord r;
  style->getData(r);
  return r;
}
