/*
 * Builds the docked command bar's client: a history edit filling the top, a one-line prompt along
 * the bottom and a small horizontal scroll bar beside it. OnCreate links the history and the
 * prompt to each other. It also gives the prompt a command sink that posts each id to the set
 * target, or to the main window when none is set. After that, the client's resize events drive
 * OnSize's layout. ForwardChar and SetHistoryAppender do nothing until OnCreate has made the
 * prompt.
 */
#include "viewer/cmdline/CommandLineBar.h"

#include <QFontDatabase>
#include <QResizeEvent>
#include <QScrollBar>

#include "fw/FrameWnd.h"
#include "fw/WinApp.h"
#include "uikit/CommandEvent.h"
#include "viewer/cmdline/CommandHistoryEdit.h"
#include "viewer/cmdline/CommandPromptEdit.h"

namespace {

// The bar's client: tells the bar its size.
class CCommandLineClient : public QWidget {
public:
  CCommandLineClient(CCommandLineBar* bar) : QWidget(bar), m_pBar(bar) {
    // Room for at least one history line above the prompt.
    setMinimumHeight(40);
  }
  // The dock sizes itself from its contents: the bar's default size.
  QSize sizeHint() const override { return m_pBar->DefaultSize(); }

protected:
  void resizeEvent(QResizeEvent* event) override {
    QWidget::resizeEvent(event);
    m_pBar->OnSize(event->size().width(), event->size().height());
  }

private:
  CCommandLineBar* m_pBar;
};

}  // namespace

CCommandLineBar::CCommandLineBar(QWidget* parent) : CKvSizingControlBar(parent) {}

CCommandLineBar::~CCommandLineBar() = default;

QString CCommandLineBar::BannerLine() { return QStringLiteral("== Tessary Ver 2.0 ==\r\n"); }

int CCommandLineBar::OnCreate() {
  m_font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
  auto* client = new CCommandLineClient(this);
  m_pHistory = new CCommandHistoryEdit(client);
  m_pHistory->setFont(m_font);
  m_pPrompt = new CCommandPromptEdit(client);
  m_pScrollBar = new QScrollBar(Qt::Horizontal, client);
  m_pScrollBar->setObjectName(QStringLiteral("0"));
  m_pPrompt->setFont(m_font);
  m_pPrompt->SetPrompt(QString(), 0);
  m_pHistory->m_hPrompt = m_pPrompt;
  m_pPrompt->m_pHistory = m_pHistory;
  m_pPrompt->m_commandSink = [this](unsigned id) {
    // The target is looked up at each post; the QPointer reads null once the target object is
    // destroyed, and posting then falls back to the main window.
    QObject* target = m_pCommandTarget ? m_pCommandTarget.data() : static_cast<QObject*>(AfxGetMainWnd());
    PostCommand(target, id);
  };
  m_pHistory->AppendHistory(BannerLine());
  setWidget(client);
  return 0;
}

void CCommandLineBar::SetHistoryAppender(std::function<void(const QString& line)> appender) {
  if (m_pPrompt) m_pPrompt->m_historySink = std::move(appender);
}

void CCommandLineBar::ForwardChar(int ch) {
  if (m_pPrompt) m_pPrompt->OnKey(ch);
}

void CCommandLineBar::OnSize(int cx, int cy) {
  // Before OnCreate there are no children to place.
  if (!m_pHistory) return;
  // At a 400 x 120 client the history gets 400 x 104, the prompt 365 x 17 at y 103 and the scroll
  // bar 35 x 17 at (365, 103); the prompt covers the history's last pixel row.
  m_pHistory->setGeometry(0, 0, cx, cy - 16);
  m_pPrompt->setGeometry(0, cy - 17, cx - 35, 17);
  m_pScrollBar->setGeometry(cx - 35, cy - 17, 35, 17);
}
