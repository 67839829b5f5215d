/*
 * Looks up an accelerator table by resource number; the tables are built once, on the first call.
 * Two keys can lead to one command, as Ctrl+Z and Alt+Backspace both do with ID_EDIT_UNDO.
 */
#include "res/Accelerators.h"

#include "res/CommandIds.h"
#include "res/ResourceIds.h"

const AccelTableRes* FindAccelTableRes(unsigned id) {
  static const std::vector<AccelTableRes> tables = {
      {IDR_MAINFRAME,
       {{"Ctrl+C", ID_COPY_FILES},
        {"Ctrl+N", ID_FILE_NEW},
        {"Ctrl+O", ID_FILE_OPEN},
        {"Ctrl+P", ID_FILE_PRINT},
        {"Ctrl+S", ID_FILE_SAVE},
        {"Ctrl+V", ID_PASTE_FILES},
        {"Alt+Backspace", ID_EDIT_UNDO},
        {"Shift+Del", ID_EDIT_CUT},
        {"F2", ID_RENAME_FILE},
        {"F5", ID_REFRESH},
        {"F6", ID_NEXT_PANE},
        {"Shift+F6", ID_PREV_PANE},
        {"F7", ID_EDIT_COMMENT},
        {"Ctrl+Ins", ID_EDIT_COPY},
        {"Shift+Ins", ID_EDIT_PASTE},
        {"Ctrl+X", ID_CUT_FILES},
        {"Ctrl+Z", ID_EDIT_UNDO}}},
  };
  // The search is linear and returns the first table with that id; an unknown id gives null.
  for (const AccelTableRes& table : tables)
    if (table.id == id) return &table;
  return nullptr;
}
