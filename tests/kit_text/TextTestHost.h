/*
 * Supplies host services for text tests that find fonts, pictures and mapping files in a fresh
 * temporary folder, plus a helper that adds text styles. Tests write files there with put, then
 * the database asks locateFile for them by bare name. setMapping writes a mapping file whose path
 * fontMappingFile then returns. The folder and everything in it are deleted when the host is
 * destroyed.
 */
#pragma once

#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>
#include <cstdint>

#include "kit/db/OdDbDatabase.h"
#include "kit/db/OdDbSymbolTable.h"
#include "kit/services/OdDbHostAppServices.h"

// Host services that find fonts in one folder (as the program's font folder lookup does) and
// name a font mapping file; the folder is removed with the object.
class FolderFontHost : public OdDbHostAppServices {
public:
  FolderFontHost() {
    // The object's address and the process id keep apart the folders of hosts that are alive at
    // the same time, in this or other test processes.
    m_dir =
        std::filesystem::temp_directory_path() /
        ("tessary-text-" + std::to_string(reinterpret_cast<std::uintptr_t>(this)) + "-" + std::to_string(::getpid()));
    std::filesystem::create_directories(m_dir);
  }
  ~FolderFontHost() override {
    std::error_code ec;
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::filesystem::remove_all(m_dir, ec);
  }
  void put(const std::string& name, const std::string& bytes) {
    std::ofstream(m_dir / name, std::ios::binary) << bytes;
  }
  OdString locateFile(const OdString& fileName, OdDbDatabase*, OdDbFindFileHint hint) override {
    std::string name = fileName.toUtf8();
    // Only the last path part is kept, so a Windows path such as C:\pictures\blue.png is looked up
    // as blue.png in the folder.
    auto slash = name.find_last_of("/\\");
    if (slash != std::string::npos) name = name.substr(slash + 1);
    std::string ext = name.size() > 4 ? name.substr(name.size() - 4) : std::string();
    for (char& c : ext) c = char(std::tolower(static_cast<unsigned char>(c)));
    const bool fontHint = hint == kFontFile || hint == kCompiledShapeFile || hint == kTrueTypeFontFile ||
                          hint == kPatternFile || hint == kFontMapFile;
    // For font-like hints, a name without one of these extensions gets .shx: "hand" becomes
    // "hand.shx", while "arial.ttf" stays as it is. A name of four characters or fewer counts as
    // having no extension.
    if (fontHint && ext != ".shx" && ext != ".ttf" && ext != ".ttc" && ext != ".pat" && ext != ".fmp") name += ".shx";
    std::error_code ec;
    if (std::filesystem::is_regular_file(m_dir / name, ec)) return OdString((m_dir / name).string());
    // An empty string tells the caller the file is not in the folder.
    return OdString();
  }
  // This stays empty until setMapping has been called.
  OdString fontMappingFile() override { return m_map; }
  void setMapping(const std::string& text) {
    put("fonts.fmp", text);
    m_map = OdString((m_dir / "fonts.fmp").string());
  }
  const std::filesystem::path& dir() const { return m_dir; }

private:
  std::filesystem::path m_dir;
  OdString m_map;
};

// Adds a text style to the drawing.
inline OdDbObjectId addStyle(OdDbDatabase* db, const char* name, const char* file, const char* bigFont = "",
                             const char* typeface = "") {
  auto rec = OdDbTextStyleTableRecord::createObject();
  rec->name = OdString(name);
  rec->fileName = OdString(file);
  rec->bigFontFileName = OdString(bigFont);
  rec->typeface = OdString(typeface);
  auto* table = dynamic_cast<OdDbTextStyleTable*>(db->object(db->getTextStyleTableId().getHandle()));
  return table->add(rec);
}
