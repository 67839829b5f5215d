/*
 * Fixed display names for the style property lists, in list order. The last entry of each list is
 * the choice that uses the object's own value.
 */
#include "plotstyle/editor/PsStyleNames.h"

const std::array<OdString, 32> LinetypeNames = {
    "Solid",
    "Dashed",
    "Dotted",
    "Dash Dot",
    "Short Dash",
    "Medium Dash",
    "Long Dash",
    "Short Dash X2",
    "Medium Dash X2",
    "Long Dash X2",
    "Medium Long Dash",
    "Medium Dash Short Dash Short Dash",
    "Long Dash Short Dash",
    "Long Dash Dot Dot",
    "Long Dash Dot",
    "Medium Dash Dot Short Dash Dot",
    "Sparse Dot",
    "ISO Dash",
    "ISO Dash Space",
    "ISO Long Dash Dot",
    "ISO Long Dash Double Dot",
    "ISO Long Dash Triple Dot",
    "ISO Dot",
    "ISO Long Dash Short Dash",
    "ISO Long Dash Double Short Dash",
    "ISO Dash Dot",
    "ISO Double Dash Dot",
    "ISO Dash Double Dot",
    "ISO Double Dash Double Dot",
    "ISO Dash Triple Dot",
    "ISO Double Dash Triple Dot",
    "Use object linetype",
};

// Position 0 matches fill_style 64 and position 9 matches 73, since a record holds kFillStyleBase
// plus the position.
const std::array<OdString, 10> FillStyleNames = {
    "Solid",     "Checkerboard", "Crosshatch", "Diamonds",     "HorizontalBars",
    "SlantLeft", "SlantRight",   "SquareDots", "VerticalBars", "Use object fill style",
};

const std::array<OdString, 5> EndStyleNames = {"Butt", "Square", "Round", "Diamond", "Use object end style"};

// Join values from 4 up all map to position 4 through JoinStyleEntry; for example, 7 shows as "Use
// object join style".
const std::array<OdString, 5> JoinStyleNames = {"Miter", "Bevel", "Round", "Diamond", "Use object join style"};
