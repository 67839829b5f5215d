#include <charconv>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "bench/BenchCommands.h"
#include "kit/base/OdMemoryStream.h"
#include "kit/db/OdDbDatabase.h"
#include "kit/db/OdDbEntityNames.h"
#include "kit/db/OdDbLayout.h"
#include "kit/services/OdDbHostAppServices.h"

namespace {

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

bool readWhole(const std::string& path, std::string& data) {
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) return false;
  std::streamoff size = in.tellg();
  if (size < 0) return false;
  data.resize(static_cast<std::size_t>(size));
  in.seekg(0);
  return static_cast<bool>(in.read(data.data(), size));
}

}  // namespace

// Reads each file as the viewer does (whole file in memory, then the kit's read-from-stream) and
// prints {"file","ok","error","version","open_ms","peak_rss_kb","entities","layouts","warnings",
// "warning_texts"} per file: the number of read warnings and the first ten of them.
int benchOpen(const std::vector<std::string>& files) {
  OdDbHostAppServices host;
  int failures = 0;
  for (const std::string& path : files) {
    std::string error, version = "", entities = "{\"model\":{},\"paper\":{},\"blocks\":{}}", layouts = "[]";
    std::string warningTexts = "[]";
    unsigned long long warnings = 0;
    bool ok = false;
    double ms = -1;
    auto t0 = std::chrono::steady_clock::now();
    try {
      std::string data;
      if (!readWhole(path, data)) throw OdError_FileException(eCantOpenFile, OdString(path));
      auto stream = OdMemoryStream::createFrom(data.data(), data.size());
      data.clear();
      data.shrink_to_fit();
      OdDbDatabasePtr db = host.readFile(stream.get());
      ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
      version = db->originalFileVersion().toUtf8();
      OdDbEntityCounts counts = odDbCountEntities(*db);
      entities = "{\"model\":" + countsJson(counts.model) + ",\"paper\":" + countsJson(counts.paper) +
                 ",\"blocks\":" + countsJson(counts.blocks) + "}";
      layouts = "[";
      bool first = true;
      for (const OdDbObjectId& id : db->layoutIdsInTabOrder()) {
        auto layout = id.openAs<OdDbLayout>();
        if (!layout) continue;
        layouts += (first ? "" : ",") + benchJsonString(layout->getLayoutName().toUtf8());
        first = false;
      }
      layouts += "]";
      warnings = db->readWarningCount();
      warningTexts = "[";
      const auto& texts = db->readWarnings();
      for (std::size_t i = 0; i < texts.size() && i < 10; ++i)
        warningTexts += (i ? "," : "") + benchJsonString(texts[i].toUtf8());
      warningTexts += "]";
      ok = true;
    } catch (const OdError& e) {
      error = e.description().toUtf8();
    } catch (const std::exception& e) {
      error = e.what();
    }
    if (ms < 0) ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    if (!ok) ++failures;
    char msText[32];
    auto r = std::to_chars(msText, msText + sizeof msText - 1, ms, std::chars_format::fixed, 1);
    *r.ptr = '\0';
    std::printf(
        "{\"file\":%s,\"ok\":%s,\"error\":%s,\"version\":%s,\"open_ms\":%s,\"peak_rss_kb\":%ld,"
        "\"entities\":%s,\"layouts\":%s,\"warnings\":%llu,\"warning_texts\":%s}\n",
        benchJsonString(path).c_str(), ok ? "true" : "false", ok ? "null" : benchJsonString(error).c_str(),
        version.empty() ? "null" : benchJsonString(version).c_str(), msText, benchPeakRssKb(), entities.c_str(),
        layouts.c_str(), warnings, warningTexts.c_str());
    std::fflush(stdout);
  }
  return failures ? 1 : 0;
}
