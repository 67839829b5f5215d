/*
 * Holds the program's menu resources as plain data and finds one by its resource number. Each
 * MenuRes pairs a number with top-level popups built from the Item, Sep and Popup helpers. All of
 * them live in one function-local static vector, built on the first call to FindMenuRes and never
 * changed afterwards, so a returned pointer stays valid for the rest of the program. Item texts
 * are UTF-8 and use "&" before an access key and "\t" before the shortcut column.
 */
#include "res/Menus.h"

#include "res/CommandIds.h"
#include "res/ResourceIds.h"

namespace {

// Leaves the popup list empty, so IsPopup is false. The non-null text keeps the item from reading
// as a separator even if its id were 0.
MenuItemRes Item(unsigned id, const char* text) { return MenuItemRes{id, text, {}}; }
// Every member is defaulted (id 0, null text, no children), which is exactly what IsSeparator
// tests for.
MenuItemRes Sep() { return MenuItemRes{}; }
// A popup always has id 0 and owns its children. Given an empty list it would read as a plain
// item, because IsPopup looks only at the children.
MenuItemRes Popup(const char* text, std::vector<MenuItemRes> items) { return MenuItemRes{0, text, std::move(items)}; }

// Three menus end with this Help popup, so it is built by a function; each call returns its own
// copy.
MenuItemRes HelpPopup() { return Popup("도움말(&H)", {Item(ID_APP_ABOUT, "Tessary 정보(&A)...")}); }

// A function-local static is built once, on first use, with initialisation the language makes
// thread-safe. Later calls return the same vector.
const std::vector<MenuRes>& Menus() {
  static const std::vector<MenuRes> menus = {
      {IDR_MAINFRAME,
       {Popup("파일(&F)", {Item(ID_NEW_FOLDER, "새폴더(&N)..."), Item(ID_APP_EXIT, "종료(&X)")}),
        Popup("편집(&E)", {Item(ID_RENAME_FILE, "이름 바꾸기(&R)\tF2"), Item(ID_DELETE_FILES, "파일삭제(&D)"), Sep(),
                           Item(ID_COPY_FILES, "복사(&C)\tCtrl+C"), Item(ID_PASTE_FILES, "붙여넣기(&P)\tCtrl+V"),
                           Item(ID_CUT_FILES, "잘라내기(&C)\tCtrl+X"), Sep(), Item(ID_UP_FOLDER, "상위폴더\tBkSp"),
                           Item(ID_REFRESH, "새로고침\tF5"), Item(ID_EDIT_COMMENT, "주석입력\tF7")}),
        Popup("보기(&V)", {Item(ID_VIEW_DETAIL, "자세히 보기(&S)"), Item(ID_OPEN_AUTOCAD, "AutoCAD 로 열기(&O)"), Sep(),
                           Item(ID_VIEW_DIRBAR, "디렉토리 창(&D)"), Item(ID_VIEW_PREVIEWBAR, "미리보기 창(&P)")}),
        HelpPopup()}},
      {IDR_VIEWERTYPE,
       {Popup("파일(&F)",
              {Item(ID_BACK_TO_FILES, "파일창으로..."), Item(ID_IMAGE_SAVE_AS, "다른이름으로 저장 (&R)"), Sep(),
               Item(ID_FILE_PRINT, "인쇄(&P)...\tCtrl+P"), Item(ID_FILE_PRINT_PREVIEW, "인쇄 미리 보기(&V)"),
               Item(ID_FILE_PRINT_SETUP, "인쇄 설정(&R)..."), Sep(), Item(ID_APP_EXIT, "종료(&X)")}),
        Popup("보기(&V)", {Item(ID_IMAGE_FIT, "이미지 크기를 화면에 맞춤"), Sep(),
                           Item(ID_PREV_FILE, "이전 파일\tPageUp"), Item(ID_NEXT_FILE, "이후 파일\tPageDn")}),
        HelpPopup()}},
      {IDR_DWG_MENU,
       {Popup("파일(&F)",
              {Item(ID_BACK_TO_FILES, "파일창으로..."), Sep(), Item(ID_FILE_PRINT, "인쇄(&P)...\tCtrl+P"),
               Item(ID_FILE_PRINT_PREVIEW, "인쇄 미리 보기(&V)"), Item(ID_FILE_PRINT_SETUP, "인쇄 설정(&R)..."),
               Item(ID_FILE_PAGE_SETUP, "페이지 설정(&G)"), Sep(), Item(ID_APP_EXIT, "종료(&X)")}),
        Popup("보기(&V)", {Item(ID_PREV_FILE, "이전 파일\tPageUp"), Item(ID_NEXT_FILE, "이후 파일\tPageDn")}),
        HelpPopup()}},
      {IDR_LIST_CONTEXT,
       {Popup("ListBar1", {Item(ID_VIEW_DETAIL, "자세히 보기(&S)"), Item(ID_OPEN_AUTOCAD, "AutoCAD 로 열기(&O)"), Sep(),
                           Item(ID_NEW_FOLDER, "새폴더(&N)..."), Item(ID_RENAME_FILE, "이름 바꾸기(&R)\tF2"),
                           Item(ID_DELETE_FILES, "파일삭제(&D)"), Sep(), Item(ID_COPY_FILES, "복사(&C)\tCtrl+C"),
                           Item(ID_PASTE_FILES, "붙여넣기(&P)\tCtrl+V"), Item(ID_CUT_FILES, "잘라내기(&C)\tCtrl+X"),
                           Sep(), Item(ID_UP_FOLDER, "상위폴더\tBkSp"), Item(ID_REFRESH, "새로고침\tF5"),
                           Item(ID_EDIT_COMMENT, "주석입력\tF7")}),
        Popup("ListBar2", {Item(ID_VIEW_DETAIL, "자세히 보기(&S)"), Item(ID_OPEN_AUTOCAD, "AutoCAD 로 열기(&O)")})}},
      {IDR_FASTGO_MENU,
       {Popup("빨리가기", {Item(ID_FASTGO_ADD, "빨리가기에 등록"), Item(ID_FASTGO_EDIT, "빨리가기메뉴 편집"), Sep()})}},
      {IDR_DWG_ZOOM_MENU,
       {Popup("Zoom", {Item(ID_ZOOM_ALL, "&All"), Item(ID_ZOOM_WINDOW, "&Window"), Item(ID_ZOOM_IN, "&In"),
                       Item(ID_ZOOM_OUT, "&Out"), Item(ID_ZOOM_MOVE, "&Move"), Sep(),
                       Item(ID_BACK_TO_FILES, "파일 창으로..")})}},
      {IDR_IMAGE_ZOOM_MENU,
       {Popup("Zoom", {Item(ID_IMAGE_ZOOM_ALL, "&All"), Item(ID_IMAGE_ZOOM_IN, "&In"), Item(ID_IMAGE_ZOOM_OUT, "&Out"),
                       Sep(), Item(ID_BACK_TO_FILES, "파일 창으로..")})}},
  };
  return menus;
}

}  // namespace

// A linear search over the seven menus that returns the first one whose id matches, or null for
// any other number.
const MenuRes* FindMenuRes(unsigned id) {
  for (const MenuRes& menu : Menus())
    if (menu.id == id) return &menu;
  return nullptr;
}
