#pragma once

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "kit/base/OdMemoryStream.h"
#include "kit/db/OdDbDatabase.h"
#include "kit/dwg/DwgReader.h"
#include "tests/common/TestPaths.h"

inline std::vector<char> readBytes(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::vector<char>((std::istreambuf_iterator<char>(in)), {});
}

inline OdDbDatabasePtr readDwgBytes(const std::vector<char>& bytes) {
  auto s = OdMemoryStream::createFrom(bytes.data(), bytes.size());
  return odReadDwg(s.get(), nullptr);
}

// The R13, R14 and 2000 drawings among the samples (by their first six bytes); with paged, the
// 2004-2018 drawings too.
inline std::vector<std::filesystem::path> sampleDwgFiles(bool paged = false) {
  std::vector<std::filesystem::path> out;
  for (const auto& e : std::filesystem::recursive_directory_iterator(samplesDir())) {
    if (!e.is_regular_file()) continue;
    std::string ext = e.path().extension().string();
    for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (ext != ".dwg") continue;
    std::ifstream in(e.path(), std::ios::binary);
    char head[6] = {};
    in.read(head, 6);
    const std::string v(head, 6);
    const bool pagedVersion = v == "AC1018" || v == "AC1021" || v == "AC1024" || v == "AC1027" || v == "AC1032";
    if (v == "AC1012" || v == "AC1014" || v == "AC1015" || (paged && pagedVersion)) out.push_back(e.path());
  }
  std::sort(out.begin(), out.end());
  return out;
}
