#pragma once

class QCoreApplication;

// Qt's own texts (message box buttons, edit context menus, print and print preview dialogs) in
// Korean, as the program's own are, from the translations Debian installs with Qt; Korean dates
// and numbers for the default locale. False when Qt's Korean translation is not installed: those
// texts then stay English.
bool InstallKoreanQtTexts(QCoreApplication& app);
