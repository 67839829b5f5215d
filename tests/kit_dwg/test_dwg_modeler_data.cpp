// The ACIS model of a DWG region, solid or body, as its object's bits carry it.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "kit/base/OdError.h"
#include "kit/dwg/DwgModelerData.h"

namespace {

// Writes bit codes as a DWG object stores them, most significant bit first.
class ModelerBits {
public:
  ModelerBits& bit(bool b) {
    if (m_bits % 8 == 0) m_bytes.push_back(0);
    if (b) m_bytes.back() |= std::uint8_t(0x80 >> (m_bits % 8));
    ++m_bits;
    return *this;
  }
  ModelerBits& raw(std::uint64_t v, int count) {
    for (int i = count - 1; i >= 0; --i) bit((v >> i) & 1);
    return *this;
  }
  ModelerBits& rc(std::uint8_t c) { return raw(c, 8); }
  ModelerBits& bs(std::int16_t v) { return raw(0, 2).rc(std::uint8_t(v)).rc(std::uint8_t(std::uint16_t(v) >> 8)); }
  ModelerBits& bl(std::int32_t v) {
    raw(0, 2);
    for (int i = 0; i < 4; ++i) rc(std::uint8_t(std::uint32_t(v) >> (8 * i)));
    return *this;
  }
  ModelerBits& bytes(const std::string& s) {
    for (char c : s) rc(std::uint8_t(c));
    return *this;
  }
  const std::vector<std::uint8_t>& data() const { return m_bytes; }

private:
  std::vector<std::uint8_t> m_bytes;
  std::size_t m_bits = 0;
};

// Text as the older form keeps it: every printable character but the space mirrored.
std::string mirroredText(const std::string& s) {
  std::string out = s;
  for (char& c : out)
    if (static_cast<unsigned char>(c) > 0x20 && static_cast<unsigned char>(c) < 0x7F) c = char(0x9F - static_cast<unsigned char>(c));
  return out;
}

const std::string kModelSat =
    "400 0 1 0\n"
    "@7 Tessary @12 ACIS 4.0 NT @24 Mon Dec 14 10:00:00 2026\n"
    "1 9.9999999999999995e-07 1e-10\n"
    "body $-1 $-1 $-1 $-1 #\n"
    "End-of-ACIS-data\n";
// A binary model's head and end marker, with nothing between: enough to be told a model.
const std::string kModelSab = std::string("ACIS BinaryFile") + std::string("\x2c\x55\0\0\0\0\0\0\1\0\0\0\x0c\0\0\0", 16) +
                         "\x07\x01T\x07\x01V\x07\x01" "D" + "\x06" + std::string(8, '\0') + "\x06" + std::string(8, '\0') +
                         "\x06" + std::string(8, '\0') + "\x0e\x03" "End\x0e\x02of\x0e\x04" "ACIS\x0d\x04" "data";

TEST(DwgModelerData, ModelsInEachFormAreTakenAsWritten) {
  struct Case {
    const char* name;
    ModelerBits bits;
    std::string model;  // as it should come out
    bool problem;
  };
  auto head = [](int version) { return ModelerBits().bit(false).bit(false).bs(std::int16_t(version)); };
  // Blocks of mirrored text up to a count of 0; a tab is read as a space.
  ModelerBits blocks = head(1);
  const std::string first = kModelSat.substr(0, 20), rest = kModelSat.substr(20);
  blocks.bl(std::int32_t(first.size())).bytes(mirroredText(first)).bl(std::int32_t(rest.size() + 1)).bytes(mirroredText(rest) + "\t").bl(0);
  // What follows a model of the newer form (the entity's own wireframe data) is not part of it.
  const std::string tail = "\x01\x80\xff wire";
  Case cases[] = {
      {"no model", ModelerBits().bit(true).bit(true), "", false},
      {"blocks of mirrored text", blocks, kModelSat + " ", false},
      {"binary model", head(2).bytes(kModelSab + tail), kModelSab, false},
      {"text model", head(2).bytes(kModelSat + tail), kModelSat.substr(0, kModelSat.size() - 1) + " #\n", false},
      {"text model mirrored", head(2).bytes(mirroredText(kModelSat) + tail), kModelSat.substr(0, kModelSat.size() - 1) + " #\n", false},
      {"a form of no known number", head(3).bytes(kModelSat), "", true},
      {"blocks of no model", head(1).bl(5).bytes("hello").bl(0), "", true},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    DwgBitReader r(c.bits.data().data(), c.bits.data().size());
    const DwgModelerData m = dwgReadModelerData(r);
    if (!c.problem) {
      EXPECT_EQ(m.model, c.model);
    }
    EXPECT_EQ(!m.problem.empty(), c.problem) << m.problem;
  }
}

TEST(DwgModelerData, ABlockLongerThanItsObjectIsDamage) {
  for (std::int32_t size : {1000, -5, 0x7FFFFFFF}) {
    SCOPED_TRACE(size);
    ModelerBits w;
    w.bit(false).bit(false).bs(1).bl(size).bytes("abc");
    DwgBitReader r(w.data().data(), w.data().size());
    EXPECT_THROW(dwgReadModelerData(r), OdError);
  }
}

}  // namespace
