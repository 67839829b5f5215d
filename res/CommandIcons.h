#pragma once

#include <QIcon>

// The tool bar picture of a command (a null icon when the command has none).
QIcon CommandIcon(unsigned id);
