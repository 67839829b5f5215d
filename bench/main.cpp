/*
 * Runs one benchmark command named by the first argument, looking it up in a fixed table of names,
 * runners and help lines. Which runners exist is decided at build time; a command without a runner
 * is handed on to the sibling tessary-bench-gui program, started in place of this one with the
 * same arguments. Unknown or missing commands print every help line and exit with status 2.
 */
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "bench/BenchCommands.h"

namespace {

using Runner = int (*)(const std::vector<std::string>&);

// One row of the dispatch table: the name compared with argv[1], the function that gets the
// remaining arguments, and the line usage() prints.
struct Command {
  const char* name;
  Runner run;  // null: the command lives in tessary-bench-gui
  const char* help;
};

// The drawing commands are built into tessary-bench-gui only.
#ifdef TESSARY_BENCH_RENDER
constexpr bool kGuiProgram = true;
constexpr Runner kRender = benchRender;
constexpr Runner kVectorize = benchVectorize;
constexpr Runner kZoom = benchZoom;
constexpr Runner kPan = benchPan;
#else
// In the plain program a null runner means the command is started in the GUI program instead; in
// the GUI program it means the command was not built in at all.
constexpr bool kGuiProgram = false;
constexpr Runner kRender = nullptr;
constexpr Runner kVectorize = nullptr;
constexpr Runner kZoom = nullptr;
constexpr Runner kPan = nullptr;
#endif
#ifdef TESSARY_BENCH_PLOT
constexpr Runner kPlot = benchPlot;
constexpr Runner kPreview = benchPreview;
#else
constexpr Runner kPlot = nullptr;
constexpr Runner kPreview = nullptr;
#endif
#ifdef TESSARY_BENCH_VIEWER
constexpr Runner kViewer = benchViewer;
#else
constexpr Runner kViewer = nullptr;
#endif
#ifdef TESSARY_BENCH_THUMBS
constexpr Runner kThumbs = benchThumbs;
#else
constexpr Runner kThumbs = nullptr;
#endif

// Order here is the order of the help lines; names are compared exactly, and the first matching
// row is used.
const Command kCommands[] = {
    {"open", benchOpen, "open FILE... [--threads N]   read each drawing, one JSON line per file"},
    {"render", kRender,
     "render FILE --size WxH --out PNG [--layout NAME] [--plot] [--zoom F] [--at X,Y] [--threads N] [--repeat N]   "
     "render "
     "a layout "
     "to a PNG"},
    {"zoom", kZoom,
     "zoom FILE [--size WxH] [--factor F] [--threads N]   first frame after zooming past the display lists' detail, "
     "waited for and with a worker"},
    {"pan", kPan,
     "pan FILE [--size WxH] [--step DX,DY] [--zoom F] [--frames N] [--threads N]   frames of a drag pan by whole "
     "pixels against the same moves drawn whole"},
    {"vectorize", kVectorize,
     "vectorize FILE... [--budget N]   make every layout's display list, one JSON line per file (work, points, "
     "memory)"},
    {"plot", kPlot,
     "plot FILE --out PNG [--layout NAME] [--dpi N] [--bitmap] [--paper NAME] [--area display|extents|limits|window] "
     "[--fit] [--pdf PDF]   print a layout onto a page image"},
    {"preview", kPreview,
     "preview FILE [--dpi N] [--zoom PERCENT] [--paper NAME] [--fit] [--vector] [--pdf PDF]   the program's print preview "
     "(or print to PDF) of the active layout: time and memory"},
    {"viewer", kViewer,
     "viewer FILE [--preview none|click|wait] [--size WxH]   the program's window opening a drawing from its file "
     "list: double-click to first picture"},
    {"thumbs", kThumbs,
     "thumbs FOLDER [--size WxH] [--threads N] [--out DIR] [--recursive]   thumbnail of every file of a folder"},
};

// Every misuse ends with exit status 2, the same status a failed start of the GUI program returns.
int usage() {
  std::fprintf(stderr, "usage: tessary-bench COMMAND ARGS...\n");
  for (const Command& c : kCommands) std::fprintf(stderr, "  %s\n", c.help);
  return 2;
}

// Commands that draw need the Qt GUI libraries, which cost a reader's start-up tens of
// milliseconds: they run in the sibling program, found beside this one (never through a shell).
int runInGuiProgram(char** argv) {
  char self[PATH_MAX];
  // readlink does not add a terminating NUL, so one byte is kept back and the result is built from
  // the returned length; zero or a negative length counts as failure.
  const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  if (n <= 0) return usage();
  std::string path(self, std::size_t(n));
  // Keeps everything up to and including the last slash and appends the sibling's name; without a
  // slash, rfind gives npos and npos + 1 wraps to 0, leaving only the bare name.
  path = path.substr(0, path.rfind('/') + 1) + "tessary-bench-gui";
  // execv returns only when the start fails; on success the GUI program receives the same argv,
  // command name included, and dispatches it itself.
  execv(path.c_str(), argv);
  std::fprintf(stderr, "tessary-bench: cannot start %s: %s\n", path.c_str(), std::strerror(errno));
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return usage();
  // Only the arguments after the command name reach a runner, e.g. "tessary-bench render a.dwg
  // --size 800x600" gives {"a.dwg", "--size", "800x600"}.
  std::vector<std::string> args(argv + 2, argv + argc);
  for (const Command& c : kCommands)
    if (std::strcmp(argv[1], c.name) == 0) {
      if (c.run) return c.run(args);
      // Handing over from the GUI program itself would start the same program again with the same
      // command, so it prints usage instead.
      return kGuiProgram ? usage() : runInGuiProgram(argv);
    }
  return usage();
}
