#pragma once

// Korean names of the elements of road and railway bridge cross-sections.

#include <string>

// The element name at index of the road list (railway off, 0..9) or the railway list (0..10);
// the empty text outside the list.
std::string CrossSectionElementName(int index, bool railway);
// Index of the first entry equal to name, or -1.
int CrossSectionElementIndex(const std::string& name, bool railway);
