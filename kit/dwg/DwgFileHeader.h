#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "kit/dwg/DwgVersion.h"

class DwgWarnings;

// One section-locator record of the R13-R2000 file header.
struct DwgSectionLocator {
  int number = -1;
  std::uint32_t seeker = 0;
  std::uint32_t size = 0;
};

// The fixed head of a file: version, code page and (R13-R2000) where the sections are.
struct DwgFileHeader {
  DwgVersion version = DwgVersion::kR2000;
  std::string versionText;  // "AC1015"
  int maintenanceVersion = 0;
  std::uint32_t previewSeeker = 0;
  int dwgCodePage = 0;      // the file's code page number (30 = ANSI_1252, 40 = ANSI_949, ...)
  int windowsCodePage = 0;  // the same as a Windows code page, 0 when unknown
  std::vector<DwgSectionLocator> locators;

  const DwgSectionLocator* locator(int number) const;
};

// Reads the file header. Raises OdError: eEndOfFile for a truncated head, eUnsupportedFileFormat
// for DWG versions this reader does not read (before R13), eBadDwgHeader for
// anything that is not a DWG file. CRC and sentinel mismatches become warnings.
DwgFileHeader dwgReadFileHeader(std::span<const std::uint8_t> file, DwgWarnings& warnings);

// Windows code page of the DWG code page number; 0 when unknown.
int dwgWindowsCodePage(int dwgCodePage);
