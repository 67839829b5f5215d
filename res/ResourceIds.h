#pragma once

// Resource numbers: menus, tool bars, accelerators, dialogs, strings and window ids.

inline constexpr unsigned IDR_MAINFRAME = 128;     // file window: menu, tool bar, accelerators, doc strings
inline constexpr unsigned IDR_VIEWERTYPE = 129;    // both viewers; also the image view's menu
inline constexpr unsigned IDR_LIST_CONTEXT = 130;  // file list context menu
inline constexpr unsigned IDR_IMAGE_TOOLBAR = 133;
inline constexpr unsigned IDR_FASTGO_MENU = 141;  // the quick-go button's menu
inline constexpr unsigned IDR_DWG_TOOLBAR = 5010;
inline constexpr unsigned IDR_DWG_ZOOM_MENU = 5040;  // drawing view context menu
inline constexpr unsigned IDR_DWG_MENU = 5041;
inline constexpr unsigned IDR_IMAGE_ZOOM_MENU = 5042;  // image view context menu

inline constexpr unsigned IDD_ABOUTBOX = 100;
inline constexpr unsigned IDC_ABOUT_MAIL = 1000;
inline constexpr unsigned IDC_ABOUT_NOTICE = 1001;
inline constexpr unsigned IDC_ABOUT_HOMEPAGE = 1002;

// Dialogs of the file window: options pages, new folder, quick-go list.
inline constexpr unsigned IDD_PRG_FILE_PAGE = 106;
inline constexpr unsigned IDD_PRG_OPT_PAGE = 107;
inline constexpr unsigned IDD_NEW_FOLDER = 135;
inline constexpr unsigned IDD_PRG_VIEW_PAGE = 136;
inline constexpr unsigned IDD_FASTGO_EDIT = 143;
inline constexpr unsigned IDD_PRG_ANYFILE_PAGE = 144;

inline constexpr unsigned IDOK = 1;
inline constexpr unsigned IDCANCEL = 2;
inline constexpr unsigned IDYES = 6;
inline constexpr unsigned IDNO = 7;

// Frame children.
inline constexpr unsigned IDC_DIRECTORY_BAR = 103;
inline constexpr unsigned IDC_PREVIEW_BAR = 104;
inline constexpr unsigned IDC_PATH_COMBO = 105;
inline constexpr unsigned IDC_FASTGO_BUTTON = 110;
inline constexpr unsigned IDC_FLASH_BANNER = 113;
inline constexpr unsigned AFX_IDW_TOOLBAR = 0xE800;
inline constexpr unsigned AFX_IDW_MENUBAR = 0xE806;
inline constexpr unsigned AFX_IDW_PANE_FIRST = 0xE900;
inline constexpr unsigned AFX_IDW_REBAR = 59396;

// Strings.
inline constexpr unsigned AFX_IDS_APP_TITLE = 57344;
