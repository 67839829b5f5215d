#pragma once

#include <string>
#include <string_view>

#include "kit/base/OdString.h"

// Legacy (Windows) code pages for text stored in drawings, plot style tables and comment files.
// Code pages are named by their Windows number (949, 1252, ...); 0 means the legacy code page
// setting (949 unless changed), used for text whose file names no code page.

// The process-wide legacy code page (default 949). Thread-safe.
int odLegacyCodePage();
void odSetLegacyCodePage(int windowsCodePage);

// Windows code page of a drawing's code page name ("ANSI_949" -> 949, "ANSI_1252" -> 1252,
// "UTF8"/"UTF-8" -> 65001); 0 when the name is unknown.
int odCodePageFromName(std::string_view name);

// Decodes bytes in the code page (0: the legacy one). Undecodable bytes become U+FFFD; never throws.
OdString odDecode(std::string_view bytes, int windowsCodePage);
// Encodes text in the code page (0: the legacy one); characters it cannot hold become '?'.
std::string odEncode(const OdString& text, int windowsCodePage);

// True when the bytes are well-formed UTF-8.
bool odIsValidUtf8(std::string_view bytes);

// The kit's code-page id of a Windows ANSI code page (949 -> 40, 1252 -> 30, ...); 0 for a code
// page the kit has no id for, UTF-8 included.
int odCodePageIdFromAnsi(int windowsCodePage);
// The Windows ANSI code page of a kit code-page id; 0 when the id is not one of the table's.
int odAnsiFromCodePageId(int codePageId);
