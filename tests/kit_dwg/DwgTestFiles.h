#pragma once

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include "kit/base/OdError.h"
#include "kit/base/OdMemoryStream.h"
#include "kit/db/OdDbDatabase.h"
#include "kit/dwg/DwgReader.h"
#include "tests/common/TestPaths.h"

inline std::vector<char> readBytes(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::vector<char>((std::istreambuf_iterator<char>(in)), {});
}

// A read-only stream over bytes of its own, read through getBytes as a file stream is: the reader
// copies what it reads into memory of its own and lets it go while objects decode. Reads past
// `readable` fail as they do once a file has shrunk while it is read.
class CopiedStream : public OdStreamBuf {
public:
  CopiedStream(std::vector<char> bytes, std::uint64_t readable) : m_bytes(std::move(bytes)), m_readable(readable) {}

  bool isEof() override { return m_pos >= m_bytes.size(); }
  std::uint64_t tell() override { return m_pos; }
  std::uint64_t length() override { return m_bytes.size(); }
  void truncate() override { throw OdError(eFileWriteError); }
  std::uint64_t seek(std::int64_t offset, SeekType from) override {
    const std::int64_t base = from == kSeekFromStart     ? 0
                              : from == kSeekFromCurrent ? std::int64_t(m_pos)
                                                         : std::int64_t(m_bytes.size());
    if (base + offset < 0 || std::uint64_t(base + offset) > m_bytes.size()) throw OdError(eFileInternalError);
    return m_pos = std::uint64_t(base + offset);
  }
  std::uint8_t getByte() override {
    std::uint8_t b = 0;
    getBytes(&b, 1);
    return b;
  }
  void getBytes(void* buffer, std::uint32_t count) override {
    if (count > m_bytes.size() - m_pos || m_pos + count > m_readable) throw OdError(eEndOfFile);
    std::memcpy(buffer, m_bytes.data() + m_pos, count);
    m_pos += count;
  }
  void putByte(std::uint8_t) override { throw OdError(eFileWriteError); }
  void putBytes(const void*, std::uint32_t) override { throw OdError(eFileWriteError); }
  void copyDataTo(OdStreamBuf*, std::uint64_t, std::uint64_t) override { throw OdError(eNotImplementedYet); }

private:
  std::vector<char> m_bytes;
  std::uint64_t m_readable;
  std::uint64_t m_pos = 0;
};

inline OdSmartPtr<CopiedStream> copiedStream(std::vector<char> bytes,
                                             std::uint64_t readable = std::numeric_limits<std::uint64_t>::max()) {
  return OdSmartPtr<CopiedStream>::createObject(std::move(bytes), readable);
}

inline OdDbDatabasePtr readDwgBytes(const std::vector<char>& bytes) {
  auto s = OdMemoryStream::createFrom(bytes.data(), bytes.size());
  return odReadDwg(s.get(), nullptr);
}

// The R13, R14 and 2000 drawings among the samples (by their first six bytes); with paged, the
// 2004-2018 drawings too.
inline std::vector<std::filesystem::path> sampleDwgFiles(bool paged = false) {
  std::vector<std::filesystem::path> out;
  for (const auto& e : std::filesystem::recursive_directory_iterator(samplesDir())) {
    if (!e.is_regular_file()) continue;
    std::string ext = e.path().extension().string();
    for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (ext != ".dwg") continue;
    std::ifstream in(e.path(), std::ios::binary);
    char head[6] = {};
    in.read(head, 6);
    const std::string v(head, 6);
    const bool pagedVersion = v == "AC1018" || v == "AC1021" || v == "AC1024" || v == "AC1027" || v == "AC1032";
    if (v == "AC1012" || v == "AC1014" || v == "AC1015" || (paged && pagedVersion)) out.push_back(e.path());
  }
  std::sort(out.begin(), out.end());
  return out;
}
