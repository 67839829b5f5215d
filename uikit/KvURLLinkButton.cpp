/*
 * A link-styled button that opens its address on click through a replaceable opener; with no
 * opener set, the address is strictly parsed and handed to QDesktopServices.
 */
#include "uikit/KvURLLinkButton.h"

#include <QDesktopServices>
#include <QUrl>

namespace {

// One opener is shared by all buttons; it stays empty until SetUrlOpener is called.
CKvURLLinkButton::UrlOpener& Opener() {
  static CKvURLLinkButton::UrlOpener opener;
  return opener;
}

}  // namespace

CKvURLLinkButton::CKvURLLinkButton(QWidget* parent) : QPushButton(parent) {
  setFlat(true);
  setCursor(Qt::PointingHandCursor);
  setStyleSheet(QStringLiteral("QPushButton { color: #0000cc; text-decoration: underline; border: none; }"));
  connect(this, &QPushButton::clicked, this, [this] {
    // An empty address makes the click do nothing.
    if (!m_strURL.isEmpty()) OpenURL(m_strURL);
  });
}

void CKvURLLinkButton::SetURL(const QString& url) {
  m_strURL = url;
  setToolTip(url);
}

// Setting an empty function makes Opener() test false, so OpenURL falls back to the desktop path.
void CKvURLLinkButton::SetUrlOpener(UrlOpener opener) { Opener() = std::move(opener); }

bool CKvURLLinkButton::OpenURL(const QString& url) {
  if (Opener()) return Opener()(url);
  // Only a parsed address reaches the desktop, never a command line.
  const QUrl parsed(url, QUrl::StrictMode);
  // A malformed string, or a bare host name with no scheme, returns false without opening
  // anything.
  if (!parsed.isValid() || parsed.scheme().isEmpty()) return false;
  return QDesktopServices::openUrl(parsed);
}
