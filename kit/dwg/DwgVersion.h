#pragma once

// DWG file versions the reader tells apart. Later versions keep their order so that comparisons
// (version >= kR2000) read naturally.
enum class DwgVersion : int {
  kR13 = 1012,   // AC1012
  kR14 = 1014,   // AC1014
  kR2000 = 1015  // AC1015
};

inline bool dwgIsR2000Plus(DwgVersion v) { return static_cast<int>(v) >= static_cast<int>(DwgVersion::kR2000); }
