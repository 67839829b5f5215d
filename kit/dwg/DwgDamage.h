#pragma once

#include "kit/base/OdError.h"

// What the decoders raise when a structure of the file cannot be what it claims to be.
[[noreturn]] inline void dwgDamaged(const char* what) { throw OdError(eDwgObjectImproperlyRead, what); }
