#include <QTemporaryDir>
#include <set>
#include <string>

#include "app/MainFrameFilters.h"
#include "fw/Profile.h"

#include <gtest/gtest.h>

namespace {

class FileTypeFiltersTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(m_dir.isValid());
    CProfile::SetFileForTesting(m_dir.filePath("Tessary.conf"));
  }
  void TearDown() override { CProfile::SetFileForTesting(QString()); }

  // The keys whose types are listed, from the query side.
  static std::set<std::string> Listed(const FileTypeFilters& f) {
    std::set<std::string> keys;
    int count = 0;
    const FileTypeEntry* files = FrameFileTypes(&count);
    for (int i = 0; i < count; ++i)
      if (FileTypeQuery(f.fileTypes, files[i].queryIndex, false)) keys.insert(files[i].key);
    const FileTypeEntry* media = FrameMediaTypes(&count);
    for (int i = 0; i < count; ++i)
      if (FileTypeQuery(f.mediaTypes, media[i].queryIndex, true)) keys.insert(media[i].key);
    return keys;
  }
  QTemporaryDir m_dir;
};

}  // namespace

TEST_F(FileTypeFiltersTest, AnEmptySettingsFileGivesTheFramesDefaults) {
  const FileTypeFilters f = ReadFrameFileTypeFilters();
  const std::set<std::string> expected{"DIR", "DWG", "DWF",  "JPG", "GIF", "BMP", "TIF", "TIFF", "JPEG",
                                       "PNG", "MNG", "JNG",  "TGA", "PCX", "DIB", "WMF", "EMF",  "PSD",
                                       "3DS", "ASF", "MPEG", "MOV", "WMV", "MP3", "WAV"};
  EXPECT_EQ(Listed(f), expected);
  // Bit 0 is never set; nor is anything for query index 3, an index past the table, or ICO.
  EXPECT_EQ(f.fileTypes & 1u, 0u);
  EXPECT_EQ(f.mediaTypes & 1u, 0u);
  EXPECT_EQ(FileTypeQuery(0xFFFFFFFFu, 3, false), 0u);
  EXPECT_EQ(FileTypeQuery(0xFFFFFFFFu, 22, false), 0u);
  EXPECT_EQ(FileTypeQuery(0xFFFFFFFFu, 8, true), 0u);
  EXPECT_NE(FileTypeQuery(0xFFFFFFFFu, 7, true), 0u);
  // The bits follow the table: DWG is bit 2, DIR (query 7) bit 8, 3DS bit 21.
  EXPECT_EQ(f.fileTypes & (1u << 2), 1u << 2);
  EXPECT_EQ(FileTypeQuery(1u << 8, 7, false), 1u << 8);
  EXPECT_EQ(FileTypeQuery(1u << 21, 21, false), 1u << 21);
}

TEST_F(FileTypeFiltersTest, StoredSwitchesOverrideTheDefaults) {
  struct Case {
    std::vector<std::pair<const char*, int>> stored;
    std::set<std::string> on;
    std::set<std::string> off;
  };
  const Case cases[] = {
      {{{"ALL", 1}}, {"ALL", "DWG"}, {"DXF", "AVI"}},
      {{{"DXF", 1}, {"DWG", 0}, {"AVI", 7}}, {"DXF", "AVI"}, {"DWG"}},
      // JNG has its own key, which only the frame reads: switching MNG off leaves it on.
      {{{"MNG", 0}}, {"JNG"}, {"MNG"}},
      {{{"JNG", 0}}, {"MNG"}, {"JNG"}},
      // ICO is not the frame's key.
      {{{"ICO", 1}, {"ALL", 0}}, {"DWG"}, {"ALL", "ICO"}},
  };
  for (const Case& c : cases) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    CProfile::SetFileForTesting(dir.filePath("Tessary.conf"));
    for (const auto& [key, value] : c.stored) CProfile::WriteInt("PrgOption", key, value);
    const std::set<std::string> listed = Listed(ReadFrameFileTypeFilters());
    for (const std::string& key : c.on) EXPECT_TRUE(listed.count(key)) << key;
    for (const std::string& key : c.off) EXPECT_FALSE(listed.count(key)) << key;
  }
}
