/*
 * Tests the console progress meters by running them against a temporary file and comparing the
 * text they write. output() builds the meter on the file, runs the given calls and destroys the
 * meter before reading, so everything it wrote is in the file.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "viewer/services/ConsoleProgressMeter.h"

namespace {

// Runs the meter against a temporary file and returns what it wrote.
template <class Meter, class Fn>
std::string output(Fn&& drive) {
  std::FILE* f = std::tmpfile();
  EXPECT_NE(f, nullptr);
  {
    // The meter lives only inside this block, so it is gone before the file is rewound and read.
    Meter meter(f);
    drive(meter);
  }
  std::rewind(f);
  std::string text;
  for (int c; (c = std::fgetc(f)) != EOF;) text += static_cast<char>(c);
  std::fclose(f);
  return text;
}

// Counts occurrences, searching again one character past each match.
int countOf(const std::string& text, const std::string& what) {
  int n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

}  // namespace

TEST(ConsoleProgressMeter, LinesOfTheFullMeter) {
  const std::string text = output<CConsoleProgressMeter>([](CConsoleProgressMeter& m) {
    m.start(OdString("Loading 도면.dwg"));
    m.setLimit(100);
    m.meterProgress();
    m.meterProgress();
    m.stop();
  });
  EXPECT_EQ(text,
            "------- Started Loading 도면.dwg\n"
            "Meter Limit: 100\n"
            "Progress: 1.00%\n"
            "Progress: 2.00%\n"
            "------- Stopped\n");
}

// A line is printed once the progress since the last line passes 0.7 percent. For a limit of 200
// each step is 0.5: the first step gives 0.5 and no line, the second gives 1.0 and a line.
TEST(ConsoleProgressMeter, PrintsWhenTheStepPassesSevenTenths) {
  struct Case {
    int limit;
    int steps;
    int lines;
  };
  const Case cases[] = {
      {100, 10, 10},  // 1 point a step
      {200, 10, 5},   // 0.5 is not more than 0.7: every second step
      {1000, 10, 1},  // 0.1 a step: one line once seven tenths are passed
      {0, 5, 0},      // no limit: nothing to print a percentage of
  };
  for (const auto& c : cases) {
    const std::string text = output<CConsoleProgressMeter>([&](CConsoleProgressMeter& m) {
      m.setLimit(c.limit);
      for (int i = 0; i < c.steps; ++i) m.meterProgress();
    });
    EXPECT_EQ(countOf(text, "Progress: "), c.lines) << c.limit;
  }
  const std::string half = output<CConsoleProgressMeter>([](CConsoleProgressMeter& m) {
    m.setLimit(200);
    m.meterProgress();
    m.meterProgress();
  });
  // The printed value is the total progress, 1.00% after two half-percent steps.
  EXPECT_EQ(half, "Meter Limit: 200\nProgress: 1.00%\n");
}

// Driven through a base-class reference, the start-only meter writes only the start lines, even
// for an empty name.
TEST(ConsoleProgressMeter, ApplicationMeterPrintsOnlyTheStart) {
  const std::string text = output<CStartOnlyProgressMeter>([](CConsoleProgressMeter& m) {
    m.start(OdString("Reading"));
    m.setLimit(10);
    for (int i = 0; i < 10; ++i) m.meterProgress();
    m.stop();
    m.start(OdString());
  });
  EXPECT_EQ(text, "------- Started Reading\n------- Started \n");
}
