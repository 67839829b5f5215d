#pragma once

#include <string>
#include <vector>

// One command of tessary-bench: gets the arguments after the command name, prints its results to
// standard output and returns the process exit code.
int benchOpen(const std::vector<std::string>& args);
int benchRender(const std::vector<std::string>& args);
int benchPlot(const std::vector<std::string>& args);
int benchThumbs(const std::vector<std::string>& args);
int benchVectorize(const std::vector<std::string>& args);
int benchZoom(const std::vector<std::string>& args);

// JSON helpers shared by the commands.
std::string benchJsonString(const std::string& utf8);
long benchPeakRssKb();
