/*
 * Runs the open command. Its arguments are parsed by hand into a thread count and a list of files,
 * then each file is read through a file stream, timed, described and freed, with one JSON line
 * printed per file. A failure in one file is reported on that file's line and counted, and the
 * loop goes on with the next file; the exit code is 1 if any file failed.
 */
#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "bench/BenchCommands.h"
#include "bench/BenchFileStream.h"
#include "kit/db/OdDbDatabase.h"
#include "kit/db/OdDbEntityNames.h"
#include "kit/db/OdDbLayout.h"
#include "kit/dwg/DwgReader.h"
#include "kit/dxf/DxfReader.h"
#include "kit/services/OdDbFileReaders.h"
#include "kit/services/OdDbHostAppServices.h"

namespace {

// Keys come out in the map's sorted order, e.g. {"ARC":2,"LINE":5}.
std::string countsJson(const std::map<std::string, long>& m) {
  std::string out = "{";
  bool first = true;
  for (const auto& [name, n] : m) {
    if (!first) out += ",";
    first = false;
    out += benchJsonString(name) + ":" + std::to_string(n);
  }
  return out + "}";
}

// Reads through the registered readers as the viewer does; with a thread count, straight through
// the DWG or DXF reader with that many threads.
OdDbDatabasePtr readDrawing(OdDbHostAppServices& host, OdStreamBuf* stream, int threads) {
  // -1, the default when no --threads is given, leaves the choice of reader to the host's
  // registered readers.
  if (threads < 0) return host.readFile(stream);
  // Only the head of the file picks the reader: a file shorter than the head passes just its size,
  // and the stream is rewound so the chosen reader starts at byte 0.
  unsigned char head[kOdFileReaderHeadSize] = {};
  const auto size = static_cast<std::size_t>(std::min<std::uint64_t>(stream->length(), sizeof head));
  if (size) stream->getBytes(head, static_cast<std::uint32_t>(size));
  stream->rewind();
  const OdDbFileReader* reader = odFindFileReader(head, size);
  // Anything not recognised as DWG, including no match at all, goes to the DXF reader.
  if (reader && std::string_view(reader->name) == "DWG") return odReadDwg(stream, &host, unsigned(threads));
  return odReadDxf(stream, &host, unsigned(threads));
}

}  // namespace

// Reads each file as the viewer does (a file stream into the kit's read-from-stream) and prints
// {"file","ok","error","version","open_ms","close_ms","peak_rss_kb","entities","layouts","warnings", "warning_texts"}
// per file: the number of read warnings and the first ten of them; close_ms is the time the drawing takes to be freed.
// "--threads N" reads with N threads (0: all cores) instead of the readers' default.
int benchOpen(const std::vector<std::string>& args) {
  std::vector<std::string> files;
  int threads = -1;
  for (std::size_t i = 0; i < args.size(); ++i) {
    // --threads as the last argument has no value and is taken as a file name.
    if (args[i] == "--threads" && i + 1 < args.size()) {
      const std::string& n = args[++i];
      auto r = std::from_chars(n.data(), n.data() + n.size(), threads);
      // A non-number or a count outside 0 to 256 ends the command with code 2 before any file is
      // read.
      if (r.ec != std::errc() || threads < 0 || threads > 256) {
        std::fprintf(stderr, "tessary-bench open: bad --threads %s\n", n.c_str());
        return 2;
      }
      continue;
    }
    files.push_back(args[i]);
  }
  OdDbHostAppServices host;
  int failures = 0;
  for (const std::string& path : files) {
    // These defaults stand in the line when reading fails: the empty version prints as null, and
    // counts and layouts as empty.
    std::string error, version = "", entities = "{\"model\":{},\"paper\":{},\"blocks\":{}}", layouts = "[]";
    std::string warningTexts = "[]";
    unsigned long long warnings = 0;
    // -1 marks a figure not taken, which benchJsonMs prints as null.
    double ms = -1, closeMs = -1;
    auto t0 = std::chrono::steady_clock::now();
    const bool ok = benchTry(error, [&] {
      auto stream = BenchFileStream::open(path);
      OdDbDatabasePtr db = readDrawing(host, stream.get(), threads);
      // open_ms covers opening the stream and reading only, not the counting and listing below.
      ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
      version = db->originalFileVersion().toUtf8();
      OdDbEntityCounts counts = odDbCountEntities(*db);
      entities = "{\"model\":" + countsJson(counts.model) + ",\"paper\":" + countsJson(counts.paper) +
                 ",\"blocks\":" + countsJson(counts.blocks) + "}";
      layouts = "[";
      bool first = true;
      for (const OdDbObjectId& id : db->layoutIdsInTabOrder()) {
        auto layout = id.openAs<OdDbLayout>();
        // A layout id that does not open as OdDbLayout is skipped.
        if (!layout) continue;
        layouts += (first ? "" : ",") + benchJsonString(layout->getLayoutName().toUtf8());
        first = false;
      }
      layouts += "]";
      warnings = db->readWarningCount();
      warningTexts = "[";
      const auto& texts = db->readWarnings();
      // At most the first ten texts are listed, while warnings keeps the full count.
      for (std::size_t i = 0; i < texts.size() && i < 10; ++i)
        warningTexts += (i ? "," : "") + benchJsonString(texts[i].toUtf8());
      warningTexts += "]";
      const auto closing = std::chrono::steady_clock::now();
      // close_ms is the time this release of db takes.
      db.release();
      closeMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - closing).count();
    });
    // When reading failed, open_ms still reports the time until the failure.
    if (ms < 0) ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    if (!ok) ++failures;
    std::printf(
        "{%s,\"version\":%s,\"open_ms\":%s,\"close_ms\":%s,\"peak_rss_kb\":%ld,"
        "\"entities\":%s,\"layouts\":%s,\"warnings\":%llu,\"warning_texts\":%s}\n",
        benchJsonStatus(path, ok, error).c_str(), version.empty() ? "null" : benchJsonString(version).c_str(),
        benchJsonMs(ms).c_str(), benchJsonMs(closeMs).c_str(), benchPeakRssKb(), entities.c_str(), layouts.c_str(),
        warnings, warningTexts.c_str());
    // Flushed after each file, so its line is out before the next, possibly long, read starts.
    std::fflush(stdout);
  }
  // Bad arguments give 2, any failed file 1, all read 0.
  return failures ? 1 : 0;
}
