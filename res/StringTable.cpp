#include "res/StringTable.h"

#include <map>
#include <utility>

#include "res/CommandIds.h"
#include "res/ResourceIds.h"

namespace {

const std::map<unsigned, const char*>& Strings() {
  static const std::map<unsigned, const char*> strings = {
      {AFX_IDS_APP_TITLE, "Tessary"},
      {IDR_MAINFRAME, "Tessary\n\nTessar\n\n\nTessary.Document\nTessar Document"},
      {ID_VIEW_DETAIL, "자세히 보기창으로 이동\n자세히 보기"},
      {ID_OPEN_AUTOCAD, "AutoCAD 를 이용하여 파일을 엽니다\nDWG 오픈"},
      {ID_UP_FOLDER, "상위폴더로 이동합니다\n상위폴더"},
      {ID_REFRESH, "화면을 새로 갱신합니다.\n화면갱신"},
      // The stored entry holds a backslash and a b here, not a line break.
      {ID_OPTIONS, "프로그램 환경을 설정합니다.\\b환경설정"},
      {ID_VIEW_SETTINGS, "보기 설정\n보기 설정"},
      {ID_HOMEPAGE, "홈페이지로 이동합니다.\n홈페이지"},
      {ID_APP_ABOUT, "프로그램 정보와 버전 정보, 저작권 정보를 표시합니다\n정보"},
      {ID_INDICATOR_PANE0, " "},
      {ID_INDICATOR_PANE1, " "},
      {ID_INDICATOR_PANE2, " "},
      {ID_VIEW_PREVIEWBAR, "미리보기 창\n미리보기 창"},
      {ID_VIEW_DIRBAR, "디렉토리창 보기\n디렉토리창 보기"},
      {ID_BACK_TO_FILES, "파일 창으로 돌아갑니다\n파일 창"},
      {ID_FASTGO_ADD, "현재 폴더를 빨리가기메뉴에 등록합니다.\n빨리가기등록"},
      {ID_FASTGO_EDIT, "빨리가기 메뉴를 편집합니다\n빨리가기메뉴 편집"},
      // The image view's commands.
      {ID_IMAGE_ZOOM_IN, "확대합니다.\n확대"},
      {ID_IMAGE_ZOOM_OUT, "축소합니다\n축소"},
      {ID_IMAGE_ZOOM_ALL, "전체크기로 봅니다\n전체 확대"},
      {ID_IMAGE_SAVE_AS, "다른이름으로 저장합니다.\n다른이름으로 저장"},
      {ID_IMAGE_FIT, "이미지 크기를 화면에 맞춥니다\n이미지크기맞춤"},
      // The drawing view's zoom commands and the print commands of both viewers.
      {ID_ZOOM_ALL, "도면 전체를 화면에 맞춥니다\n전체 보기"},
      {ID_ZOOM_WINDOW, "사각형으로 지정한 영역을 확대합니다\n창 확대"},
      {ID_ZOOM_IN, "확대합니다\n확대"},
      {ID_ZOOM_OUT, "축소합니다\n축소"},
      {ID_ZOOM_MOVE, "끌어서 화면을 이동합니다\n이동"},
      {ID_FILE_PRINT, "현재 파일을 인쇄합니다\n인쇄"},
      {ID_FILE_PRINT_PREVIEW, "인쇄될 모양을 미리 봅니다\n인쇄 미리 보기"},
      {ID_FILE_PRINT_SETUP, "프린터와 인쇄 옵션을 바꿉니다\n인쇄 설정"},
      {ID_FILE_PAGE_SETUP, "페이지 설정을 바꿉니다\n페이지 설정"},
      {ID_PREV_FILE, "이전파일로 이동합니다\n이전 파일로 이동 (PageUp)"},
      {ID_NEXT_FILE, "이후파일로 이동합니다\n이후 파일로 이동 (PageDn)"},
      // Two entries hold a backslash where the others hold a line break.
      {ID_OBJECT_INFO, "객체에 대한 정보를 표시합니다\\객체정보"},
      {ID_MEASURE_DIST, "두점 간의 거리를 측정합니다.\\거리측정"},
      {ID_SNAP_END, "시종점을 선택합니다.\n시종점"},
      {ID_SNAP_PERPENDICULAR, "수직점을 선택합니다.\n수직점"},
      {ID_SNAP_NEAREST, "근접점을 선택합니다.\n근접점"},
      {ID_SNAP_MIDPOINT, "중간점을 선택합니다.\n중간점"},
      {ID_SNAP_CENTER, "호중심점을 선택합니다.\n호중심점"},
  };
  return strings;
}

}  // namespace

QString LoadStringRes(unsigned id) {
  const auto it = Strings().find(id);
  return it == Strings().end() ? QString() : QString::fromUtf8(it->second);
}

bool HasStringRes(unsigned id) { return Strings().count(id) != 0; }

namespace {

// A prompt and its tooltip: split at the line break, or where an entry was stored with a
// backslash (and a b) in its place, at that.
std::pair<QString, QString> SplitCommandText(const QString& text) {
  qsizetype at = text.indexOf(QLatin1Char('\n'));
  qsizetype skip = 1;
  if (at < 0) {
    at = text.indexOf(QLatin1Char('\\'));
    if (at >= 0 && text.mid(at + 1, 1) == QLatin1String("b")) skip = 2;
  }
  if (at < 0) return {text, QString()};
  return {text.left(at), text.mid(at + skip).section(QLatin1Char('\n'), 0, 0)};
}

}  // namespace

QString CommandPrompt(unsigned id) { return SplitCommandText(LoadStringRes(id)).first; }

QString CommandToolTip(unsigned id) { return SplitCommandText(LoadStringRes(id)).second; }
