/*
 * Parses the fixed head of a DWG file from its bytes in memory. dwgReadFileHeader reads the
 * version stamp and maps it to a DwgVersion, and maps the code page to a Windows one. For R2004
 * and later it stops after those few fields. For R13–R2000 it also reads the section-locator
 * records, checks the header CRC and the trailing sentinel, and requires locators 0 and 2. A bad
 * CRC or sentinel only adds a warning, while a short, unknown or incomplete head raises OdError;
 * locator() looks records up by number afterwards.
 */
#include "kit/dwg/DwgFileHeader.h"
#include "kit/dwg/DwgBytes.h"

#include <algorithm>
#include <cstring>

#include "kit/base/OdError.h"
#include "kit/dwg/DwgCrc.h"
#include "kit/dwg/DwgWarnings.h"

namespace {

// The 16 bytes that must directly follow the CRC after the locator records; a mismatch only warns.
const std::uint8_t kLocatorSentinel[16] = {0x95, 0xA0, 0x4E, 0x28, 0x99, 0x82, 0x1A, 0xE5,
                                           0x5E, 0x41, 0xE0, 0x5F, 0x9D, 0x3A, 0x4D, 0x00};

// Little-endian read at a byte offset with no bounds check here, so each caller checks the file
// length before reading.
std::uint32_t readU32(std::span<const std::uint8_t> f, std::size_t at) { return dwgLe32(&f[at]); }

std::uint16_t readU16(std::span<const std::uint8_t> f, std::size_t at) { return dwgLe16(&f[at]); }

}  // namespace

// Linear search in record order: with duplicate numbers the first record wins, and nullptr means
// no record has that number.
const DwgSectionLocator* DwgFileHeader::locator(int number) const {
  for (const DwgSectionLocator& l : locators)
    if (l.number == number) return &l;
  return nullptr;
}

// Maps the file's code page numbers 1–42 and 44 to Windows code pages, e.g. 30 gives 1252. Some
// numbers share a result (22 and 38 both give 932), and 43 or any unlisted number gives 0.
int dwgWindowsCodePage(int dwgCodePage) {
  switch (dwgCodePage) {
    case 1: return 20127;
    case 2: return 28591;
    case 3: return 28592;
    case 4: return 28593;
    case 5: return 28594;
    case 6: return 28595;
    case 7: return 28596;
    case 8: return 28597;
    case 9: return 28598;
    case 10: return 28599;
    case 11: return 437;
    case 12: return 850;
    case 13: return 852;
    case 14: return 855;
    case 15: return 857;
    case 16: return 860;
    case 17: return 861;
    case 18: return 863;
    case 19: return 864;
    case 20: return 865;
    case 21: return 869;
    case 22: return 932;
    case 23: return 10000;
    case 24: return 950;
    case 25: return 949;
    case 26: return 1361;
    case 27: return 866;
    case 28: return 1250;
    case 29: return 1251;
    case 30: return 1252;
    case 31: return 936;
    case 32: return 1253;
    case 33: return 1254;
    case 34: return 1255;
    case 35: return 1256;
    case 36: return 1257;
    case 37: return 874;
    case 38: return 932;
    case 39: return 936;
    case 40: return 949;
    case 41: return 950;
    case 42: return 1361;
    case 44: return 1258;
    default: return 0;
  }
}

DwgFileHeader dwgReadFileHeader(std::span<const std::uint8_t> file, DwgWarnings& warnings) {
  DwgFileHeader h;
  if (file.size() < 6) throw OdError(eEndOfFile, "DWG file shorter than its version");
  // The stamp is taken as the first six bytes, then cut at the first byte outside the printable
  // range ' '..'~'.
  h.versionText.assign(reinterpret_cast<const char*>(file.data()), 6);
  // Early stamps are shorter ("AC1.2"): the text ends at the first byte that is not printable.
  const auto end = std::find_if(h.versionText.begin(), h.versionText.end(), [](char c) { return c < ' ' || c > '~'; });
  h.versionText.erase(end, h.versionText.end());
  // Only the "AC"/"MC" prefix is checked here: a DWG stamp missing from the list below, such as
  // "AC1009", raises eUnsupportedFileFormat instead of eBadDwgHeader.
  if (h.versionText.compare(0, 2, "AC") != 0 && h.versionText.compare(0, 2, "MC") != 0)
    throw OdError(eBadDwgHeader, "not a DWG file");
  if (h.versionText == "AC1012" || h.versionText == "AC1013")
    h.version = DwgVersion::kR13;
  else if (h.versionText == "AC1014")
    h.version = DwgVersion::kR14;
  else if (h.versionText == "AC1015" || h.versionText == "AC1016")
    h.version = DwgVersion::kR2000;
  else if (h.versionText == "AC1018")
    h.version = DwgVersion::kR2004;
  else if (h.versionText == "AC1021")
    h.version = DwgVersion::kR2007;
  else if (h.versionText == "AC1024")
    h.version = DwgVersion::kR2010;
  else if (h.versionText == "AC1027")
    h.version = DwgVersion::kR2013;
  else if (h.versionText == "AC1032")
    h.version = DwgVersion::kR2018;
  else
    throw OdError(eUnsupportedFileFormat, OdString("DWG version " + h.versionText + " is not supported"));

  // A paged file needs at least 0x100 bytes even though only offsets up to 0x14 are read here.
  if (dwgIsR2004Plus(h.version)) {
    // The paged container: the rest of the head is read by the container of the version.
    if (file.size() < 0x100) throw OdError(eEndOfFile, "DWG file header truncated");
    h.maintenanceVersion = file[0x0B];
    h.previewSeeker = readU32(file, 0x0D);
    h.dwgCodePage = readU16(file, 0x13);
    h.windowsCodePage = dwgWindowsCodePage(h.dwgCodePage);
    return h;
  }

  // The 32-bit locator count lies at 0x15 and the records start at 0x19, so the three reads below
  // need exactly these 0x19 bytes.
  constexpr std::size_t kRecordsAt = 0x19;
  if (file.size() < kRecordsAt) throw OdError(eEndOfFile, "DWG file header truncated");
  h.maintenanceVersion = file[0x0B];
  h.previewSeeker = readU32(file, 0x0D);
  h.dwgCodePage = readU16(file, 0x13);
  h.windowsCodePage = dwgWindowsCodePage(h.dwgCodePage);
  const std::uint32_t count = readU32(file, 0x15);
  // Capping the count keeps crcAt small before it is used to check the length.
  if (count > 64) throw OdError(eBadDwgHeader, "impossible count of section locators");
  // Each record is 9 bytes (number byte, 32-bit seeker, 32-bit size); e.g. count 3 puts the CRC at
  // 0x19+27=0x34 and needs 0x34+2+16=0x46 bytes.
  const std::size_t crcAt = kRecordsAt + static_cast<std::size_t>(count) * 9;
  if (file.size() < crcAt + 2 + 16) throw OdError(eEndOfFile, "DWG file header truncated");
  for (std::uint32_t i = 0; i < count; ++i) {
    const std::size_t at = kRecordsAt + i * 9;
    DwgSectionLocator l;
    l.number = file[at];
    l.seeker = readU32(file, at + 1);
    l.size = readU32(file, at + 5);
    h.locators.push_back(l);
  }
  // Files in the wild carry either the plain seeded CRC or the zero-seeded one XORed with a
  // constant chosen by the record count; either is accepted.
  const std::uint16_t stored = readU16(file, crcAt);
  const std::uint16_t seeded = dwgCrc8(kDwgCrcSeed, file.data(), crcAt);
  std::uint16_t zeroSeeded = dwgCrc8(0, file.data(), crcAt);
  // Only counts 3 to 6 have an XOR constant; for any other count the zero-seeded CRC is compared
  // unchanged.
  switch (count) {
    case 3: zeroSeeded ^= 0xA598; break;
    case 4: zeroSeeded ^= 0x8101; break;
    case 5: zeroSeeded ^= 0x3CC4; break;
    case 6: zeroSeeded ^= 0x8461; break;
    default: break;
  }
  if (stored != seeded && stored != zeroSeeded) warnings.warn("DWG: file header CRC does not match");
  if (std::memcmp(file.data() + crcAt + 2, kLocatorSentinel, 16) != 0)
    warnings.warn("DWG: file header sentinel does not match");
  // Locators 0 and 2 are required even when the CRC and sentinel checks have only warned.
  if (!h.locator(0) || !h.locator(2)) throw OdError(eBadDwgHeader, "DWG file header lacks its sections");
  return h;
}
