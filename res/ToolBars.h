#pragma once

#include <vector>

// A tool bar resource: command ids of its buttons in order, 0 for a separator.
struct ToolBarRes {
  unsigned id = 0;
  int buttonSize = 16;
  std::vector<unsigned> buttons;
};

const ToolBarRes* FindToolBarRes(unsigned id);
