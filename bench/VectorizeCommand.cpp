#include <charconv>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "bench/BenchClock.h"
#include "bench/BenchCommands.h"
#include "bench/BenchFileStream.h"
#include "kit/base/OdError.h"
#include "kit/db/OdDbLayout.h"
#include "kit/gs/GsModule.h"
#include "kit/gs/GsVectorizer.h"
#include "kit/services/OdDbHostAppServices.h"

namespace {

struct Totals {
  std::size_t work = 0, visits = 0, points = 0, primitives = 0, bytes = 0;
  bool partial = false;
};

// Every layout's block into a display list under the given budget; the figures of the costliest.
Totals vectorizeLayouts(const OdDbDatabase* db, std::size_t budget) {
  Totals most;
  GsVectorizer::Options options;
  if (budget > 0) options.maxVisits = budget;
  for (const OdDbObjectId& id : db->layoutIdsInTabOrder()) {
    auto* layout = dynamic_cast<const OdDbLayout*>(db->object(id.getHandle()));
    if (!layout) continue;
    GsVectorizer v(db, options);
    GsDisplayListPtr list = v.vectorizeBlock(layout->getBlockTableRecordId());
    v.blockExtents(layout->getBlockTableRecordId());
    most.partial = most.partial || list->isPartial();
    if (v.work() <= most.work) continue;
    most.work = v.work();
    most.visits = v.visits();
    most.points = list->points().size();
    most.primitives = list->primitives().size();
    most.bytes = list->memoryBytes();
  }
  return most;
}

}  // namespace

// Makes the display list of every layout of each drawing, as a view would, and prints what the
// costliest one spent: {"file","ok","error","objects","work","visits","points","primitives",
// "list_kb","partial","ms","peak_rss_kb"} (work = visits + points, the unit of the work budget).
// Used to set the default budget: no real drawing should reach it.
int benchVectorize(const std::vector<std::string>& args) {
  std::size_t budget = 0;
  std::vector<std::string> files;
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--budget" && i + 1 < args.size()) {
      const std::string& v = args[++i];
      if (std::from_chars(v.data(), v.data() + v.size(), budget).ec != std::errc()) budget = 0;
    } else {
      files.push_back(args[i]);
    }
  }
  if (files.empty()) {
    std::fprintf(stderr, "usage: tessary-bench vectorize FILE... [--budget N]\n");
    return 2;
  }
  gsRegisterModules();
  OdDbHostAppServices host;
  int failures = 0;
  for (const std::string& file : files) {
    std::string error;
    Totals t;
    std::size_t objects = 0;
    double ms = -1;
    const bool ok = benchTry(error, [&] {
      auto stream = BenchFileStream::open(file);
      OdDbDatabasePtr db = host.readFile(stream.get());
      objects = db->numObjects();
      const auto t0 = BenchClock::now();
      t = vectorizeLayouts(db.get(), budget);
      ms = msSince(t0);
    });
    failures += ok ? 0 : 1;
    std::printf(
        "{%s,\"objects\":%zu,\"work\":%zu,\"visits\":%zu,\"points\":%zu,"
        "\"primitives\":%zu,\"list_kb\":%zu,\"partial\":%s,\"ms\":%.1f,\"peak_rss_kb\":%ld}\n",
        benchJsonStatus(file, ok, error).c_str(), objects,
        t.work, t.visits, t.points, t.primitives, t.bytes / 1024, t.partial ? "true" : "false", ms, benchPeakRssKb());
    std::fflush(stdout);
  }
  return failures == 0 ? 0 : 1;
}
