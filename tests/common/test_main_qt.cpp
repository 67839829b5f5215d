#include <gtest/gtest.h>

#include <QApplication>
#include <clocale>
#include <cstdlib>

int main(int argc, char** argv) {
  // Without a display the tests run on the offscreen platform; set it before QApplication exists.
  const char* platform = std::getenv("QT_QPA_PLATFORM");
  if (!platform || !*platform) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  ::testing::InitGoogleTest(&argc, argv);
  QApplication app(argc, argv);
  // QCoreApplication adopts the environment's locale; numbers are always written the C way.
  std::setlocale(LC_NUMERIC, "C");
  return RUN_ALL_TESTS();
}
