#pragma once

#include <QString>
#include <memory>

class QFileDialog;
class QWidget;

// The file dialog the program opens: where Qt draws it itself, its sizes and dates follow the
// program's locale (Korean) as its translated texts do, and its date column holds a whole date.
std::unique_ptr<QFileDialog> CreateFileDialog(QWidget* parent, const QString& caption, const QString& folder,
                                              const QString& filter = QString());

// The usual questions on that dialog; each returns the chosen path, or an empty string on cancel.
QString GetOpenFileName(QWidget* parent, const QString& caption = QString(), const QString& folder = QString(),
                        const QString& filter = QString());
// proposed: a folder, or a path whose file name is offered.
QString GetSaveFileName(QWidget* parent, const QString& caption, const QString& proposed, const QString& filter);
QString GetExistingDirectory(QWidget* parent, const QString& caption, const QString& folder);

// The chosen path of a dialog run modally, or an empty string when it is cancelled.
QString RunFileDialog(QFileDialog& dialog);
