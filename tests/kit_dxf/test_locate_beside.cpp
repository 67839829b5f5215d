#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include <unistd.h>

#include "kit/base/OdMemoryStream.h"
#include "kit/db/OdDbDatabase.h"
#include "kit/services/OdDbHostAppServices.h"
#include "tests/common/TestPaths.h"

namespace {

// A memory stream that says which file it came from, as the file streams do.
class NamedStream : public OdMemoryStream {
public:
  explicit NamedStream(OdString name) : m_name(std::move(name)) {}
  OdString fileName() override { return m_name; }

private:
  OdString m_name;
};

TEST(KitLocateFile, FindsFilesBesideTheDrawingByTheirBareName) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / ("tessary-locate-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  std::ofstream(dir / "isocp.shx") << "x";

  std::ifstream in(testDataDir() / "entities_r2018.dxf", std::ios::binary);
  std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  OdSmartPtr<NamedStream> stream(new NamedStream(OdString((dir / "plan.dxf").string())), kOdRxObjAttach);
  stream->putBytes(data.data(), static_cast<std::uint32_t>(data.size()));
  stream->rewind();

  OdDbHostAppServices host;
  OdDbDatabasePtr db = host.readFile(stream.get());
  ASSERT_TRUE(db);
  EXPECT_EQ(db->getFilename(), OdString((dir / "plan.dxf").string()));

  const OdString expected((dir / "isocp.shx").string());
  struct {
    const char* name;
    OdDbFindFileHint hint;
    bool found;
  } cases[] = {
      {"isocp.shx", kFontFile, true},
      {"C:\\Program Files\\CAD\\Fonts\\isocp.shx", kCompiledShapeFile, true},  // the author's folder
      {"/elsewhere/isocp.shx", kCompiledShapeFile, true},
      {"isocp", kCompiledShapeFile, true},  // ".shx" added for shape files
      {"isocp", kDefault, false},
      {"..", kDefault, false},
      {"missing.shx", kFontFile, false},
  };
  for (const auto& c : cases) {
    OdString got = host.locateFile(OdString(c.name), db.get(), c.hint);
    EXPECT_EQ(got, c.found ? expected : OdString()) << c.name;
  }
  // Without a database there is no drawing folder to look in.
  EXPECT_TRUE(host.locateFile(OdString("isocp.shx"), nullptr, kFontFile).isEmpty());
  fs::remove_all(dir);
}

// A picture's relative path belongs to the drawing: it is looked for in the drawing's folder,
// never in the folder the program was started from, where another file of that name may lie.
TEST(KitLocateFile, RelativeNamesMeanTheDrawingsFolderNotTheStartFolder) {
  namespace fs = std::filesystem;
  const fs::path root = fs::temp_directory_path() / ("tessary-relative-" + std::to_string(::getpid()));
  const fs::path drawings = root / "drawings", start = root / "start";
  fs::create_directories(drawings / "img");
  fs::create_directories(start / "img");
  std::ofstream(drawings / "img" / "pic.png") << "the drawing's";
  std::ofstream(start / "img" / "pic.png") << "another";
  std::ofstream(start / "only-here.png") << "another";
  const fs::path before = fs::current_path();
  fs::current_path(start);

  auto db = OdSmartPtr<OdDbDatabase>::createObject();
  db->setFilename(OdString((drawings / "plan.dxf").string()));
  OdDbHostAppServices host;
  const OdString mine((drawings / "img" / "pic.png").string());
  struct {
    const char* name;
    OdString expected;
  } cases[] = {
      {"img/pic.png", mine},
      {"img\\pic.png", mine},  // written on Windows
      {"only-here.png", OdString()},
  };
  for (const auto& c : cases) EXPECT_EQ(host.locateFile(OdString(c.name), db.get(), kDefault), c.expected) << c.name;
  fs::current_path(before);
  fs::remove_all(root);
}

}  // namespace
