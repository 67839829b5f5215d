#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <locale>
#include <string>

#include <unistd.h>

#include "util/EngineeringUnits.h"
#include "util/NumberText.h"
#include "util/Station.h"

namespace {

// A C++ global locale whose decimal mark is a comma.
struct CommaPunct : std::numpunct<char> {
  char do_decimal_point() const override { return ','; }
  char do_thousands_sep() const override { return '.'; }
  std::string do_grouping() const override { return "\3"; }
};

// Makes a German C locale current: the installed one, or one built with localedef into a
// temporary folder (no root needed; built beside it and renamed into place, so that runs at the
// same time never see half a locale). Returns false when neither is possible.
bool UseGermanCLocale() {
  if (std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr) return true;
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / "tessary-util-locale";
  setenv("LOCPATH", dir.c_str(), 1);
  // The C library remembers a failed lookup, so ask only once the locale is in place.
  std::error_code ec;
  if (fs::exists(dir / "de_DE.UTF-8" / "LC_NUMERIC", ec)) return std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;

  const fs::path building = dir.string() + "." + std::to_string(getpid());
  fs::remove_all(building, ec);
  fs::create_directories(building, ec);
  const std::string cmd = "localedef -i de_DE -f UTF-8 '" + (building / "de_DE.UTF-8").string() + "' >/dev/null 2>&1";
  if (std::system(cmd.c_str()) == 0) {
    fs::remove_all(dir, ec);  // an unusable leftover
    fs::rename(building, dir, ec);
  }
  fs::remove_all(building, ec);
  return std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;
}

void ExpectPointTexts() {
  EXPECT_EQ(FormatFixed(2.5, 3), "2.500");
  EXPECT_EQ(FormatOneDecimal(-2.25), "-2.3");
  EXPECT_EQ(FormatDecimals(1.26, -1), "1.3");
  EXPECT_EQ(FormatGrouped(1234567), "1.234.567");
  EXPECT_EQ(FormatStation(1234567, 3, true, false), "STA. 1K+234.567");
  EXPECT_EQ(FormatElevation(12.5, true), "EL. 12.5000");
  EXPECT_EQ(FormatPercent(0.125, 1), "12.5");
  EXPECT_DOUBLE_EQ(ConvertUnit(1, "kgf/cm²", "MPa", 10), 0.1);
}

class CommaLocale : public testing::Test {
protected:
  void TearDown() override {
    std::locale::global(std::locale::classic());
    std::setlocale(LC_ALL, "C.UTF-8");
  }
};

TEST_F(CommaLocale, CppGlobalLocaleDoesNotChangeTheTexts) {
  std::locale::global(std::locale(std::locale::classic(), new CommaPunct));
  ExpectPointTexts();
}

TEST_F(CommaLocale, CLocaleDoesNotChangeTheTexts) {
  if (!UseGermanCLocale()) GTEST_SKIP() << "no German locale available";
  ASSERT_EQ(std::string(std::localeconv()->decimal_point), ",");
  ExpectPointTexts();
}

}  // namespace
