#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "kit/dwg/DwgSections.h"
#include "kit/dwg/DwgVersion.h"

// A class of the drawing: objects whose type number is 500 or more name one of these.
struct DwgClass {
  int number = 0;
  int proxyFlags = 0;
  std::string appName;
  std::string cppName;
  std::string dxfName;
  bool wasZombie = false;
  bool isEntity = false;  // item class id 0x1F2
};

struct DwgClassTable {
  std::vector<DwgClass> classes;
  // The class of an object type (>= 500); null when the drawing defines none.
  const DwgClass* forType(int type) const;
};

DwgClassTable dwgReadClasses(const DwgSectionData& section, DwgVersion version, DwgWarnings& warnings);

extern const std::uint8_t kDwgClassesSentinel[16];
extern const std::uint8_t kDwgClassesEndSentinel[16];
