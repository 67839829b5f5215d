#include "browser/comments/CommentFile.h"

#include <QFile>
#include <string>
#include <string_view>

#include "browser/comments/FolderLock.h"
#include "kit/base/OdCodePage.h"
#include "util/RegularFile.h"

namespace {

// A comment file is a few lines per file of a folder; anything far larger is not one.
constexpr qint64 kMaxCommentFileBytes = 16 * 1024 * 1024;

QString DecodeText(const QByteArray& bytes, CommentFileFacts* facts) {
  const std::string_view view(bytes.constData(), static_cast<size_t>(bytes.size()));
  if (odIsValidUtf8(view)) return QString::fromUtf8(bytes);
  if (facts) facts->codePage = odLegacyCodePage();
  const OdString text = odDecode(view, 0);
  return QString::fromStdU16String(text.str());
}

QString OneLine(QString text) {
  text.replace(QLatin1String("\r\n"), QLatin1String(" "));
  text.replace(QLatin1Char('\r'), QLatin1Char(' '));
  text.replace(QLatin1Char('\n'), QLatin1Char(' '));
  return text;
}

// The text in the code page, or nothing when the code page cannot hold it unchanged.
bool EncodeIn(const QString& text, int codePage, QByteArray& out) {
  const OdString wide(text.toStdU16String());
  const std::string bytes = odEncode(wide, codePage);
  if (odDecode(bytes, codePage).str() != wide.str()) return false;
  out = QByteArray(bytes.data(), qsizetype(bytes.size()));
  return true;
}

enum class ReadResult { Read, Missing, Failed };

// The file as it is, never through a link: a link in its place counts as no file, to be replaced.
ReadResult ReadCommentBytes(const QString& folder, QByteArray& bytes) {
  util::RegularFile file;
  bytes.clear();
  if (!file.Open(QFile::encodeName(CommentFilePath(folder)).toStdString(), util::FollowLinks::No))
    return file.Error() == ENOENT || file.Error() == ELOOP ? ReadResult::Missing : ReadResult::Failed;
  if (file.Size() > quint64(kMaxCommentFileBytes)) return ReadResult::Failed;
  bytes.resize(qsizetype(file.Size()));
  const std::int64_t n = file.Read(bytes.data(), size_t(bytes.size()));
  if (n < 0) return ReadResult::Failed;
  bytes.resize(qsizetype(n));
  return ReadResult::Read;
}

CommentMap CutForShowing(CommentMap comments) {
  for (auto it = comments.begin(); it != comments.end(); ++it)
    if (it.value().size() > kMaxCommentLength) it.value().truncate(kMaxCommentLength);
  return comments;
}

bool WriteComments(const QString& folder, const CommentMap& comments, int codePage, QString* error) {
  const QByteArray bytes = SerializeComments(comments, codePage);
  std::string reason;
  if (util::ReplaceFileContents(QFile::encodeName(CommentFilePath(folder)).toStdString(), bytes.constData(),
                                size_t(bytes.size()), &reason))
    return true;
  if (error) *error = QString::fromStdString(reason);
  return false;
}

}  // namespace

QString CommentFilePath(const QString& folder) {
  QString path = folder;
  if (!path.endsWith(QLatin1Char('/'))) path += QLatin1Char('/');
  return path + QStringLiteral("FileInfo.cfg");
}

CommentMap ParseComments(const QByteArray& bytes, CommentFileFacts* facts, int maxLength) {
  CommentMap comments;
  if (facts) *facts = CommentFileFacts();
  const QString text = DecodeText(bytes, facts);
  QStringList lines = text.split(QLatin1Char('\n'));
  // A final line end closes the last line rather than starting an empty one.
  if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
  for (QString& line : lines) {
    if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
  }
  for (qsizetype i = 0; i + 1 < lines.size(); i += 2) {
    QString& comment = lines[i + 1];
    if (maxLength >= 0 && comment.size() > maxLength) {
      comment.truncate(maxLength);
      if (facts) ++facts->cut;
    }
    comments.insert(lines[i], comment);
  }
  return comments;
}

QByteArray SerializeComments(const CommentMap& comments, int codePage) {
  QByteArray out;
  if (codePage != 0) {
    // A file that came in a legacy code page (shared with older programs) stays in it, when it can.
    QByteArray name, comment;
    for (auto it = comments.cbegin(); it != comments.cend(); ++it) {
      if (!EncodeIn(OneLine(it.key()), codePage, name) || !EncodeIn(OneLine(it.value()), codePage, comment))
        return SerializeComments(comments, 0);
      out += name + "\r\n" + comment + "\r\n";
    }
    return out;
  }
  for (auto it = comments.cbegin(); it != comments.cend(); ++it) {
    out += OneLine(it.key()).toUtf8();
    out += "\r\n";
    out += OneLine(it.value()).toUtf8();
    out += "\r\n";
  }
  return out;
}

bool LoadCommentFile(const QString& folder, CommentMap& comments, CommentFileFacts* facts) {
  comments.clear();
  if (facts) *facts = CommentFileFacts();
  QByteArray bytes;
  switch (ReadCommentBytes(folder, bytes)) {
    case ReadResult::Missing: return true;
    case ReadResult::Failed: return false;
    case ReadResult::Read: break;
  }
  comments = ParseComments(bytes, facts, kMaxCommentLength);
  return true;
}

bool SaveCommentFile(const QString& folder, const CommentMap& comments, QString* error) {
  return WriteComments(folder, comments, 0, error);
}

bool EditCommentFile(const QString& folder, const std::function<void(CommentMap&)>& edit, CommentMap* result,
                     QString* error) {
  CFolderLock lock(folder);
  if (!lock.IsHeld()) {
    if (error) *error = QStringLiteral("the folder is locked by another program");
    return false;
  }
  QByteArray bytes;
  const ReadResult read = ReadCommentBytes(folder, bytes);
  if (read == ReadResult::Failed) {
    if (error) *error = QStringLiteral("the comment file cannot be read");
    return false;
  }
  CommentFileFacts facts;
  // Read whole: comments too long to show are written back as they were unless edited here.
  CommentMap current = ParseComments(bytes, &facts);
  const CommentMap before = current;
  edit(current);
  // Nothing changed, or nothing to keep where there was no file: the folder is left as it is.
  const bool write = read == ReadResult::Read ? current != before : !current.isEmpty();
  if (write && !WriteComments(folder, current, facts.codePage, error)) return false;
  if (result) *result = std::move(current);
  return true;
}

bool SaveCommentChanges(const QString& folder, const CommentMap& loaded, const CommentMap& edited, CommentMap* merged,
                        QString* error) {
  const auto apply = [&](CommentMap& current) {
    for (auto it = edited.cbegin(); it != edited.cend(); ++it) {
      const auto was = loaded.constFind(it.key());
      if (was == loaded.cend() || was.value() != it.value()) current.insert(it.key(), it.value());
    }
    for (auto it = loaded.cbegin(); it != loaded.cend(); ++it)
      if (!edited.contains(it.key())) current.remove(it.key());
  };
  CommentMap result;
  if (!EditCommentFile(folder, apply, &result, error)) return false;
  if (merged) *merged = CutForShowing(std::move(result));
  return true;
}
