#pragma once

#include <QPushButton>
#include <functional>

// A flat button that opens its address (a web page or a mail link) when clicked.
class CKvURLLinkButton : public QPushButton {
  Q_OBJECT
public:
  explicit CKvURLLinkButton(QWidget* parent = nullptr);
  void SetURL(const QString& url);
  QString GetURL() const { return m_strURL; }

  // Opens an address; replaceable so that tests see the address instead of a browser.
  using UrlOpener = std::function<bool(const QString& url)>;
  static void SetUrlOpener(UrlOpener opener);  // empty restores QDesktopServices
  static bool OpenURL(const QString& url);

private:
  QString m_strURL;
};
