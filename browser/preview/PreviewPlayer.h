#pragma once

#include <QString>
#include <QWidget>
#include <functional>
#include <memory>

class QAudioOutput;
class QMediaPlayer;
class QVideoWidget;

// The preview pane's media player: a window that plays a file from a position, with play and stop.
class IPreviewPlayer {
public:
  virtual ~IPreviewPlayer() = default;
  // The window the pane places and shows (it belongs to the pane once made).
  virtual QWidget* Widget() = 0;
  virtual void Stop() = 0;
  virtual void SetFileName(const QString& path) = 0;
  virtual void SetCurrentPosition(double seconds) = 0;
  virtual void Play() = 0;
};

// Makes the pane's player with the given parent; tests put in a recording fake.
using PreviewPlayerFactory = std::function<std::unique_ptr<IPreviewPlayer>(QWidget* parent)>;
void SetPreviewPlayerFactory(PreviewPlayerFactory factory);  // empty restores the media player
std::unique_ptr<IPreviewPlayer> CreatePreviewPlayer(QWidget* parent);

// The player on Qt Multimedia. The media objects are made on the first file, not with the pane,
// so a program that never plays anything never starts the media back end. A file that cannot be
// played (no codec, damaged) leaves the window black; errors are never shown.
class CMediaPreviewPlayer : public QWidget, public IPreviewPlayer {
  Q_OBJECT
public:
  explicit CMediaPreviewPlayer(QWidget* parent = nullptr);
  ~CMediaPreviewPlayer() override;

  QWidget* Widget() override { return this; }
  void Stop() override;
  void SetFileName(const QString& path) override;
  void SetCurrentPosition(double seconds) override;
  void Play() override;

  QString LastError() const { return m_lastError; }

protected:
  void resizeEvent(QResizeEvent* event) override;

private:
  void EnsurePlayer();

  QMediaPlayer* m_player = nullptr;
  QAudioOutput* m_audio = nullptr;
  QVideoWidget* m_video = nullptr;
  QString m_lastError;
};
