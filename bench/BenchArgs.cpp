/*
 * Walks a bench command's arguments against a table of value options and flags; the one argument
 * that names no option becomes the file.
 */
#include "bench/BenchArgs.h"

bool parseBenchArgs(const std::vector<std::string>& args, const BenchOptions& options, std::string& file) {
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (auto value = options.values.find(a); value != options.values.end()) {
      // The value is taken with ++i, so a value option as the last argument, or one whose reader
      // rejects it, fails the whole parse.
      if (i + 1 >= args.size() || !value->second(args[++i])) return false;
    } else if (auto flag = options.flags.find(a); flag != options.flags.end()) {
      *flag->second = true;
    } else if (file.empty()) {
      file = a;
    } else {
      return false;
    }
  }
  return !file.empty();
}

std::function<bool(const std::string&)> benchText(std::string& into) {
  return [&into](const std::string& v) {
    into = v;
    return true;
  };
}
