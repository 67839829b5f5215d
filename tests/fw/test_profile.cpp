/*
 * Checks CProfile, which reads and writes settings by section and key. Each test points it at a
 * file in a fresh temporary folder through SetFileForTesting, and TearDown clears that file again.
 * The tests cover defaults for missing keys, values read back after writing, case-sensitive keys,
 * sections kept apart, the file's group layout, and text that is not a plain number.
 */
#include <QSettings>
#include <QTemporaryDir>

#include "fw/Profile.h"

#include <gtest/gtest.h>

class ProfileTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(m_dir.isValid());
    m_path = m_dir.filePath(QStringLiteral("Tessary.conf"));
    // Set before any read or write, so no test touches settings outside the temporary folder.
    CProfile::SetFileForTesting(m_path);
  }
  void TearDown() override { CProfile::SetFileForTesting(QString()); }
  QTemporaryDir m_dir;
  QString m_path;
};

TEST_F(ProfileTest, MissingValuesGiveTheReadersDefault) {
  EXPECT_EQ(CProfile::GetInt("PrgOption", "VIEWTYPE", 4), 4);
  // The default is what each call passes, not one remembered from an earlier call.
  EXPECT_EQ(CProfile::GetInt("PrgOption", "VIEWTYPE", 2), 2);
  EXPECT_EQ(CProfile::GetString("PrgOption", "CURDIR", "x"), QStringLiteral("x"));
  EXPECT_FALSE(CProfile::Has("PrgOption", "VIEWTYPE"));
}

TEST_F(ProfileTest, WrittenValuesReadBackAndStayInTheirSection) {
  ASSERT_TRUE(CProfile::WriteInt("PrgOption", "VIEWTYPE", 2));
  ASSERT_TRUE(CProfile::WriteString("PrgOption", "CURDIR", QString::fromUtf8("/home/가나")));
  // 0x00FFFFFF is 16777215, which fits in an int, so the cast keeps the value.
  ASSERT_TRUE(CProfile::WriteInt("PrgOption", "BkColor", static_cast<int>(0x00FFFFFFu)));
  ASSERT_TRUE(CProfile::WriteInt("options", "Print/Preview via bitmap device", 0));
  EXPECT_EQ(CProfile::GetInt("PrgOption", "VIEWTYPE", 4), 2);
  EXPECT_EQ(CProfile::GetString("PrgOption", "CURDIR"), QString::fromUtf8("/home/가나"));
  EXPECT_EQ(static_cast<unsigned>(CProfile::GetInt("PrgOption", "BkColor", 0)), 0x00FFFFFFu);
  EXPECT_EQ(CProfile::GetInt("options", "Print/Preview via bitmap device", 1), 0);
  // Keys are case-sensitive and sections separate.
  EXPECT_EQ(CProfile::GetInt("PrgOption", "viewtype", 9), 9);
  EXPECT_EQ(CProfile::GetInt("options", "VIEWTYPE", 9), 9);
  // The file holds the section as a group.
  QSettings raw(m_path, QSettings::IniFormat);
  // Reading the file directly shows that the section is stored as a group prefix ahead of the key.
  EXPECT_EQ(raw.value("PrgOption/VIEWTYPE").toInt(), 2);
}

TEST_F(ProfileTest, UnreadableNumbersGiveTheDefault) {
  {
    // Scoped so that QSettings writes the file when it is destroyed, before CProfile reads it.
    QSettings raw(m_path, QSettings::IniFormat);
    raw.setValue("PrgOption/VIEWTYPE", "three");
    raw.setValue("PrgOption/ImageSizeX", "99999999999999");
    raw.setValue("PrgOption/ImageSizeY", " 70 ");
    raw.setValue("PrgOption/BkColor", "0xFF");
  }
  EXPECT_EQ(CProfile::GetInt("PrgOption", "VIEWTYPE", 4), 4);
  // 99999999999999 is beyond int range, so the default comes back rather than a cut-down number.
  EXPECT_EQ(CProfile::GetInt("PrgOption", "ImageSizeX", 184), 184);
  // Spaces around the digits are tolerated, so " 70 " reads as 70.
  EXPECT_EQ(CProfile::GetInt("PrgOption", "ImageSizeY", 84), 70);
  // "0xFF" is read as hexadecimal, giving 255.
  EXPECT_EQ(CProfile::GetInt("PrgOption", "BkColor", 0), 255);
}
