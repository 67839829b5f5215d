#pragma once

#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

#include "kit/db/OdDbDatabase.h"
#include "kit/gs/OdGiContextForDbDatabase.h"

class QWidget;

// A drawing read for the drawing view, with the display lists of its active layout.
struct DrawingReadResult {
  // kRefused: the read ended at a warning the user refused (UserBreak); kStopped: the user stopped it.
  enum Outcome { kRead, kFailed, kRefused, kStopped };
  Outcome outcome = kFailed;
  OdDbDatabasePtr db;
  std::shared_ptr<GsDrawingCache> lists;  // null when none were made
  std::vector<OdString> warnings;         // the kit's, in the order told, for the window to show
};

// The lists of the drawing's active layout, made as the drawing view sets its views up, on a device
// that never draws; polls cancel (lists cut short are dropped: null).
std::shared_ptr<GsDrawingCache> MakeActiveLayoutLists(OdDbDatabase* db, const std::atomic<bool>* cancel);

// Told how far a read is: a text and a percentage (-1 when none is known); an empty text at the end.
using DrawingReadProgress = std::function<void(const QString& text, int percent)>;

// Reads a drawing and makes its lists on a thread of its own, through the program's file streams and
// lookups, while the window keeps painting. Until it ends the program takes no input but Esc, which
// stops the read (kStopped); closing the window is taken as Esc.
DrawingReadResult ReadDrawingWhileAnswering(const QString& path, const DrawingReadProgress& progress);
