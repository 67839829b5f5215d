// Writes the hostile drawings into a folder (the fuzz stage's seeds):
//   gen_hostile_drawings OUTDIR [dxf|dwg]
#include <cstdio>
#include <fstream>
#include <string>

#include "tools/hostile/HostileDrawings.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s OUTDIR [dxf|dwg]\n", argv[0]);
    // Exit code 2 means a usage error; 1 means a write failed.
    return 2;
  }
  const std::string dir = argv[1];
  // The filter is "." plus the optional argument, such as ".dxf"; when it is empty, every drawing
  // is written.
  const std::string only = argc > 2 ? std::string(".") + argv[2] : std::string();
  for (const HostileDrawing& d : hostileDrawings()) {
    // Keeps a drawing only when its name ends with the filter.
    if (!only.empty() && d.name.compare(d.name.size() - only.size(), only.size(), only) != 0) continue;
    std::ofstream out(dir + "/" + d.name, std::ios::binary);
    out.write(d.bytes.data(), static_cast<std::streamsize>(d.bytes.size()));
    // The stream state after the write covers both a failed open and a failed write; the first
    // failure stops the run.
    if (!out) {
      std::fprintf(stderr, "cannot write %s/%s\n", dir.c_str(), d.name.c_str());
      return 1;
    }
  }
  return 0;
}
