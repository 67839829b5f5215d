#pragma once

#include <QString>
#include <span>

// A word of the command line and the command it posts (0: the word asks for an option).
struct CommandWord {
  const char* word;
  unsigned id;
};

// The command words in search order, and the ZOOM options in search order.
std::span<const CommandWord> CommandWords();
std::span<const CommandWord> ZoomOptions();

// The first entry whose beginning is the whole (upper-case) word, or -1. An empty word matches
// the first entry.
int MatchCommandWord(std::span<const CommandWord> table, const QString& word);
