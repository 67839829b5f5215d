/*
 * Builds the about box in code rather than from a dialog template. The constructor places each
 * child in dialog units through Place, then FitLinks widens the link buttons and text labels to
 * their text and widens the box to hold them. OnInitDialog runs after construction: it gives the
 * two link buttons their URLs and stores the notice in m_strNotice. UpdateData(false) then copies
 * that string into the read-only edit through DoDataExchange, which copies the edit's text back
 * when bSave is true.
 */
#include "app/AboutDlg.h"

#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <algorithm>

#include "res/ResourceIds.h"
#include "uikit/KvURLLinkButton.h"
#include "util/qt/FontByFace.h"

namespace {

// Used both in the mail link's caption and in its mailto URL, so the two always match.
constexpr char kContactAddress[] = "support@velmora-it.example";

QString NoticeText() {
  return QString::fromUtf8(
      "이 프로그램의 저작권은 Velmora 아이티에 있습니다.\r\n"
      "개인과 비영리 단체는 이 프로그램을 무료로 사용할 수 있습니다.\r\n"
      "상업적 용도로 사용하거나 배포하려면 Velmora 아이티의 허락을 받아야 합니다.\r\n"
      "--------------------------------------------------------------\r\n"
      "더 나은 기능을 담아 계속 업그레이드하겠습니다.");
}

// Sets the geometry from dialog units. A nonzero id also becomes the widget's object name, as its
// decimal text; id 0 leaves the name unset. Returns the same pointer typed as W, so the caller can
// keep using the concrete widget.
template <typename W>
W* Place(W* widget, unsigned id, int x, int y, int cx, int cy) {
  widget->setGeometry(DialogUnitsToPixels(x, y, cx, cy));
  if (id) widget->setObjectName(QString::number(id));
  return widget;
}

}  // namespace

QString AboutHomePageUrl() { return QStringLiteral("https://www.velmora-it.example/"); }

QString AboutMailUrl() { return QStringLiteral("mailto:") + QLatin1String(kContactAddress); }

CAboutDlg::CAboutDlg(QWidget* parent)
    : CDialog(IDD_ABOUTBOX, parent),
      m_btnHomePage(new CKvURLLinkButton(this)),
      m_btnMail(new CKvURLLinkButton(this)),
      m_pNoticeEdit(new QPlainTextEdit(this)) {
  setWindowTitle(QString::fromUtf8("Tessary 정보"));
  InstallFaceSubstitutions();
  QFont face(QString::fromUtf8("굴림"));
  face.setPointSize(9);
  setFont(face);
  // The size is fixed here; FitLinks may later widen it but never narrows it.
  setFixedSize(DialogUnitsToPixels(0, 0, 270, 155).size());

  auto* icon = Place(new QLabel(this), 0, 10, 9, 20, 20);
  // The pixmap is drawn at the pixel width of 20 dialog units, so it fills the label placed at
  // that size.
  const int side = DialogUnitsToPixels(0, 0, 20, 20).width();
  icon->setPixmap(QApplication::style()->standardIcon(QStyle::SP_ComputerIcon).pixmap(side, side));
  Place(new QLabel(QStringLiteral("Tessary 2.0"), this), 0, 40, 10, 119, 8);
  Place(new QLabel(QString::fromUtf8("Copyright (C) Velmora 아이티. All rights reserved."), this), 0, 40, 22, 200, 8);
  auto* ok = Place(new QPushButton(QString::fromUtf8("확인"), this), IDOK, 212, 11, 50, 14);
  ok->setDefault(true);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);

  m_btnMail->setText(QString::fromUtf8("프로그램에 대한 문의 (") + QLatin1String(kContactAddress) + QLatin1Char(')'));
  Place(m_btnMail, IDC_ABOUT_MAIL, 39, 137, 145, 16);
  Place(m_pNoticeEdit, IDC_ABOUT_NOTICE, 38, 35, 229, 97);
  m_pNoticeEdit->setReadOnly(true);
  m_btnHomePage->setText(QString::fromUtf8("Velmora 아이티 홈페이지"));
  Place(m_btnHomePage, IDC_ABOUT_HOMEPAGE, 189, 137, 77, 16);
  // Must run after every child is placed and given its text, because it reads their current widths
  // and size hints.
  FitLinks();
}

void CAboutDlg::FitLinks() {
  // The two links share the bottom row; each gets the width its text needs, the home page link
  // keeps to the right edge, and the box widens when the row cannot hold both.
  const int margin = DialogUnitsToPixels(0, 0, 3, 0).width();
  const int gap = DialogUnitsToPixels(0, 0, 5, 0).width();
  // Taking the larger of the placed width and the size hint means a link never ends up narrower
  // than its dialog-unit width.
  const int homeWidth = std::max(m_btnHomePage->width(), m_btnHomePage->sizeHint().width());
  const int mailWidth = std::max(m_btnMail->width(), m_btnMail->sizeHint().width());
  // Example: mail link at x 60, mailWidth 220, gap 8, homeWidth 120 and margin 5 give 413, so a
  // box 405 pixels wide grows to 413.
  const int needed = m_btnMail->x() + mailWidth + gap + homeWidth + margin;
  if (needed > width()) setFixedSize(needed, height());
  m_btnHomePage->setGeometry(width() - margin - homeWidth, m_btnHomePage->y(), homeWidth, m_btnHomePage->height());
  m_btnMail->resize(mailWidth, m_btnMail->height());
  // Labels holding a pixmap (the icon) are skipped; text labels grow to their size hint but never
  // shrink.
  for (QLabel* label : findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
    if (label->pixmap().isNull()) label->resize(std::max(label->width(), label->sizeHint().width()), label->height());
}

bool CAboutDlg::OnInitDialog() {
  m_btnHomePage->SetURL(AboutHomePageUrl());
  m_btnMail->SetURL(AboutMailUrl());
  m_strNotice = NoticeText();
  // UpdateData(false) reaches DoDataExchange(false), which puts m_strNotice into the edit.
  UpdateData(false);
  return true;
}

void CAboutDlg::DoDataExchange(bool bSave) {
  if (bSave)
    m_strNotice = m_pNoticeEdit->toPlainText();
  else
    m_pNoticeEdit->setPlainText(m_strNotice);
}
