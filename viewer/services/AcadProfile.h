#pragma once

#include "kit/base/OdDbSystemServices.h"
#include "kit/base/OdString.h"

// The AutoCAD profile values the kit's lookups use, kept in the program's own settings (section
// "AutoCAD" of the "VelmoraIT"/"Tessary" settings): "PrinterConfigDir", "PrinterStyleSheetDir",
// "PrinterDescDir", "ACAD" (support folders separated by ";"), "FontMappingFile", "AcadLocation".
// A value that is absent takes its default under the program's data folder; a value that is
// present but empty stays empty (no such folder).

// The program's data folder: <user data>/VelmoraIT/Tessary.
OdString GetTessaryDataFolder();
// The value of the profile, or its default when absent.
OdString GetAcadProfileValue(const char* valueName);
// "ACAD": the support folder list.
OdString GetAcadSupportPath();
// "AcadLocation": the folder whose "Fonts" and "Support" sub-folders are searched for fonts.
OdString GetAcadLocation();
// The program's own SHX font folder ("FontDir" of "PrgOption", default empty).
OdString GetProgramFontDir();

// folder + "/" + name (no doubled separator).
OdString JoinPath(const OdString& folder, const OdString& name);

// The folder named by the profile value joined with the file name, when that folder is set and the
// file can be read there; else empty.
OdString FindInProfileFolder(const char* valueName, const OdString& fileName, OdDbSystemServices* services);
