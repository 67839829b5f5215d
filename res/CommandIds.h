#pragma once

// Command identifiers shared by menus, tool bars, accelerators and the command line.

// Drawing view zoom commands.
inline constexpr unsigned ID_ZOOM_ALL = 5148;
inline constexpr unsigned ID_ZOOM_WINDOW = 5149;
inline constexpr unsigned ID_ZOOM_IN = 5150;
inline constexpr unsigned ID_ZOOM_OUT = 5151;
inline constexpr unsigned ID_ZOOM_MOVE = 5152;

// File window and viewer commands.
inline constexpr unsigned ID_VIEW_PREVIEWBAR = 104;
inline constexpr unsigned ID_BACK_TO_FILES = 32773;
inline constexpr unsigned ID_VIEW_DETAIL = 32775;
inline constexpr unsigned ID_OPTIONS = 32776;
inline constexpr unsigned ID_HOMEPAGE = 32778;
inline constexpr unsigned ID_OPEN_AUTOCAD = 32779;
inline constexpr unsigned ID_VIEW_SETTINGS = 32781;
inline constexpr unsigned ID_VIEW_DIRBAR = 32789;
inline constexpr unsigned ID_REFRESH = 32790;
inline constexpr unsigned ID_IMAGE_ZOOM_IN = 32794;
inline constexpr unsigned ID_IMAGE_ZOOM_OUT = 32795;
inline constexpr unsigned ID_IMAGE_ZOOM_ALL = 32796;
inline constexpr unsigned ID_DELETE_FILES = 32797;
inline constexpr unsigned ID_NEW_FOLDER = 32798;
inline constexpr unsigned ID_RENAME_FILE = 32799;
inline constexpr unsigned ID_COPY_FILES = 32800;
inline constexpr unsigned ID_PASTE_FILES = 32801;
inline constexpr unsigned ID_CUT_FILES = 32802;
inline constexpr unsigned ID_UP_FOLDER = 32803;
inline constexpr unsigned ID_IMAGE_SAVE_AS = 32806;
inline constexpr unsigned ID_FASTGO_ADD = 32807;
inline constexpr unsigned ID_EDIT_COMMENT = 32808;
inline constexpr unsigned ID_FASTGO_EDIT = 32809;
inline constexpr unsigned ID_PREV_FILE = 32811;
inline constexpr unsigned ID_NEXT_FILE = 32812;
inline constexpr unsigned ID_IMAGE_FIT = 32813;
// Command-line words that no menu or tool bar shows and no window handles yet.
inline constexpr unsigned ID_SNAP_END = 32814;
inline constexpr unsigned ID_SNAP_PERPENDICULAR = 32815;
inline constexpr unsigned ID_SNAP_NEAREST = 32816;
inline constexpr unsigned ID_SNAP_MIDPOINT = 32817;
inline constexpr unsigned ID_SNAP_CENTER = 32818;
inline constexpr unsigned ID_MEASURE_DIST = 32819;
inline constexpr unsigned ID_OBJECT_INFO = 32820;

// The quick-go folders' entries: the first id and the 19 after it.
inline constexpr unsigned ID_FASTGO_FIRST = 59432;
inline constexpr unsigned ID_FASTGO_LAST = 59451;

// The framework's standard commands.
inline constexpr unsigned ID_FILE_NEW = 57600;
inline constexpr unsigned ID_FILE_OPEN = 57601;
inline constexpr unsigned ID_FILE_CLOSE = 57602;
inline constexpr unsigned ID_FILE_SAVE = 57603;
inline constexpr unsigned ID_FILE_SAVE_AS = 57604;
inline constexpr unsigned ID_FILE_PAGE_SETUP = 57605;
inline constexpr unsigned ID_FILE_PRINT_SETUP = 57606;
inline constexpr unsigned ID_FILE_PRINT = 57607;
inline constexpr unsigned ID_FILE_PRINT_DIRECT = 57608;
inline constexpr unsigned ID_FILE_PRINT_PREVIEW = 57609;
inline constexpr unsigned ID_EDIT_COPY = 57634;
inline constexpr unsigned ID_EDIT_CUT = 57635;
inline constexpr unsigned ID_EDIT_PASTE = 57637;
inline constexpr unsigned ID_EDIT_UNDO = 57643;
inline constexpr unsigned ID_APP_ABOUT = 57664;
inline constexpr unsigned ID_APP_EXIT = 57665;
inline constexpr unsigned ID_NEXT_PANE = 57680;
inline constexpr unsigned ID_PREV_PANE = 57681;

// Status bar indicators (string table entries of one blank each).
inline constexpr unsigned ID_INDICATOR_PANE0 = 59142;
inline constexpr unsigned ID_INDICATOR_PANE1 = 59143;
inline constexpr unsigned ID_INDICATOR_PANE2 = 59144;

// The frame's refresh message (the user message base plus 177).
inline constexpr unsigned WM_USER = 0x0400;
inline constexpr unsigned WM_REFRESH_LIST = WM_USER + 177;
