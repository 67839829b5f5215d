#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>

class QFont;
class QWidget;

// Operations and flags of a file operation, with the numbers the callers pass.
enum : unsigned { FO_MOVE = 1, FO_COPY = 2, FO_DELETE = 3, FO_RENAME = 4 };
enum : std::uint16_t {
  FOF_MULTIDESTFILES = 0x0001,
  FOF_SILENT = 0x0004,
  FOF_RENAMEONCOLLISION = 0x0008,
  FOF_NOCONFIRMATION = 0x0010,
  FOF_ALLOWUNDO = 0x0040,
  FOF_FILESONLY = 0x0080,
  FOF_NOCONFIRMMKDIR = 0x0200,
  FOF_NOERRORUI = 0x0400
};

// Results other than 0 (success).
enum : int {
  FILEOP_ERROR_BAD_ARGUMENTS = 0x57,   // an empty list, a ".." or "/" path, a relative path
  FILEOP_ERROR_NOT_FOUND = 0x7C,       // a source that is not there
  FILEOP_ERROR_FAILED = 0x10000,       // the file system refused a step
  FILEOP_ERROR_INTO_ITSELF = 0x10001,  // a folder copied or moved into its own subfolder
  FILEOP_ERROR_EXISTS = 0x10002,       // a destination exists and renaming was not asked for
  FILEOP_ERROR_UNSUPPORTED = 0x10003,  // a device, pipe or socket
  FILEOP_ERROR_CANCELLED = 0x4C7       // the user cancelled the progress window
};

// One file operation: the owner of its progress and error windows, the operation, the source and
// destination lists in their zero-separated form (each path ends in a zero byte, the list in one
// more), and the flags. The names are the file system's bytes (QFile::encodeName).
struct FileOpStruct {
  QWidget* hwnd = nullptr;
  unsigned wFunc = 0;
  const char* pFrom = nullptr;
  const char* pTo = nullptr;
  std::uint16_t fFlags = 0;
  bool fAnyOperationsAborted = false;
  void* hNameMappings = nullptr;
  const char* lpszProgressTitle = nullptr;
};

// Runs the operation on a thread of its own, 0 on success; the window keeps painting meanwhile. Never overwrites anything: with FOF_RENAMEONCOLLISION a
// destination that exists gets the next free name "name (2).ext", else the operation fails.
// Symbolic links are copied, moved and deleted as links, never followed; a move across file
// systems copies, then deletes the source only when the whole copy succeeded. Deleting removes
// for good. Unless FOF_NOERRORUI is set, the first failure is shown through the notifier before
// the operation stops, after the progress window is gone. Unless FOF_SILENT is set, work that
// lasts shows a window-modal progress window by bytes and files over the owner; its cancel stops
// the work before the next block and removes the partial copy, the sources staying whole.
int RunFileOperation(FileOpStruct* op);

// Splits a zero-separated list into paths.
QStringList SplitPathList(const char* list);

// The first free name for an entry of that name in the folder: "a.dwg" gives "a (2).dwg", then
// "a (3).dwg", ...; folders and names without an extension get the suffix at the end.
QString CollisionFreeName(const QString& folder, const QString& name, bool isFolder);

// Replaceable for tests: called on the thread doing the work before each entry and after each
// block of a file, with the entry and the bytes written so far; returning false cancels as the
// progress window's cancel button does.
using FileOpProgressHook = std::function<bool(const QString& path, qint64 bytesDone)>;
void SetFileOpProgressHook(FileOpProgressHook hook);

// A path as one line of at most width pixels in the font given (the middle left out), and as
// lines of that width for a message box, so that no dialog grows past the screen.
// The reason of a failure the system reports by its error number, in the program's language.
QString FileErrorReason(int err);

QString ElidedPath(const QString& path, const QFont& font, int width);
QString WrappedPath(const QString& path, const QFont& font, int width);
