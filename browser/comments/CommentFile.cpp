#include "browser/comments/CommentFile.h"

#include <QFile>
#include <QSaveFile>
#include <string_view>

#include "kit/base/OdCodePage.h"

namespace {

// A comment file is a few lines per file of a folder; anything far larger is not one.
constexpr qint64 kMaxCommentFileBytes = 16 * 1024 * 1024;

QString DecodeText(const QByteArray& bytes) {
  const std::string_view view(bytes.constData(), static_cast<size_t>(bytes.size()));
  if (odIsValidUtf8(view)) return QString::fromUtf8(bytes);
  const OdString text = odDecode(view, 0);
  return QString::fromStdU16String(text.str());
}

QString OneLine(QString text) {
  text.replace(QLatin1String("\r\n"), QLatin1String(" "));
  text.replace(QLatin1Char('\r'), QLatin1Char(' '));
  text.replace(QLatin1Char('\n'), QLatin1Char(' '));
  return text;
}

}  // namespace

QString CommentFilePath(const QString& folder) {
  QString path = folder;
  if (!path.endsWith(QLatin1Char('/'))) path += QLatin1Char('/');
  return path + QStringLiteral("FileInfo.cfg");
}

CommentMap ParseComments(const QByteArray& bytes) {
  CommentMap comments;
  const QString text = DecodeText(bytes);
  QStringList lines = text.split(QLatin1Char('\n'));
  // A final line end closes the last line rather than starting an empty one.
  if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
  for (QString& line : lines) {
    if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
  }
  for (qsizetype i = 0; i + 1 < lines.size(); i += 2) comments.insert(lines[i], lines[i + 1]);
  return comments;
}

QByteArray SerializeComments(const CommentMap& comments) {
  QByteArray out;
  for (auto it = comments.cbegin(); it != comments.cend(); ++it) {
    out += OneLine(it.key()).toUtf8();
    out += "\r\n";
    out += OneLine(it.value()).toUtf8();
    out += "\r\n";
  }
  return out;
}

bool LoadCommentFile(const QString& folder, CommentMap& comments) {
  comments.clear();
  QFile file(CommentFilePath(folder));
  if (!file.exists()) return true;
  if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxCommentFileBytes) return false;
  const QByteArray bytes = file.read(kMaxCommentFileBytes);
  if (file.error() != QFileDevice::NoError) return false;
  comments = ParseComments(bytes);
  return true;
}

bool SaveCommentFile(const QString& folder, const CommentMap& comments, QString* error) {
  QSaveFile file(CommentFilePath(folder));
  if (!file.open(QIODevice::WriteOnly)) {
    if (error) *error = file.errorString();
    return false;
  }
  const QByteArray bytes = SerializeComments(comments);
  // A short write (disk full, size limit) can pass the buffered write unnoticed: check what
  // reached the file before it replaces the old one.
  if (file.write(bytes) != bytes.size() || !file.flush() || file.size() != bytes.size()) {
    if (error) *error = file.errorString();
    file.cancelWriting();
    return false;
  }
  if (!file.commit()) {
    if (error) *error = file.errorString();
    return false;
  }
  return true;
}
