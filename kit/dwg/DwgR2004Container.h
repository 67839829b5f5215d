#pragma once

#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <vector>

#include "kit/dwg/DwgContainer.h"

// The paged container of R2004 and later files except 2007: an encrypted header at 0x80, a page
// map and a section map (system pages), and data pages with encrypted headers holding compressed
// parts of each named section.
class DwgR2004Container : public DwgContainer {
public:
  // Largest section or system page the reader assembles.
  static constexpr std::uint64_t kMaxSectionSize = 256ull << 20;

  struct Page {
    std::uint32_t number = 0;       // index into the page map
    std::uint32_t dataSize = 0;     // compressed size
    std::uint64_t startOffset = 0;  // in the assembled section
  };
  struct Section {
    std::string name;
    std::uint64_t size = 0;
    std::uint32_t maxPageSize = 0;
    bool compressed = true;
    std::uint32_t encrypted = 0;
    std::vector<Page> pages;
  };

  // Reads the header, page map and section map. Raises OdError: eBadDwgHeader when the header
  // is not an R2004-format one, eEndOfFile when a map lies outside the file,
  // eDwgObjectImproperlyRead for damaged maps. Checksum mismatches are warnings.
  DwgR2004Container(std::span<const std::uint8_t> file, DwgWarnings& warnings);

  bool section(const std::string& name, DwgSectionBytes& out, DwgWarnings& warnings) const override;

  const std::vector<Section>& sections() const { return m_sections; }

private:
  std::vector<std::uint8_t> readSystemPage(std::uint64_t address, std::uint32_t type, const char* what,
                                           DwgWarnings& warnings) const;
  void readPageMap(const std::vector<std::uint8_t>& data);
  void readSectionMap(const std::vector<std::uint8_t>& data);

  std::span<const std::uint8_t> m_file;
  std::map<std::uint32_t, std::uint64_t> m_pageAddress;  // page number -> file offset
  std::vector<Section> m_sections;
};

// The 0x6C header bytes at 0x80 decrypted (XOR with the format's fixed pseudo-random sequence).
void dwgDecryptR2004Header(const std::uint8_t* in, std::uint8_t* out, std::size_t size);
