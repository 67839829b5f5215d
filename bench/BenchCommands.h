#pragma once

#include <functional>
#include <string>
#include <vector>

// One command of tessary-bench: gets the arguments after the command name, prints its results to
// standard output and returns the process exit code.
int benchOpen(const std::vector<std::string>& args);
int benchRender(const std::vector<std::string>& args);
int benchPlot(const std::vector<std::string>& args);
int benchPreview(const std::vector<std::string>& args);
int benchThumbs(const std::vector<std::string>& args);
int benchVectorize(const std::vector<std::string>& args);
int benchZoom(const std::vector<std::string>& args);
int benchPan(const std::vector<std::string>& args);
int benchViewer(const std::vector<std::string>& args);

// JSON helpers shared by the commands.
std::string benchJsonString(const std::string& utf8);
long benchPeakRssKb();
// The fields every command's line starts with: "file", "ok" and "error" (null when ok).
std::string benchJsonStatus(const std::string& file, bool ok, const std::string& error);
// Milliseconds with one decimal, or null for a figure not taken (negative).
std::string benchJsonMs(double ms);

// Runs one measurement: false, with the failure's text in error, when it throws.
bool benchTry(std::string& error, const std::function<void()>& body);
