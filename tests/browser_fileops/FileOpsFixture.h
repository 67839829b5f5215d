/*
 * Fixture shared by the file operation tests, with helpers that take names relative to the
 * temporary folder. TearDown clears the progress hook, so a hook set by one test cannot reach the
 * next.
 */
#pragma once

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "browser/fileops/FileOperation.h"
#include "fw/NotifierCapture.h"

// A temporary folder to work in, files made with given contents, and every message captured.
class FileOpsFixture : public ::testing::Test {
protected:
  // Every helper builds paths under m_dir, so an invalid folder stops the test at once.
  void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }
  void TearDown() override { SetFileOpProgressHook({}); }

  QString Path(const QString& name) const { return m_dir.path() + QLatin1Char('/') + name; }
  void Write(const QString& name, const QByteArray& bytes) {
    QFileInfo info(Path(name));
    // Parent folders are created first, so names such as "src/deep/two.txt" can be written in one
    // call.
    ASSERT_TRUE(QDir().mkpath(info.path()));
    QFile file(info.filePath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(bytes), bytes.size());
  }
  QByteArray Read(const QString& name) const {
    QFile file(Path(name));
    // Reads "<missing>" for a missing file, so an absent file never equals any expected contents,
    // empty ones included.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
  }
  // QFileInfo::exists follows links, so a dangling link is counted through isSymLink.
  bool Exists(const QString& name) const { return QFileInfo::exists(Path(name)) || QFileInfo(Path(name)).isSymLink(); }
  void MakeDir(const QString& name) { ASSERT_TRUE(QDir().mkpath(Path(name))); }

  QTemporaryDir m_dir;
  CNotifierCapture m_messages{1};
};
