#pragma once

#include <QString>

// The string table entry of that number (UTF-8 source), or an empty string when there is none.
// Command prompts have the form "status prompt\ntooltip".
QString LoadStringRes(unsigned id);
bool HasStringRes(unsigned id);

// The status-line prompt and the tooltip of a command's entry; the few entries stored with a
// backslash for the line break split there too.
QString CommandPrompt(unsigned id);
QString CommandToolTip(unsigned id);
