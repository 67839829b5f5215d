/*
 * Holds the three tool bar resources and finds one by number. Each lists its buttons' command ids
 * in order, with 0 for a separator, and uses 16-pixel buttons whose pictures come from
 * CommandIcon. The vector is static, so returned pointers stay valid; an unknown id gives null.
 */
#include "res/ToolBars.h"

#include "res/CommandIds.h"
#include "res/ResourceIds.h"

const ToolBarRes* FindToolBarRes(unsigned id) {
  static const std::vector<ToolBarRes> bars = {
      {IDR_MAINFRAME,
       16,
       {ID_VIEW_DETAIL, ID_OPEN_AUTOCAD, 0, ID_UP_FOLDER, ID_REFRESH, 0, ID_OPTIONS, ID_VIEW_SETTINGS, 0, ID_HOMEPAGE,
        ID_APP_ABOUT}},
      {IDR_DWG_TOOLBAR,
       16,
       {ID_BACK_TO_FILES, 0, ID_FILE_PRINT_PREVIEW, ID_FILE_PRINT, 0, ID_ZOOM_ALL, ID_ZOOM_WINDOW, ID_ZOOM_IN,
        ID_ZOOM_OUT, ID_ZOOM_MOVE, 0, ID_PREV_FILE, ID_NEXT_FILE}},
      {IDR_IMAGE_TOOLBAR,
       16,
       {ID_BACK_TO_FILES, 0, ID_IMAGE_ZOOM_ALL, ID_IMAGE_ZOOM_IN, ID_IMAGE_ZOOM_OUT, 0, ID_PREV_FILE, ID_NEXT_FILE}},
  };
  for (const ToolBarRes& bar : bars)
    if (bar.id == id) return &bar;
  return nullptr;
}
