/*
 * Reads the drawing's classes section into a table that maps object type numbers of 500 and more
 * to their class records. Files before R2004 hold bare records, which are read until too few bits
 * remain for another. From R2004 on, a short head gives the highest class number, and the count
 * follows from it. From R2007 on, the section also starts with its size in bits and keeps its
 * strings in a separate stream at the end. Damage stops the read with a warning, and the classes
 * read before it are kept.
 */
#include "kit/dwg/DwgClasses.h"

#include "kit/base/OdError.h"
#include "kit/dwg/DwgBitReader.h"
#include "kit/dwg/DwgWarnings.h"

const std::uint8_t kDwgClassesSentinel[16] = {0x8D, 0xA1, 0xC4, 0xB8, 0xC4, 0xA9, 0xF8, 0xC5,
                                              0xC0, 0xDC, 0xF4, 0x5F, 0xE7, 0xCF, 0xB6, 0x8A};
const std::uint8_t kDwgClassesEndSentinel[16] = {0x72, 0x5E, 0x3B, 0x47, 0x3B, 0x56, 0x07, 0x3A,
                                                 0x3F, 0x23, 0x0B, 0xA0, 0x18, 0x30, 0x49, 0x75};

// The class whose number matches comes first. Failing that, the type is taken as a position
// counted from 500: type 502 with no class numbered 502 gives the third class, if there are three.
const DwgClass* DwgClassTable::forType(int type) const {
  for (const DwgClass& c : classes)
    if (c.number == type) return &c;
  const int index = type - 500;
  if (index >= 0 && static_cast<std::size_t>(index) < classes.size()) return &classes[static_cast<std::size_t>(index)];
  return nullptr;
}

namespace {

DwgClass readClass(DwgBitReader& r) {
  DwgClass c;
  c.number = r.BS();
  c.proxyFlags = r.BS();
  c.appName = r.TV();
  c.cppName = r.TV();
  c.dxfName = r.TV();
  c.wasZombie = r.B();
  c.isEntity = (r.BS() == 0x1F2);
  // These five values are read only to move past them.
  if (dwgIsR2004Plus(r.version())) {
    // Objects of the class in the drawing, version, maintenance version and two unknowns: all
    // bitlongs in the files (the version numbers too).
    for (int i = 0; i < 5; ++i) r.BL();
  }
  return c;
}

}  // namespace

DwgClassTable dwgReadClasses(const DwgSectionData& section, DwgVersion version, DwgWarnings& warnings) {
  DwgClassTable table;
  DwgBitReader r(section.data, section.size, version);
  try {
    if (!dwgIsR2004Plus(version)) {
      // The smallest record is well over 40 bits; a shorter rest is the padding to the byte.
      while (r.bitsLeft() > 40) {
        table.classes.push_back(readClass(r));
        if (table.classes.size() > 65536) throw OdError(eDwgObjectImproperlyRead, "impossible class count");
      }
      return table;
    }
    // Before R2007 the head and records follow straight on from r; the copy keeps that position.
    DwgBitReader data = r;
    if (dwgIsR2007Plus(version)) {
      // The size is in bits: for a 100-byte section it may be at most 800, and never less than the
      // bits already read.
      const std::uint64_t end = static_cast<std::uint32_t>(r.RL());
      if (end > static_cast<std::uint64_t>(section.size) * 8 || end < r.bitPos())
        throw OdError(eDwgObjectImproperlyRead, "classes size outside the section");
      std::uint64_t strStart = 0, strEnd = 0, dataEnd = end - 1;
      std::shared_ptr<DwgBitReader> strings;
      // With a string stream, the data ends where the strings begin; without one, it ends one bit
      // short of the stated size.
      if (dwgLocateStringStream(section.data, section.size, 0, end, strStart, strEnd)) {
        strings = std::make_shared<DwgBitReader>(section.data, section.size, strStart, strEnd, version);
        dataEnd = strStart;
      }
      data = DwgBitReader(section.data, section.size, r.bitPos(), dataEnd, version);
      data.setStringStream(strings);
    }
    const int maxNumber = data.BS();
    data.RC();
    data.RC();
    data.B();
    // Classes are numbered from 500, so a highest number of 505 means 6 records.
    const int count = maxNumber - 499;
    if (count < 0 || count > 65536) throw OdError(eDwgObjectImproperlyRead, "impossible class count");
    for (int i = 0; i < count; ++i) table.classes.push_back(readClass(data));
  } catch (const OdError&) {
    warnings.warn("DWG: classes section damaged; later classes were skipped");
  }
  return table;
}
