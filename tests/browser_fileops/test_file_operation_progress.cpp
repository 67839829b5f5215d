/*
 * Runs real copies and moves through CShellFileOp with a progress hook and a notifier set on the
 * fixture, to check what cancelling and failing do while progress is shown. The fixture helpers
 * build large files whose one-mebibyte blocks differ, hash files to prove that sources stay
 * intact, and run one operation over absolute or fixture-relative paths. The hook receives running
 * byte counts. It can stop an operation by returning false, or stall it so that a timer can act on
 * the progress dialog. The notifier records when an error is reported and how wide its box would
 * be. Each test installs its hook before Run, which returns only when the operation has ended.
 */
#include <QApplication>
#include <QCryptographicHash>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include <sys/stat.h>
#include <atomic>
#include <chrono>
#include <thread>

#include "../common/ShownWhole.h"
#include "FileOpsFixture.h"
#include "browser/fileops/ShellFileOp.h"

namespace {

// Block size for WriteBig, and the unit of the byte thresholds the hooks compare against.
constexpr qint64 kMiB = 1024 * 1024;

class FileOperationProgressTest : public FileOpsFixture {
protected:
  // A file of size bytes that differ from block to block, so that a copy cut short shows.
  void WriteBig(const QString& name, qint64 size) {
    // One block, refilled on each pass with the next letter, so block i is all 'a' + i % 26. A 24
    // MiB file runs through a..x.
    QByteArray block(static_cast<int>(kMiB), '\0');
    QByteArray bytes;
    bytes.reserve(static_cast<qsizetype>(size));
    // The loop is bounded by the bytes already collected rather than by i, so a size of 0 gives an
    // empty file.
    for (qint64 i = 0; bytes.size() < size; ++i) {
      block.fill(static_cast<char>('a' + i % 26));
      // The last block is cut to what remains: for 2.5 MiB the third pass appends only half a
      // block.
      bytes.append(block.left(static_cast<qsizetype>(std::min<qint64>(kMiB, size - bytes.size()))));
    }
    Write(name, bytes);
  }
  // SHA-1 of a file's contents. Absolute paths are used as given and others inside the fixture
  // folder. A file that cannot be opened yields a fixed marker, so comparing it with a real hash
  // fails.
  QByteArray Hash(const QString& path) const {
    QFile file(path.startsWith('/') ? path : Path(path));
    if (!file.open(QIODevice::ReadOnly)) return "<missing>";
    QCryptographicHash hash(QCryptographicHash::Sha1);
    hash.addData(&file);
    return hash.result();
  }
  // Sources are added with false and targets with true, each in the order given. FO_COPY runs Copy
  // and any other func runs Move. The result code is returned, and aborted, when passed, receives
  // the operation's own Aborted flag.
  int Run(unsigned func, const QStringList& from, const QStringList& to, QWidget* owner, bool* aborted = nullptr) {
    CShellFileOp op;
    // The tests look for the progress dialog among the owner's children, so a null owner leaves
    // nothing to find.
    op.SetOwnerWindow(owner);
    op.SetFlags(kFileListOpFlags);
    for (const QString& f : from) op.AddPath(false, f.startsWith('/') ? f : Path(f));
    for (const QString& t : to) op.AddPath(true, t.startsWith('/') ? t : Path(t));
    const int result = func == FO_COPY ? op.Copy() : op.Move();
    if (aborted) *aborted = op.Aborted();
    return result;
  }
  // True only when both paths can be stat'ed and lie on different devices. A failed stat counts as
  // the same file system, so the cross-device cases are skipped rather than failed.
  static bool OtherFileSystem(const QString& a, const QString& b) {
    struct stat sa {
    }, sb{};
    return ::stat(a.toUtf8().constData(), &sa) == 0 && ::stat(b.toUtf8().constData(), &sb) == 0 &&
           sa.st_dev != sb.st_dev;
  }
  // The primary screen's available area, the bound for every width checked below.
  static QRect Screen() { return QGuiApplication::primaryScreen()->availableGeometry(); }
};

}  // namespace

// Each case cancels from the hook once 8 MiB of a 24 MiB file have passed. It then checks for the
// cancel code, no target at all, unchanged sources and an untouched out/keep.txt.
TEST_F(FileOperationProgressTest, ACancelInTheMiddleOfAFileLeavesTheSourceWholeAndNoPartialTarget) {
  // A second temporary folder. The move cases need it on another device, so that a move has to
  // copy bytes and can be cut inside a file.
  QTemporaryDir other(QStringLiteral("/dev/shm/tessary-fileops-XXXXXX"));
  const bool crossing = other.isValid() && OtherFileSystem(m_dir.path(), other.path());
  struct Case {
    const char* what;
    unsigned func;
    QString from;
    QString to;
    bool needsOtherFileSystem;
  };
  const Case cases[] = {
      {"copy of a file", FO_COPY, "big.bin", "out/big.bin", false},
      {"copy of a folder", FO_COPY, "tree", "out/tree", false},
      {"move of a file across file systems", FO_MOVE, "big.bin", other.path() + "/big.bin", true},
      {"move of a folder across file systems", FO_MOVE, "tree", other.path() + "/tree", true},
  };
  // Both big files come from the same generator at the same size, so bigHash serves for the one
  // inside tree as well.
  WriteBig("big.bin", 24 * kMiB);
  Write("tree/first.txt", "1");
  WriteBig("tree/sub/big.bin", 24 * kMiB);
  // An existing file in the target folder must survive every cancelled copy into that folder.
  Write("out/keep.txt", "K");
  const QByteArray bigHash = Hash("big.bin");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Without a second file system the move cases are left out, but the copy cases still run.
    if (c.needsOtherFileSystem && !crossing) continue;
    qint64 seen = 0;
    // The hook is replaced for each case, so seen restarts at 0. It asks to go on while under 8
    // MiB, and the first report at or past 8 MiB returns false and cancels.
    SetFileOpProgressHook([&](const QString&, qint64 bytes) {
      seen = bytes;
      return bytes < 8 * kMiB;
    });
    bool aborted = false;
    EXPECT_EQ(Run(c.func, {c.from}, {c.to}, nullptr, &aborted), FILEOP_ERROR_CANCELLED);
    EXPECT_TRUE(aborted);
    EXPECT_GE(seen, 8 * kMiB);  // stopped inside the big file, not before it
    // Relative targets resolve inside the fixture folder, while the move targets are already
    // absolute.
    EXPECT_FALSE(QFileInfo::exists(c.to.startsWith('/') ? c.to : Path(c.to))) << "a partial target is left";
    EXPECT_EQ(Hash("big.bin"), bigHash);
    EXPECT_EQ(Hash("tree/sub/big.bin"), bigHash);
    EXPECT_EQ(Read("tree/first.txt"), "1");
    EXPECT_EQ(Read("out/keep.txt"), "K");
    // No message box: a cancel is not reported as a failure.
    EXPECT_TRUE(m_messages.Messages().empty());
  }
  // The skip comes after the loop, so the copy cases have already been checked when it is
  // reported.
  if (!crossing) GTEST_SKIP() << "no second file system: the moves were not tried";
}

// Here the hook never stops the copy, so the cancel has to come from the dialog's button. A timer
// clicks that button, and the copy must end with the cancel code and leave no partial file.
TEST_F(FileOperationProgressTest, TheProgressWindowsCancelStopsACopyWhileTheWindowKeepsAnswering) {
  QWidget owner;
  owner.resize(400, 300);
  owner.show();
  WriteBig("big.bin", 32 * kMiB);
  const QByteArray bigHash = Hash("big.bin");
  // The work waits inside the file until the window has clicked cancel: a window that did not
  // answer while copying would never get there.
  std::atomic<bool> clicked{false}, timedOut{false};
  SetFileOpProgressHook([&](const QString&, qint64 bytes) {
    // Below 8 MiB, or once one wait has already timed out, the hook returns at once. A stuck run
    // then ends rather than waiting 20 seconds for each later report.
    if (bytes < 8 * kMiB || timedOut.load()) return true;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!clicked.load() && std::chrono::steady_clock::now() < until)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // timedOut is set only when the 20 seconds passed without a click. The check after Run reports
    // that case.
    timedOut = !clicked.load();
    return true;  // the stop comes from the window's cancel, not from here
  });
  int ticks = 0;
  // Every 20 ms, the timer looks for a visible progress dialog among the owner's children and
  // clicks it once.
  QTimer clicker;
  QObject::connect(&clicker, &QTimer::timeout, [&] {
    ++ticks;
    auto* dialog = owner.findChild<QProgressDialog*>();
    // Until the dialog is visible, and after the one click, a tick only counts itself.
    if (!dialog || !dialog->isVisible() || clicked.load()) return;
    EXPECT_GT(dialog->value(), 0);  // it moves by bytes inside the one file
    EXPECT_TRUE(dialog->labelText().contains(QStringLiteral("big.bin")));
    EXPECT_LE(dialog->frameGeometry().width(), Screen().width());
    for (auto* label : dialog->findChildren<QLabel*>()) ExpectShownWhole(label);
    ShootScreenIfAsked(&owner, QStringLiteral("copy-progress"));
    // The dialog's first QPushButton child is the one clicked to cancel.
    auto* button = dialog->findChild<QPushButton*>();
    // A failed ASSERT only leaves this tick. clicked stays false, so the hook times out and the
    // test fails on timedOut as well.
    ASSERT_TRUE(button);
    button->click();
    // The flag is set after the click, so the hook lets the copy go on only once the cancel has
    // been requested.
    clicked = true;
  });
  clicker.start(20);
  bool aborted = false;
  EXPECT_EQ(Run(FO_COPY, {"big.bin"}, {"copy.bin"}, &owner, &aborted), FILEOP_ERROR_CANCELLED);
  clicker.stop();
  EXPECT_FALSE(timedOut.load()) << "the window did not answer during the copy";
  EXPECT_TRUE(aborted);
  // A tick during Run shows that the timer fired while the copy was running.
  EXPECT_GT(ticks, 0);
  EXPECT_FALSE(Exists("copy.bin"));
  EXPECT_EQ(Hash("big.bin"), bigHash);
  EXPECT_TRUE(m_messages.Messages().empty());
  auto* dialog = owner.findChild<QProgressDialog*>();
  // Any progress dialog still among the owner's children must be hidden once the copy has
  // returned.
  EXPECT_TRUE(!dialog || !dialog->isVisible());
}

// The list holds a good entry followed by a missing one, and the hook slows the good one so that
// the progress dialog shows. At the moment the error is reported, the notifier records whether a
// progress dialog is visible and how wide a QMessageBox with the text would be.
TEST_F(FileOperationProgressTest, AFailureIsShownOnlyOnceTheProgressIsGoneAndItsBoxFitsTheScreen) {
  QWidget owner;
  owner.show();
  // Folders with long names: the progress label and the error box must still fit the screen.
  QString deep;
  // Six folder names of 200 letters each, a through f, give a folder path of 1206 characters.
  for (int i = 0; i < 6; ++i) deep += QString(200, QChar('a' + i)) + QLatin1Char('/');
  WriteBig(deep + "big.bin", 16 * kMiB);
  // The target folder exists, so only the missing source can fail.
  MakeDir(deep + "out");
  // Slow enough that the progress window shows before the second, missing entry fails.
  SetFileOpProgressHook([](const QString&, qint64) {
    // 30 ms per progress report over 16 MiB keeps the first entry running long enough for the
    // dialog to appear.
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    return true;
  });
  bool progressSeen = false;
  QTimer watch;
  QObject::connect(&watch, &QTimer::timeout, [&] {
    auto* dialog = owner.findChild<QProgressDialog*>();
    if (!dialog || !dialog->isVisible()) return;
    progressSeen = true;
    EXPECT_LE(dialog->frameGeometry().width(), Screen().width());
  });
  watch.start(20);
  struct Shown {
    QString text;
    bool progressVisible;
    int boxWidth;
  };
  std::vector<Shown> shown;
  // The notifier is replaced for this run: it checks every progress dialog of the owner, then
  // sizes a message box holding the reported text.
  SetNotifier([&](QWidget*, const QString& text, const QString&, unsigned) {
    bool visible = false;
    for (auto* dialog : owner.findChildren<QProgressDialog*>()) visible = visible || dialog->isVisible();
    QMessageBox box(&owner);
    box.setText(text);
    shown.push_back({text, visible, box.sizeHint().width()});
    return 1;
  });
  EXPECT_EQ(Run(FO_COPY, {deep + "big.bin", deep + "missing.dwg"}, {deep + "out/big.bin", deep + "out/missing.dwg"},
                &owner),
            FILEOP_ERROR_NOT_FOUND);
  watch.stop();
  // Removes the notifier, whose lambda refers to this test's locals, before they go out of scope.
  SetNotifier({});
  EXPECT_TRUE(progressSeen);
  // Exactly one report, for the missing entry and none for the good one.
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_FALSE(shown[0].progressVisible) << "the progress window covers the error box";
  EXPECT_LE(shown[0].boxWidth, Screen().width());
  EXPECT_TRUE(shown[0].text.contains(QStringLiteral("missing.dwg")));  // the name itself is kept
  // The earlier entry's copy is complete: a failure later in the list does not undo it.
  EXPECT_EQ(Hash(deep + "out/big.bin"), Hash(deep + "big.bin"));        // the entry before it was copied
}
