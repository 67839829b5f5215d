#pragma once

// DWG file versions the reader tells apart. Later versions keep their order so that comparisons
// (version >= kR2000) read naturally.
enum class DwgVersion : int {
  kR13 = 1012,    // AC1012
  kR14 = 1014,    // AC1014
  kR2000 = 1015,  // AC1015
  kR2004 = 1018,  // AC1018
  kR2007 = 1021,  // AC1021
  kR2010 = 1024,  // AC1024
  kR2013 = 1027,  // AC1027
  kR2018 = 1032   // AC1032
};

inline bool dwgIsR2000Plus(DwgVersion v) { return static_cast<int>(v) >= static_cast<int>(DwgVersion::kR2000); }
inline bool dwgIsR2004Plus(DwgVersion v) { return static_cast<int>(v) >= static_cast<int>(DwgVersion::kR2004); }
inline bool dwgIsR2007Plus(DwgVersion v) { return static_cast<int>(v) >= static_cast<int>(DwgVersion::kR2007); }
inline bool dwgIsR2010Plus(DwgVersion v) { return static_cast<int>(v) >= static_cast<int>(DwgVersion::kR2010); }
inline bool dwgIsR2013Plus(DwgVersion v) { return static_cast<int>(v) >= static_cast<int>(DwgVersion::kR2013); }
inline bool dwgIsR2018Plus(DwgVersion v) { return static_cast<int>(v) >= static_cast<int>(DwgVersion::kR2018); }
