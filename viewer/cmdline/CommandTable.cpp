/*
 * Keeps the command line's words in fixed static tables and finds a typed word by prefix, taking
 * the first match in table order. Because order decides, "P" finds PAN before PER and PREV, "PE"
 * finds PER and "PR" finds PREV. EXTEND posts the same zoom command as ALL.
 */
#include "viewer/cmdline/CommandTable.h"

#include "res/CommandIds.h"

std::span<const CommandWord> CommandWords() {
  static const CommandWord words[] = {
      {"ZOOM", 0},
      {"PAN", ID_ZOOM_MOVE},
      {"LIST", ID_OBJECT_INFO},
      {"DIST", ID_MEASURE_DIST},
      {"END", ID_SNAP_END},
      {"PER", ID_SNAP_PERPENDICULAR},
      {"NEAR", ID_SNAP_NEAREST},
      {"MID", ID_SNAP_MIDPOINT},
      {"CENTER", ID_SNAP_CENTER},
      {"PREV", ID_PREV_FILE},
      {"NEXT", ID_NEXT_FILE},
  };
  return words;
}

std::span<const CommandWord> ZoomOptions() {
  static const CommandWord options[] = {
      {"WINDOW", ID_ZOOM_WINDOW}, {"ALL", ID_ZOOM_ALL}, {"EXTEND", ID_ZOOM_ALL},
      {"IN", ID_ZOOM_IN},         {"OUT", ID_ZOOM_OUT},
  };
  return options;
}

int MatchCommandWord(std::span<const CommandWord> table, const QString& word) {
  for (size_t i = 0; i < table.size(); ++i)
    if (QString::fromLatin1(table[i].word).startsWith(word, Qt::CaseSensitive)) return static_cast<int>(i);
  return -1;
}
