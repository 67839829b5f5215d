#pragma once

#include <QByteArray>
#include <QHash>
#include <QImage>
#include <QString>
#include <memory>
#include <mutex>

class QFile;
class QIODevice;
class QTemporaryDir;

// The thumbnails made in this run, kept in one file ("Cash.tmp") of records appended one after
// another, each a length and a .BMP image, with an index in memory from a file's key (KeyOf: its
// full path, size and modification time) to the offset of its record. Showing a folder again
// reuses them; a file changed since gets a new key and so a new thumbnail.
//
// The file lives in a folder of its own that this process creates (mode 0700) below the user's
// cache folder, is created exclusively and kept open while in use, and is deleted by this process
// only; a lock held on a file in that folder marks it as in use, and folders of runs that were
// killed are removed before the first one of a run is made. Every record read is checked against
// the file and against sane sizes. All members are safe to call from several threads.
class CThumbnailCache {
public:
  // Largest record (length field) and picture side the reader accepts; thumbnails are far smaller.
  static constexpr quint32 kMaxRecordLength = 8u * 1024 * 1024;
  static constexpr int kMaxSide = 1024;

  // baseFolder: where the private folder is made; empty means the user's cache folder.
  explicit CThumbnailCache(const QString& baseFolder = QString());
  ~CThumbnailCache();

  CThumbnailCache(const CThumbnailCache&) = delete;
  CThumbnailCache& operator=(const CThumbnailCache&) = delete;

  // The key of a file as it is now: its path (names differ by case here), size and modification
  // time. Empty when the file cannot be looked at.
  static QString KeyOf(const QString& path);

  // The process-wide cache of the file list.
  static CThumbnailCache& Shared();

  // True when the index has the key; the picture is then the stored one, or null when its record
  // cannot be read (the caller treats that as "no thumbnail").
  bool Load(QImage& bitmap, const QString& key);
  // Stores the picture unless the index has the key already. Failures are dropped.
  void Append(const QImage& bitmap, const QString& key);
  // Deletes the file and forgets the index (its offsets would point into nothing).
  void RemoveFile();
  // Empties the index and deletes the file: the thumbnail size changed, or the user asked.
  void Reset();

  // Removes the folders that runs which are gone left behind (once per cache; the first file of
  // the run does it otherwise). The program calls it at start.
  void SweepStaleFolders();

  // The file's path while it exists, else empty.
  QString FilePath() const;
  int Count() const;

  // Reads one record at the device's position. False, and a null picture, for a short, damaged or
  // oversized record; the position is then undefined.
  static bool ReadRecord(QIODevice& file, QImage& bitmap);
  // Writes one record holding the packed DIB; false with no DIB or a failed write.
  static bool WriteRecord(QIODevice& file, const QByteArray& dib);
  // The picture as a packed DIB: info header, colour table, bottom-up rows (24-bit stays 24-bit,
  // 8-bit and less become 8-bit with a full table, everything else 32-bit). Empty for no picture.
  static QByteArray BitmapToPackedDib(const QImage& bitmap);

private:
  bool OpenLocked();
  void SweepLocked();
  void RemoveLocked();

  mutable std::mutex m_lock;
  QString m_baseFolder;
  std::unique_ptr<QTemporaryDir> m_folder;
  std::unique_ptr<QFile> m_file;
  QHash<QString, qint64> m_index;
  int m_lockFd = -1;      // held while the private folder exists
  bool m_bSwept = false;  // folders of killed runs removed
};
