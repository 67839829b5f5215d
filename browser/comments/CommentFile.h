#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>

// The per-folder comment file "FileInfo.cfg": one record per commented file, the name on one line
// and the comment on the next, each line ended by CR LF.
using CommentMap = QMap<QString, QString>;

// folder + "/" (unless it already ends with one) + "FileInfo.cfg".
QString CommentFilePath(const QString& folder);

// Lines taken in pairs; a name without a following line is ignored and a later record of a name
// wins. UTF-8 when the bytes are valid UTF-8, otherwise the legacy code page (older files).
CommentMap ParseComments(const QByteArray& bytes);
// UTF-8, CR LF after every line. Line breaks inside a name or comment become blanks so that a
// record always stays two lines.
QByteArray SerializeComments(const CommentMap& comments);

// Replaces the map by the folder's records; the map is empty when the file is missing or unreadable.
// False when a file is there but cannot be read (or is far too large to be one): writing the map
// back would then destroy it.
bool LoadCommentFile(const QString& folder, CommentMap& comments);
// Writes the whole file atomically: a failed write leaves the old file as it was.
bool SaveCommentFile(const QString& folder, const CommentMap& comments, QString* error = nullptr);
