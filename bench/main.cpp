#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "bench/BenchCommands.h"

namespace {

struct Command {
  const char* name;
  int (*run)(const std::vector<std::string>&);
  const char* help;
};

const Command kCommands[] = {
    {"open", benchOpen, "open FILE...   read each drawing, one JSON line per file"},
#ifdef TESSARY_BENCH_RENDER
    {"render", benchRender,
     "render FILE --size WxH --out PNG [--layout NAME] [--plot] [--zoom F] [--at X,Y] [--threads N]   render a layout "
     "to a PNG"},
#endif
#ifdef TESSARY_BENCH_PLOT
    {"plot", benchPlot,
     "plot FILE --out PNG [--layout NAME] [--dpi N] [--bitmap] [--paper NAME] [--area display|extents|limits|window] "
     "[--fit] [--pdf PDF]   print a layout onto a page image"},
#endif
};

int usage() {
  std::fprintf(stderr, "usage: tessary-bench COMMAND ARGS...\n");
  for (const Command& c : kCommands) std::fprintf(stderr, "  %s\n", c.help);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return usage();
  std::vector<std::string> args(argv + 2, argv + argc);
  for (const Command& c : kCommands)
    if (std::strcmp(argv[1], c.name) == 0) return c.run(args);
  return usage();
}
