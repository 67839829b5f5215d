/*
 * Provides the pane's media player: CreatePreviewPlayer returns what a factory installed with
 * SetPreviewPlayerFactory makes, or else a CMediaPreviewPlayer. That widget is a black window that
 * builds its video widget, audio output and media player on the first SetFileName, and forwards
 * play, stop and position calls to it, doing nothing before then.
 */
#include "browser/preview/PreviewPlayer.h"

#include <QAudioOutput>
#include <QFile>
#include <QMediaPlayer>
#include <QResizeEvent>
#include <QUrl>
#include <QVideoWidget>

#include "util/RegularFile.h"

namespace {
// A function-local static, so it exists before the first install or use; while it is empty the
// default player is made.
PreviewPlayerFactory& Factory() {
  static PreviewPlayerFactory factory;
  return factory;
}
}  // namespace

void SetPreviewPlayerFactory(PreviewPlayerFactory factory) { Factory() = std::move(factory); }

std::unique_ptr<IPreviewPlayer> CreatePreviewPlayer(QWidget* parent) {
  if (Factory()) return Factory()(parent);
  return std::make_unique<CMediaPreviewPlayer>(parent);
}

CMediaPreviewPlayer::CMediaPreviewPlayer(QWidget* parent) : QWidget(parent) {
  setAutoFillBackground(true);
  QPalette black = palette();
  black.setColor(QPalette::Window, Qt::black);
  setPalette(black);
}

CMediaPreviewPlayer::~CMediaPreviewPlayer() {
  if (m_player) m_player->stop();
}

void CMediaPreviewPlayer::EnsurePlayer() {
  if (m_player) return;
  m_video = new QVideoWidget(this);
  m_video->setGeometry(rect());
  m_video->show();
  m_audio = new QAudioOutput(this);
  m_player = new QMediaPlayer(this);
  m_player->setAudioOutput(m_audio);
  m_player->setVideoOutput(m_video);
  connect(m_player, &QMediaPlayer::errorOccurred, this,
          [this](QMediaPlayer::Error, const QString& text) { m_lastError = text; });
}

void CMediaPreviewPlayer::Stop() {
  if (m_player) m_player->stop();
}

void CMediaPreviewPlayer::SetFileName(const QString& path) {
  EnsurePlayer();
  m_lastError.clear();
  // The player opens the name itself and would wait on a FIFO or read a device without end: only
  // a regular file is handed over.
  util::RegularFile file;
  // A path that does not open as a regular file clears the source, so the previous file is not
  // played again, and keeps the reason in m_lastError.
  if (!file.Open(QFile::encodeName(path).toStdString())) {
    m_lastError = QString::fromStdString(file.ErrorText());
    m_player->setSource(QUrl());
    return;
  }
  file.Close();
  m_player->setSource(QUrl::fromLocalFile(path));
}

void CMediaPreviewPlayer::SetCurrentPosition(double seconds) {
  // Seconds to the player's milliseconds: 1.5 becomes 1500.
  if (m_player) m_player->setPosition(qint64(seconds * 1000.0));
}

void CMediaPreviewPlayer::Play() {
  if (m_player) m_player->play();
}

void CMediaPreviewPlayer::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if (m_video) m_video->setGeometry(rect());
}
