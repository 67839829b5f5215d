#pragma once

#include <QString>
#include <functional>

class QWidget;

// Message box types and answers, with the numbers callers pass and test.
enum : unsigned {
  MB_OK = 0x0,
  MB_OKCANCEL = 0x1,
  MB_YESNOCANCEL = 0x3,
  MB_YESNO = 0x4,
  MB_ICONHAND = 0x10,
  MB_ICONERROR = 0x10,
  MB_ICONQUESTION = 0x20,
  MB_ICONEXCLAMATION = 0x30,
  MB_ICONWARNING = 0x30,
  MB_ICONINFORMATION = 0x40
};

// Shows a message and returns the answer (IDOK 1, IDCANCEL 2, IDYES 6, IDNO 7). Tests replace it
// to capture the text and choose the answer, so that no test blocks on a modal box.
using Notifier = std::function<int(QWidget* parent, const QString& text, const QString& caption, unsigned type)>;
void SetNotifier(Notifier notifier);  // empty restores the message box
int Notify(QWidget* parent, const QString& text, const QString& caption, unsigned type);

// The framework's message box: the application's title as caption.
int AfxMessageBox(const QString& text, unsigned type = MB_OK);
