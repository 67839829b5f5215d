#pragma once

#include <QString>

// Each run keeps its thumbnail cache in a private folder "thumbs-XXXXXX" below one base folder and
// holds an exclusive lock on a file "lock" inside it for as long as it runs. The lock goes with
// the process however it ends, so a folder whose lock nobody holds was left by a run that is gone.
namespace CacheFolderLock {

inline constexpr char kFolderPrefix[] = "thumbs-";
inline constexpr char kLockName[] = "lock";

// Creates the folder's lock file and locks it; the descriptor to keep open, or -1.
int Hold(const QString& folder);
// Closes a descriptor from Hold (-1 is ignored).
void Release(int fd);
// Removes the private folders below base that no running instance holds: those whose lock can be
// taken, and those without a lock file that are older than a minute (a folder just made is given
// time to get its lock). Links are never followed. Returns the number removed.
int RemoveStale(const QString& base);

}  // namespace CacheFolderLock
