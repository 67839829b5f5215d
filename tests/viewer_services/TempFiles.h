/*
 * A temporary folder that QTemporaryDir removes with its contents when the struct goes, with
 * helpers that turn names inside it into paths or kit strings and write or read whole files as raw
 * bytes; write also makes any missing subfolders, so names like "a/b" work.
 */
#pragma once

#include <filesystem>
#include <fstream>
#include <string>

#include <QTemporaryDir>

#include "kit/base/OdString.h"

// A temporary folder with small helpers to make and read files in it.
struct TempFolder {
  QTemporaryDir dir;
  std::filesystem::path root() const { return std::filesystem::path(dir.path().toStdString()); }
  std::filesystem::path path(const std::string& name) const { return root() / name; }
  OdString name(const std::string& n) const { return OdString(path(n).string()); }

  std::filesystem::path write(const std::string& name, const std::string& bytes) const {
    const auto p = path(name);
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << bytes;
    return p;
  }
  std::string read(const std::string& name) const {
    std::ifstream in(path(name), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
};
