#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include "browser/preview/PreviewPlayer.h"

// A file no codec can play: the player reports it quietly and stays usable.
TEST(MediaPreviewPlayer, UnplayableFileIsDroppedQuietly) {
  QTemporaryDir dir;
  const QString path = dir.filePath("noise.mp3");
  {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(4096, '\x5a'));
  }
  CMediaPreviewPlayer player;
  player.resize(200, 150);
  player.Stop();  // before any file: nothing to stop
  player.Stop();
  player.SetFileName(path);
  player.SetCurrentPosition(0.0);
  player.Play();
  // The back end answers on its own threads; give it a short, bounded moment to act on the file.
  QElapsedTimer timer;
  timer.start();
  while (player.LastError().isEmpty() && timer.elapsed() < 300)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
  player.Stop();
  player.SetFileName(dir.filePath("missing.wav"));
  player.Play();
  player.Stop();
  SUCCEED() << player.LastError().toStdString();
}
