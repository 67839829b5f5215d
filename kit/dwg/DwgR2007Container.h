#pragma once

#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <vector>

#include "kit/dwg/DwgContainer.h"

// The container of 2007 files: a Reed-Solomon coded header at 0x80, a page map and a section map
// (system pages), and data pages holding compressed, coded parts of each named section.
class DwgR2007Container : public DwgContainer {
public:
  // Largest section or system page the reader assembles.
  static constexpr std::uint64_t kMaxSectionSize = 256ull << 20;

  struct Page {
    std::uint64_t dataOffset = 0;  // in the assembled section
    std::uint64_t id = 0;
    std::uint64_t uncompressedSize = 0;
    std::uint64_t compressedSize = 0;
  };
  struct Section {
    std::string name;
    std::uint64_t size = 0;
    std::uint64_t encrypted = 0;
    std::uint64_t encoding = 0;  // 4: interleaved coding
    std::vector<Page> pages;
  };

  // Reads the header, page map and section map. Raises OdError: eBadDwgHeader when the header
  // cannot be decoded, eEndOfFile when a map lies outside the file, eDwgObjectImproperlyRead for
  // damaged maps.
  DwgR2007Container(std::span<const std::uint8_t> file, DwgWarnings& warnings);

  bool section(const std::string& name, DwgSectionBytes& out, DwgWarnings& warnings) const override;

  const std::vector<Section>& sections() const { return m_sections; }

private:
  struct FilePage {
    std::uint64_t address = 0;  // in the file
    std::uint64_t size = 0;
  };
  std::vector<std::uint8_t> readSystemPage(std::uint64_t address, std::uint64_t compressedSize,
                                           std::uint64_t uncompressedSize, std::uint64_t repeatCount,
                                           const char* what) const;
  void readPageMap(const std::vector<std::uint8_t>& data);
  void readSectionMap(const std::vector<std::uint8_t>& data);
  void readDataPage(const Section& section, const Page& page, DwgSectionBytes& out) const;

  std::span<const std::uint8_t> m_file;
  std::map<std::uint64_t, FilePage> m_pages;  // page id -> where it lies
  std::vector<Section> m_sections;
};

// Undoes the interleaving of Reed-Solomon code words: blocks code words of 255 bytes, byte i of
// word j at raw[i * blocks + j]; out receives the first k bytes of each word, word after word.
void dwgRsDeinterleave(const std::uint8_t* raw, std::size_t blocks, std::size_t k, std::uint8_t* out);
