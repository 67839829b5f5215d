/*
 * Times the program's thumbnail maker over the files of a folder. benchThumbs parses its own
 * arguments, starts an offscreen QGuiApplication, lists the files, then runs worker threads that
 * take file indices from one atomic counter; each makes a thumbnail, may save it as PNG and, under
 * a mutex that also guards the per-kind tally, prints a line for it. After all threads join, wall
 * time and process CPU time give the summary line.
 */
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QString>

#include <atomic>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "bench/BenchClock.h"
#include "bench/BenchCommands.h"
#include "imaging/thumbs/ThumbnailMaker.h"

namespace {

// Formats v in fixed notation with the given digits, e.g. fixed(3.14159, 2) gives "3.14"; the last
// byte of buf is kept for the terminator.
std::string fixed(double v, int digits) {
  char buf[48];
  auto r = std::to_chars(buf, buf + sizeof buf - 1, v, std::chars_format::fixed, digits);
  *r.ptr = '\0';
  return buf;
}

// Accepts only when the whole string is a number, so "12x" and "" fail.
bool parseInt(const std::string& s, int& v) {
  auto r = std::from_chars(s.data(), s.data() + s.size(), v);
  return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

bool parseThumbnailSize(const std::string& s, int& w, int& h) {
  auto x = s.find('x');
  if (x == std::string::npos) return false;
  return parseInt(s.substr(0, x), w) && parseInt(s.substr(x + 1), h) && w > 0 && h > 0 && w <= kThumbnailMaxSide &&
         h <= kThumbnailMaxSide;
}

int thumbsUsage() {
  std::fprintf(stderr, "usage: tessary-bench thumbs FOLDER [--size WxH] [--threads N] [--out DIR] [--recursive]\n");
  return 2;
}

}  // namespace

// Makes the thumbnail of every file of a folder through the program's thumbnail maker on N
// threads and prints {"file","ok","kind","ms"} per file, then
// {"files","seconds","files_per_s","cpu_ms_per_file","by_kind","peak_rss_kb"}; cpu_ms_per_file, the
// CPU time of all threads per file, tells work from waiting on a busy machine.
int benchThumbs(const std::vector<std::string>& args) {
  std::string folder, outDir;
  int threads = 3, w = 184, h = 84;
  bool recursive = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // An option that takes a value but comes last in the list has none, so it falls through to the
    // usage message.
    const bool hasValue = i + 1 < args.size();
    if (a == "--size" && hasValue) {
      if (!parseThumbnailSize(args[++i], w, h)) return thumbsUsage();
    } else if (a == "--threads" && hasValue) {
      if (!parseInt(args[++i], threads) || threads < 1 || threads > 256) return thumbsUsage();
    } else if (a == "--out" && hasValue) {
      outDir = args[++i];
    } else if (a == "--recursive") {
      recursive = true;
    } else if (folder.empty() && a.rfind("--", 0) != 0) {
      folder = a;
    } else {
      return thumbsUsage();
    }
  }
  if (folder.empty()) return thumbsUsage();

  // Pictures with text need the font database, which needs an application; no window is made.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  // Static, so the argc and argv that QGuiApplication keeps references to outlive app.
  static int argc = 1;
  static char name[] = "tessary-bench";
  static char* argv[] = {name, nullptr};
  QGuiApplication app(argc, argv);

  std::vector<QString> files;
  QDirIterator it(QString::fromStdString(folder), QDir::Files | QDir::NoDotAndDotDot,
                  recursive ? QDirIterator::Subdirectories : QDirIterator::NoIteratorFlags);
  while (it.hasNext()) files.push_back(it.next());
  if (!outDir.empty()) QDir().mkpath(QString::fromStdString(outDir));

  ThumbnailStyle style;
  style.cell = QSize(w, h);
  std::atomic<std::size_t> next{0};
  std::mutex outLock;
  std::map<std::string, long> byKind;
  const auto t0 = BenchClock::now();
  const double cpu0 = benchProcessCpuMs();
  auto work = [&] {
    // next++ hands each thread an index no other thread gets; e.g. with 3 files and 2 threads,
    // indices 0 to 2 are taken once each and a thread stops on the first index of 3 or more it
    // draws.
    for (std::size_t i = next++; i < files.size(); i = next++) {
      const auto f0 = BenchClock::now();
      const Thumbnail thumb = MakeThumbnail(files[i], style, nullptr);
      const double ms = msSince(f0);
      if (!outDir.empty() && !thumb.image.isNull()) {
        // The output name is the whole file name plus .png, e.g. a.dwg.png; with --recursive,
        // same-named files from different folders write to one path.
        const QString out = QDir(QString::fromStdString(outDir)).filePath(QFileInfo(files[i]).fileName() + ".png");
        thumb.image.save(out, "PNG");
      }
      const std::string kind = ThumbnailKindName(thumb.kind);
      // The thumbnail is made outside the lock; only the tally and the printed line are
      // serialized, so lines never interleave.
      std::lock_guard<std::mutex> lock(outLock);
      ++byKind[kind];
      std::printf("{\"file\":%s,\"ok\":%s,\"kind\":\"%s\",\"ms\":%s}\n",
                  benchJsonString(files[i].toStdString()).c_str(), thumb.image.isNull() ? "false" : "true",
                  kind.c_str(), fixed(ms, 2).c_str());
    }
  };
  std::vector<std::thread> pool;
  for (int t = 0; t < threads; ++t) pool.emplace_back(work);
  for (std::thread& t : pool) t.join();
  const double seconds = msSince(t0) / 1000;
  const double cpuMs = benchProcessCpuMs() - cpu0;

  std::string kinds = "{";
  for (const auto& [kind, n] : byKind)
    kinds += (kinds.size() > 1 ? "," : "") + benchJsonString(kind) + ":" + std::to_string(n);
  kinds += "}";
  std::printf(
      "{\"files\":%zu,\"threads\":%d,\"seconds\":%s,\"files_per_s\":%s,\"cpu_ms_per_file\":%s,\"by_kind\":%s,"
      "\"peak_rss_kb\":%ld}\n",
      files.size(), threads, fixed(seconds, 3).c_str(),
      fixed(seconds > 0 ? double(files.size()) / seconds : 0, 1).c_str(),
      fixed(files.empty() ? 0 : cpuMs / double(files.size()), 2).c_str(), kinds.c_str(), benchPeakRssKb());
  return 0;
}
