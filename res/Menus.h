#pragma once

#include <vector>

// A menu resource: popups holding items; an item with id 0 and no text is a separator.
struct MenuItemRes {
  unsigned id = 0;
  const char* text = nullptr;      // UTF-8; "\t" starts the shortcut column
  std::vector<MenuItemRes> popup;  // non-empty for a popup
  bool IsSeparator() const { return id == 0 && !text; }
  bool IsPopup() const { return !popup.empty(); }
};

struct MenuRes {
  unsigned id = 0;
  std::vector<MenuItemRes> items;
};

// The menu resource of that number, or null when there is none.
const MenuRes* FindMenuRes(unsigned id);
