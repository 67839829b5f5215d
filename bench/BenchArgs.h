#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

// The options one bench command takes. A value option reads the argument after its name (its
// reader returns false to reject the value); a flag sets its bool.
struct BenchOptions {
  std::map<std::string, std::function<bool(const std::string&)>> values;
  std::map<std::string, bool*> flags;
};

// Reads the arguments after the command name. The one argument that names no option is the file.
// False on an unknown option, a rejected or missing value, a second file or none.
bool parseBenchArgs(const std::vector<std::string>& args, const BenchOptions& options, std::string& file);

// A value option that stores its argument as it is.
std::function<bool(const std::string&)> benchText(std::string& into);
