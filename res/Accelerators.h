#pragma once

#include <vector>

// An accelerator: a key sequence in Qt's portable text form ("Ctrl+P") and its command.
struct AccelRes {
  const char* keys;
  unsigned id;
};

struct AccelTableRes {
  unsigned id = 0;
  std::vector<AccelRes> entries;
};

// The accelerator table of that number, or null when there is none.
const AccelTableRes* FindAccelTableRes(unsigned id);
