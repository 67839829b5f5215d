/*
 * Builds the JSON pieces the bench commands print (escaped strings, the status fields, millisecond
 * figures), reads the process's peak resident memory, and runs a measurement so that kit and
 * standard exceptions become error text rather than ending the program.
 */
#include <sys/resource.h>

#include <charconv>
#include <cstdio>
#include <exception>
#include <string>

#include "bench/BenchCommands.h"
#include "kit/base/OdError.h"

std::string benchJsonString(const std::string& s) {
  std::string out = "\"";
  for (unsigned char c : s) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (c < 0x20) {
          char buf[8];
          std::snprintf(buf, sizeof buf, "\\u%04x", c);
          out += buf;
        } else {
          out += static_cast<char>(c);
        }
    }
  }
  return out + "\"";
}

long benchPeakRssKb() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_maxrss;  // kilobytes on Linux
}

std::string benchJsonStatus(const std::string& file, bool ok, const std::string& error) {
  return "\"file\":" + benchJsonString(file) + ",\"ok\":" + (ok ? "true" : "false") +
         ",\"error\":" + (ok ? std::string("null") : benchJsonString(error));
}

std::string benchJsonMs(double ms) {
  if (ms < 0) return "null";
  char buf[32];
  // Fixed notation with one decimal, e.g. 12.345 gives "12.3"; the last byte of buf is kept free
  // for the terminating null.
  auto r = std::to_chars(buf, buf + sizeof buf - 1, ms, std::chars_format::fixed, 1);
  *r.ptr = '\0';
  return buf;
}

bool benchTry(std::string& error, const std::function<void()>& body) {
  try {
    body();
    return true;
  } catch (const OdError& e) {
    // Kit errors carry their text in description(); other exceptions give what(). Anything else is
    // not caught here.
    error = e.description().toUtf8();
  } catch (const std::exception& e) {
    error = e.what();
  }
  return false;
}
