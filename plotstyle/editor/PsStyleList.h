#pragma once

#include <QListWidget>

// The Form View's list of plot styles in small icons: names run left to right in columns of one
// width that fill the list exactly, so no column is cut at the right edge; more styles than fit
// scroll down. The column width follows the widest name (a name wider than the list is elided).
class CPsStyleList : public QListWidget {
public:
  explicit CPsStyleList(QWidget* parent = nullptr);

  // Lays the columns out again after names were added, removed or renamed.
  void FitColumns();

protected:
  void resizeEvent(QResizeEvent* event) override;
};
