#pragma once

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

// Public sample drawings beside the project; tests that need them skip when they are absent.
inline std::filesystem::path samplesDir() { return std::filesystem::path(TESSARY_SAMPLES_DIR); }
inline std::filesystem::path testDataDir() { return std::filesystem::path(TESSARY_TEST_DATA_DIR); }

#define SKIP_WITHOUT_SAMPLES()                                              \
  do {                                                                      \
    if (!std::filesystem::is_directory(samplesDir()))                       \
      GTEST_SKIP() << "sample folder not found: " << samplesDir().string(); \
  } while (0)
