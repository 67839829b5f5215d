#pragma once

#include <string>

#include "kit/dwg/DwgBitReader.h"

// The ACIS model a DWG region, solid or body carries after its common entity data: up to 2004 a
// run of counted blocks of SAT text whose characters are mirrored (as DXF stores them), from 2007
// the SAT or SAB data as it is, up to its end marker.
struct DwgModelerData {
  std::string model;    // SAT text or SAB bytes; empty when the entity holds none
  std::string problem;  // why a model that is there cannot be read (empty when it can)
};

DwgModelerData dwgReadModelerData(DwgBitReader& data);

// A character of the stored SAT text as it was written.
inline char dwgAcisUnmirror(unsigned char c) {
  if (c == '\t') return ' ';
  return c > 0x20 && c < 0x7F ? char(0x9F - c) : char(c);
}
