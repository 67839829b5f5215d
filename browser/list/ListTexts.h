#pragma once

#include <QString>
#include <cstdint>
#include <optional>

#include "browser/TessaryDoc.h"

// "%d   B" below 1 KiB, then "%3.2f KB", "%3.2f MB" and "%1.2f GB", always with a "." (not the
// user's locale) and computed on 64 bits so that files above 4 GiB show their real size.
QString FormatSizeText(std::uint64_t length);

// The name of the row that goes up to the parent folder.
inline const QString kParentRow = QStringLiteral("..");

// The kind of viewer a file opens in, from its upper-cased extension; none for other files.
std::optional<FileKind> FileKindOfName(const QString& name);

// The type name of an existing path for the details column. Drawings and 3-D models get our own
// names; other files the MIME database's description; unknown ones "<EXT> File" or "File".
QString GetFileTypeName(const QString& path);

// folder + "/" (unless it already ends with one) + name.
QString JoinFolderPath(const QString& folder, const QString& name);
