#include "kit/dwg/DwgClasses.h"

#include "kit/base/OdError.h"
#include "kit/dwg/DwgBitReader.h"
#include "kit/dwg/DwgWarnings.h"

const std::uint8_t kDwgClassesSentinel[16] = {0x8D, 0xA1, 0xC4, 0xB8, 0xC4, 0xA9, 0xF8, 0xC5,
                                              0xC0, 0xDC, 0xF4, 0x5F, 0xE7, 0xCF, 0xB6, 0x8A};
const std::uint8_t kDwgClassesEndSentinel[16] = {0x72, 0x5E, 0x3B, 0x47, 0x3B, 0x56, 0x07, 0x3A,
                                                 0x3F, 0x23, 0x0B, 0xA0, 0x18, 0x30, 0x49, 0x75};

const DwgClass* DwgClassTable::forType(int type) const {
  for (const DwgClass& c : classes)
    if (c.number == type) return &c;
  const int index = type - 500;
  if (index >= 0 && static_cast<std::size_t>(index) < classes.size()) return &classes[static_cast<std::size_t>(index)];
  return nullptr;
}

DwgClassTable dwgReadClasses(const DwgSectionData& section, DwgVersion version, DwgWarnings& warnings) {
  DwgClassTable table;
  DwgBitReader r(section.data, section.size, version);
  // The smallest record is well over 40 bits; a shorter rest is the padding to the byte.
  try {
    while (r.bitsLeft() > 40) {
      DwgClass c;
      c.number = r.BS();
      c.proxyFlags = r.BS();
      c.appName = r.TV();
      c.cppName = r.TV();
      c.dxfName = r.TV();
      c.wasZombie = r.B();
      c.isEntity = (r.BS() == 0x1F2);
      table.classes.push_back(std::move(c));
      if (table.classes.size() > 65536) throw OdError(eDwgObjectImproperlyRead, "impossible class count");
    }
  } catch (const OdError&) {
    warnings.warn("DWG: classes section damaged; later classes were skipped");
  }
  return table;
}
