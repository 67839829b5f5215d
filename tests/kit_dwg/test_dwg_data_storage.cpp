// The data storage of drawings from 2013 on: the models of solids by their entities' handles.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "kit/dwg/DwgDataStorage.h"

namespace {

// Builds a store: segments laid out one after another, each with its 48-byte head.
class StoreWriter {
public:
  static void put32(std::string& s, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) s[at + std::size_t(i)] = char((v >> (8 * i)) & 0xFF);
  }
  static std::string le32(std::uint32_t v) {
    std::string s(4, '\0');
    put32(s, 0, v);
    return s;
  }
  static std::string le64(std::uint64_t v) { return le32(std::uint32_t(v)) + le32(std::uint32_t(v >> 32)); }
  // A segment of the given index and name holding `body` after its head.
  // `align`: where a data segment's records start, in 16 bytes from the segment's start.
  std::uint32_t segment(const std::string& name, const std::string& body, std::uint32_t align = 0) {
    std::string head = std::string("\xac\xd5", 2) + name.substr(0, 6);
    head += le32(std::uint32_t(m_segments.size())) + le32(0) + le32(std::uint32_t(48 + body.size())) + le32(0) +
            le32(1) + le32(0) + le32(0) + le32(align) + std::string(8, '\x55');
    m_segments.push_back(head + body);
    return std::uint32_t(m_segments.size() - 1);
  }
  // The file head, the segments, and the segment index last.
  std::string finish(std::uint32_t dataIndex) {
    std::string out(56, '\0');
    std::string index;
    std::uint64_t at = 56;
    for (const std::string& s : m_segments) {
      index += le64(at) + le32(std::uint32_t(s.size()));
      at += s.size();
    }
    for (const std::string& s : m_segments) out += s;
    const std::uint32_t indexOffset = std::uint32_t(out.size());
    out += std::string("\xac\xd5segidx", 8) + std::string(40, '\0') + index;
    put32(out, 24, indexOffset);
    put32(out, 32, std::uint32_t(m_segments.size()));
    put32(out, 40, dataIndex);
    return out;
  }

private:
  std::vector<std::string> m_segments;
};

const std::string kModelA = "ACIS BinaryFile small model";
const std::string kModelB = "ASM BinaryFile4 paged model in two pages";

std::string store(std::uint32_t damageRecordSize = 0) {
  StoreWriter w;
  using S = StoreWriter;
  w.segment("schidx", "");  // segment 0 stands for "no segment" in the data index
  // Page segments of the large record: total, start, page index and count, page size, bytes.
  const std::string first = kModelB.substr(0, 20), second = kModelB.substr(20);
  const std::uint32_t p1 = w.segment("blob01", S::le64(kModelB.size()) + S::le64(0) + S::le32(0) + S::le32(2) + S::le64(first.size()) + first);
  const std::uint32_t p2 = w.segment("blob01", S::le64(kModelB.size()) + S::le64(20) + S::le32(1) + S::le32(2) + S::le64(second.size()) + second);
  // The data segment: two record heads (size, word, handle, offset after the heads), then the
  // records: a size and its bytes, or the reference to the pages.
  const std::string blobRef = S::le64(kModelB.size()) + S::le32(2) + S::le32(48) + S::le32(20) + S::le32(std::uint32_t(second.size())) +
                              S::le32(0) + S::le32(0) + S::le32(p1) + S::le32(std::uint32_t(first.size())) + S::le32(p2) +
                              S::le32(std::uint32_t(second.size()));
  const std::string recA = S::le32(damageRecordSize ? damageRecordSize : std::uint32_t(kModelA.size())) + kModelA;
  const std::string heads = S::le32(std::uint32_t(recA.size())) + S::le32(1) + S::le64(0xD65) + S::le32(0) +
                            S::le32(std::uint32_t(blobRef.size() + 4)) + S::le32(1) + S::le64(0x2A0) +
                            S::le32(std::uint32_t(recA.size()));
  // The heads are padded: the records start 96 bytes into the segment.
  const std::uint32_t data = w.segment("_data_", heads + std::string(8, '\x70') + recA + S::le32(0xbb106bb1) + blobRef, 6);
  // The data index: a stub, then each record's segment, its head's offset after the segment's
  // head, and its schema.
  const std::string index = S::le32(3) + S::le32(0) + S::le32(0) + S::le32(0) + S::le32(0) + S::le32(data) + S::le32(0) +
                            S::le32(0) + S::le32(data) + S::le32(20) + S::le32(0);
  const std::uint32_t dataIndex = w.segment("datidx", index);
  return w.finish(dataIndex);
}

TEST(DwgDataStorage, ModelsAreFoundByTheirEntitiesHandles) {
  const std::string bytes = store();
  DwgDataStorage s;
  EXPECT_TRUE(s.read(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
  ASSERT_TRUE(s.model(0xD65));
  EXPECT_EQ(*s.model(0xD65), kModelA);
  ASSERT_TRUE(s.model(0x2A0));
  EXPECT_EQ(*s.model(0x2A0), kModelB);  // its pages joined
  EXPECT_FALSE(s.model(0x2A1));
}

TEST(DwgDataStorage, DamageCostsOnlyWhatItTouches) {
  const std::string whole = store();
  struct Case {
    const char* name;
    std::string bytes;
    bool a, b;  // which models are still found
  } cases[] = {
      {"cut in the file head", whole.substr(0, 30), false, false},
      {"cut before the segment index", whole.substr(0, whole.size() - 60), false, false},
      {"a record longer than its segment", store(0x7FFFFFF0), false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DwgDataStorage s;
    EXPECT_FALSE(s.read(reinterpret_cast<const std::uint8_t*>(c.bytes.data()), c.bytes.size()));
    EXPECT_EQ(s.model(0xD65) != nullptr, c.a);
    EXPECT_EQ(s.model(0x2A0) != nullptr, c.b);
  }
}

}  // namespace
