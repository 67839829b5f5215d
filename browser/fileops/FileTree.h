#pragma once

#include <QString>
#include <QtGlobal>
#include <functional>

// Steps of the file operations on whole entries: a file, a symbolic link (never followed) or a
// folder with everything in it. Nothing here overwrites an entry that exists.

// Told before each entry is worked on and after each block of a file is written; false stops the
// work (a cancel) before the next entry or block.
class IFileTreeProgress {
public:
  virtual ~IFileTreeProgress() = default;
  virtual bool Step(const QString& path) = 0;
  virtual bool Copied(qint64 bytes) = 0;
};

struct FileTreeError {
  int code = 0;  // a FILEOP_ERROR_* value
  QString path;  // the entry that failed
  int err = 0;   // errno, when the system said why
};

// True when something (a dangling link included) has that name.
bool EntryExists(const QString& path);
// True when both names lead to the same entry (a change of letter case on a file system that
// ignores case).
bool IsSameEntry(const QString& a, const QString& b);
// True when target is the folder itself or lies below it, links in the target's folders resolved.
bool IsInside(const QString& folder, const QString& target);
// Renames without replacing an entry of the new name; 0 or errno (EXDEV across file systems).
int RenameNoReplace(const QString& from, const QString& to);

// Copies an entry to a new name. A file whose copy fails or is cancelled half-way is removed again;
// entries copied before stay (the caller removes a whole partial tree when it must). made tells
// whether the entry named to was made by this call and is still there (only then is it ours to remove).
bool CopyTree(const QString& from, const QString& to, IFileTreeProgress& progress, FileTreeError& error,
              bool* made = nullptr);
// Deletes an entry for good: a link itself, a folder with its contents.
bool DeleteTree(const QString& path, IFileTreeProgress& progress, FileTreeError& error);
// What a tree holds: its entries (1 for a file or link) and the bytes of its regular files.
struct TreeSize {
  int entries = 0;
  qint64 bytes = 0;
};
// Counting stops at limit entries; stop() is asked between entries and ends the count early.
TreeSize MeasureTree(const QString& path, int limit, const std::function<bool()>& stop = {});
