#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>
#include <functional>

// The per-folder comment file "FileInfo.cfg": one record per commented file, the name on one line
// and the comment on the next, each line ended by CR LF.
using CommentMap = QMap<QString, QString>;

// The longest comment held for showing: what the comment box can take. A longer one (a damaged or
// foreign file) is cut when read for showing; the file keeps it whole unless the user edits it.
inline constexpr int kMaxCommentLength = 32767;

// folder + "/" (unless it already ends with one) + "FileInfo.cfg".
QString CommentFilePath(const QString& folder);

// How a comment file was written: 0 for UTF-8, else the legacy code page its bytes were read in.
struct CommentFileFacts {
  int codePage = 0;
  int cut = 0;  // comments cut to kMaxCommentLength
};

// Lines taken in pairs; a name without a following line is ignored and a later record of a name
// wins. UTF-8 when the bytes are valid UTF-8, otherwise the legacy code page (older files).
// With maxLength >= 0, longer comments are cut (counted in facts).
CommentMap ParseComments(const QByteArray& bytes, CommentFileFacts* facts = nullptr, int maxLength = -1);
// CR LF after every line, in the code page given (0: UTF-8); text that code page cannot hold is
// written in UTF-8 instead. Line breaks inside a name or comment become blanks so that a record
// always stays two lines.
QByteArray SerializeComments(const CommentMap& comments, int codePage = 0);

// Replaces the map by the folder's records, comments cut for showing; the map is empty when the
// file is missing. False when a file is there but cannot be read (or is far too large to be one):
// writing the map back would then destroy it. A symbolic link in the file's place is not followed
// (its target is not this folder's): it reads as no comments, and the first save replaces it.
bool LoadCommentFile(const QString& folder, CommentMap& comments, CommentFileFacts* facts = nullptr);
// Writes the whole file: to a new file beside it, renamed over the name, so a failed write leaves
// the old file as it was and a link there is replaced, never written through.
bool SaveCommentFile(const QString& folder, const CommentMap& comments, QString* error = nullptr);

// Reads the folder's file whole, lets `edit` change the records and writes them back when they
// changed, all under a lock of the folder; `result` gets the records as written. A missing file is
// created only when records remain. False (nothing written) when the file cannot be read or written.
bool EditCommentFile(const QString& folder, const std::function<void(CommentMap&)>& edit,
                     CommentMap* result = nullptr, QString* error = nullptr);

// Writes this program's changes (what differs between `loaded` and `edited`: entries added,
// changed or removed) into the folder's file as it is now, under a lock of the folder, so that
// another instance's changes saved meanwhile are kept. `merged` gets the file's new records, cut
// for showing. False (and nothing written) when the file cannot be read or written or the lock
// is not had in time.
bool SaveCommentChanges(const QString& folder, const CommentMap& loaded, const CommentMap& edited,
                        CommentMap* merged = nullptr, QString* error = nullptr);
