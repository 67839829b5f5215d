#pragma once

#include <string>
#include <vector>

// Small hand-made drawings that mutation seldom finds: block fan-outs, deep nesting, extreme and
// non-finite numbers, missing references, overflowing groups, and DWG stamps of versions that are
// not read. Each says what opening it must give, so tests and the fuzz seeds share one set.
struct HostileDrawing {
  enum Outcome {
    kOpens,        // reads (with warnings at most) and renders within its budget
    kUnsupported,  // refused as a DWG version that is not read
    kBadGroup,     // refused as a DXF with an invalid group code
  };
  std::string name;  // file name with its extension
  std::string bytes;
  Outcome outcome = kOpens;
};

// Blocks B0..B(levels-1), each inserting the next `fanout` times (at x = 0, 1, ...); the last holds
// one LINE from (0,0) to (1,1) unless `emptyLeaf`; model space inserts B0 once.
std::string hostileNestedBlocks(int levels, int fanout, bool emptyLeaf);

std::vector<HostileDrawing> hostileDrawings();
