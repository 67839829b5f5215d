#pragma once

// Included by exactly one file of a fuzz target that draws text: text output needs fonts, and fonts
// need a GUI application, made here on the offscreen platform before the first input.

#include <QGuiApplication>

#include <cstdlib>

// The font configuration library keeps caches for the life of the process; they are not leaks of
// ours.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig\n"; }

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  // The fuzzer's own options are not the application's.
  static int argc = 1;
  static char name[] = "fuzz";
  static char* argv[] = {name, nullptr};
  new QGuiApplication(argc, argv);
  return 0;
}
