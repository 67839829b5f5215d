/*
 * Keeps this session's thumbnails in one append-only file, Cash.tmp, inside a private folder the
 * process creates and locks below a shared base folder. Each record is a 4-byte little-endian
 * length followed by a BMP file, and an in-memory map from KeyOf's key to the record's offset
 * turns a lookup into a seek and a read. One mutex guards map and file; the first Append opens the
 * file, sweeping folders left by dead runs once, and RemoveFile or destruction deletes the folder.
 */
#include "browser/thumbs/ThumbnailCache.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtEndian>
#include <sys/stat.h>

#include <cstring>

#include "browser/thumbs/CacheFolderLock.h"
#include "imaging/Dib.h"

namespace {

constexpr int kFileHeaderSize = 14;
constexpr int kInfoHeaderSize = 40;
const QString kFileName = QStringLiteral("Cash.tmp");

void PutU16(char* p, quint16 v) { qToLittleEndian(v, p); }
void PutU32(char* p, quint32 v) { qToLittleEndian(v, p); }

QString DefaultBaseFolder() {
  QString base = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
  if (base.isEmpty()) base = QDir::tempPath();
  // Falls back to the temporary folder when no cache location is known; the private folders lie
  // below the returned path.
  return base + QStringLiteral("/VelmoraIT/Tessary");
}

}  // namespace

CThumbnailCache::CThumbnailCache(const QString& baseFolder) : m_baseFolder(baseFolder) {
  if (m_baseFolder.isEmpty()) m_baseFolder = DefaultBaseFolder();
}

CThumbnailCache::~CThumbnailCache() {
  std::lock_guard<std::mutex> guard(m_lock);
  RemoveLocked();
}

QString CThumbnailCache::KeyOf(const QString& path) {
  // stat's own UTC time: QFileInfo's modification time is local time, and the C library's time
  // zone set-up behind it is not safe to enter from several thumbnail workers at once.
  struct stat st {};
  if (::stat(QFile::encodeName(path).constData(), &st) != 0) return {};
  // Seconds and nanoseconds joined as milliseconds: 12 s and 345678901 ns give 12345. A change of
  // size or time gives a new key, so an edited file no longer finds its old record.
  const qint64 modifiedMs = qint64(st.st_mtim.tv_sec) * 1000 + st.st_mtim.tv_nsec / 1000000;
  // A tab cannot end a path read from a listing, so the fields cannot run into each other.
  return path + QLatin1Char('\t') + QString::number(qint64(st.st_size)) + QLatin1Char('\t') +
         QString::number(modifiedMs);
}

CThumbnailCache& CThumbnailCache::Shared() {
  static CThumbnailCache cache;
  return cache;
}

bool CThumbnailCache::OpenLocked() {
  if (m_file && m_file->isOpen()) return true;
  if (!QDir().mkpath(m_baseFolder)) return false;
  // Folders of runs that were killed are swept once, before this run makes its own.
  SweepLocked();
  // A folder only this process made (mkdtemp, mode 0700), so nobody else's file is ever used; its
  // lock tells later runs that it is in use.
  auto folder = std::make_unique<QTemporaryDir>(
      m_baseFolder + QLatin1Char('/') + QLatin1String(CacheFolderLock::kFolderPrefix) + QStringLiteral("XXXXXX"));
  // On each failure below, the local QTemporaryDir removes its new folder as it goes out of scope,
  // and m_file stays null so a later Append tries again.
  if (!folder->isValid()) return false;
  const int lockFd = CacheFolderLock::Hold(folder->path());
  if (lockFd < 0) return false;
  auto file = std::make_unique<QFile>(folder->filePath(kFileName));
  if (!file->open(QIODevice::ReadWrite | QIODevice::NewOnly | QIODevice::Unbuffered)) {
    CacheFolderLock::Release(lockFd);
    return false;
  }
  file->setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  // Members are set only once every step has worked, so a half-made cache is never kept.
  m_lockFd = lockFd;
  m_folder = std::move(folder);
  m_file = std::move(file);
  return true;
}

void CThumbnailCache::SweepStaleFolders() {
  std::lock_guard<std::mutex> guard(m_lock);
  SweepLocked();
}

void CThumbnailCache::SweepLocked() {
  // Once per cache object: neither Reset nor RemoveFile clears m_bSwept.
  if (m_bSwept) return;
  m_bSwept = true;
  CacheFolderLock::RemoveStale(m_baseFolder);
}

// The index goes first so no key points into the deleted file; the lock is released last, after
// the folder is gone, so another run's sweep cannot take the folder while it is still being
// removed.
void CThumbnailCache::RemoveLocked() {
  m_index.clear();
  if (m_file) {
    m_file->close();
    m_file->remove();
    m_file.reset();
  }
  m_folder.reset();  // removes the private folder
  CacheFolderLock::Release(m_lockFd);
  m_lockFd = -1;
}

bool CThumbnailCache::Load(QImage& bitmap, const QString& key) {
  bitmap = QImage();
  std::lock_guard<std::mutex> guard(m_lock);
  const auto it = m_index.constFind(key);
  // True means the key is known; the bitmap can still be null when the seek or the record read
  // fails.
  if (it == m_index.constEnd() || !m_file) return false;
  if (m_file->seek(it.value())) ReadRecord(*m_file, bitmap);
  return true;
}

void CThumbnailCache::Append(const QImage& bitmap, const QString& key) {
  std::lock_guard<std::mutex> guard(m_lock);
  // A key already stored is not written twice; the first open of the session happens here.
  if (m_index.contains(key) || !OpenLocked()) return;
  // Records go at the end, so offsets already in the map never move.
  const qint64 offset = m_file->size();
  if (!m_file->seek(offset)) return;
  const QByteArray dib = BitmapToPackedDib(bitmap);
  if (WriteRecord(*m_file, dib) && m_file->flush()) {
    m_index.insert(key, offset);
  } else {
    m_file->resize(offset);  // a half record would only waste space; offsets stay valid anyway
  }
}

void CThumbnailCache::RemoveFile() {
  std::lock_guard<std::mutex> guard(m_lock);
  RemoveLocked();
}

void CThumbnailCache::Reset() { RemoveFile(); }

QString CThumbnailCache::FilePath() const {
  std::lock_guard<std::mutex> guard(m_lock);
  return m_file ? m_file->fileName() : QString();
}

int CThumbnailCache::Count() const {
  std::lock_guard<std::mutex> guard(m_lock);
  return int(m_index.size());
}

bool CThumbnailCache::ReadRecord(QIODevice& file, QImage& bitmap) {
  bitmap = QImage();
  char lengthBytes[4];
  if (file.read(lengthBytes, 4) != 4) return false;
  const quint32 length = qFromLittleEndian<quint32>(lengthBytes);
  // Every record holds at least the 14-byte file header and the 40-byte info header, so a length
  // under 54 or above kMaxRecordLength is rejected before reading further.
  if (length < quint32(kFileHeaderSize + kInfoHeaderSize) || length > kMaxRecordLength) return false;
  // On a seekable device, a length reaching past the end marks a cut-off record.
  if (!file.isSequential() && file.size() - file.pos() < qint64(length)) return false;
  char fileHeader[kFileHeaderSize];
  if (file.read(fileHeader, kFileHeaderSize) != kFileHeaderSize) return false;
  if (fileHeader[0] != 'B' || fileHeader[1] != 'M') return false;
  const QByteArray dib = file.read(qint64(length) - kFileHeaderSize);
  if (dib.size() != qint64(length) - kFileHeaderSize) return false;
  const auto* data = reinterpret_cast<const unsigned char*>(dib.constData());
  imaging::DibHeader header;
  if (!imaging::ParseDibHeader(data, size_t(dib.size()), header) || !header.infoHeader) return false;
  // Sizes are checked against kMaxSide before decoding, so a damaged header cannot ask for a huge
  // image.
  if (header.width <= 0 || header.width > kMaxSide || header.absHeight() == 0 || header.absHeight() > kMaxSide)
    return false;
  QImage image = imaging::DecodePackedDib(data, size_t(dib.size()));
  if (image.isNull()) return false;
  bitmap = image.convertToFormat(QImage::Format_RGB32);
  return !bitmap.isNull();
}

bool CThumbnailCache::WriteRecord(QIODevice& file, const QByteArray& dib) {
  if (dib.size() < kInfoHeaderSize) return false;
  const quint32 length = quint32(dib.size()) + kFileHeaderSize;
  // Bits per pixel sit at offset 14 of the info header; 8 bits means a 256-entry colour table.
  const quint16 bits = qFromLittleEndian<quint16>(dib.constData() + 14);
  const quint32 colors = bits <= 8 ? (1u << bits) : 0u;
  char head[4 + kFileHeaderSize];
  PutU32(head, length);
  head[4] = 'B';
  head[5] = 'M';
  PutU32(head + 6, length);
  PutU16(head + 10, 0);
  PutU16(head + 12, 0);
  // Pixel data starts after both headers and the colour table: 14 + 40 + 4 x 256 = 1078 for 8
  // bits, 54 for 24 or 32 bits.
  PutU32(head + 14, kFileHeaderSize + kInfoHeaderSize + 4 * colors);
  return file.write(head, sizeof head) == qint64(sizeof head) && file.write(dib) == dib.size();
}

QByteArray CThumbnailCache::BitmapToPackedDib(const QImage& bitmap) {
  if (bitmap.isNull()) return {};
  QImage src;
  int bits = 32;
  // 24-bit images keep their depth; 8 bits or fewer become 8-bit indexed, and the rest 32 bits,
  // whose fourth byte per pixel stays zero.
  if (bitmap.format() == QImage::Format_RGB888) {
    src = bitmap;
    bits = 24;
  } else if (bitmap.depth() <= 8) {
    src = bitmap.convertToFormat(QImage::Format_Indexed8);
    bits = 8;
  } else {
    src = bitmap.convertToFormat(QImage::Format_RGB32);
  }
  if (src.isNull()) return {};
  const int w = src.width(), h = src.height();
  const int colors = bits <= 8 ? (1 << bits) : 0;
  const qint64 rowBytes = imaging::DibRowBytes(w, bits);
  const qint64 imageSize = rowBytes * h;
  const qint64 total = kInfoHeaderSize + 4 * colors + imageSize;
  // An image too large for one record gives an empty array, which WriteRecord refuses.
  if (rowBytes <= 0 || total > qint64(kMaxRecordLength)) return {};
  QByteArray dib(int(total), '\0');
  char* p = dib.data();
  PutU32(p, kInfoHeaderSize);
  PutU32(p + 4, quint32(w));
  PutU32(p + 8, quint32(h));  // positive: rows bottom-up
  PutU16(p + 12, 1);
  PutU16(p + 14, quint16(bits));
  PutU32(p + 16, 0);  // BI_RGB
  PutU32(p + 20, quint32(imageSize));
  char* table = p + kInfoHeaderSize;
  const QList<QRgb> palette = src.colorTable();
  // Table entries are blue, green, red and a zero byte; entries past the image's own table stay
  // zero.
  for (int i = 0; i < colors && i < palette.size(); ++i) {
    table[4 * i] = char(qBlue(palette[i]));
    table[4 * i + 1] = char(qGreen(palette[i]));
    table[4 * i + 2] = char(qRed(palette[i]));
  }
  char* pixels = table + 4 * colors;
  for (int y = 0; y < h; ++y) {
    // Output row y takes source row h - 1 - y: for h = 3 the rows written are 2, 1, 0.
    const uchar* in = src.constScanLine(h - 1 - y);
    char* out = pixels + rowBytes * y;
    if (bits == 8) {
      std::memcpy(out, in, size_t(w));
    } else if (bits == 24) {
      for (int x = 0; x < w; ++x) {
        // Red and blue swap: RGB888 stores red first, a DIB stores blue first.
        out[3 * x] = char(in[3 * x + 2]);
        out[3 * x + 1] = char(in[3 * x + 1]);
        out[3 * x + 2] = char(in[3 * x]);
      }
    } else {
      const auto* px = reinterpret_cast<const QRgb*>(in);
      for (int x = 0; x < w; ++x) {
        out[4 * x] = char(qBlue(px[x]));
        out[4 * x + 1] = char(qGreen(px[x]));
        out[4 * x + 2] = char(qRed(px[x]));
      }
    }
  }
  return dib;
}
