#pragma once

#include <functional>

#include "kit/base/RxObject.h"

// Kit classes that modules make available by name ("OdHatchPatternManager", ...), so that a caller
// can create an object without linking the module that implements it. Thread-safe.
using OdRxClassFactory = std::function<OdRxObjectPtr()>;

// Registers (or replaces) the factory of a class name.
void odrxRegisterClass(const OdString& className, OdRxClassFactory factory);
// Forgets the class; false when it was not registered.
bool odrxUnregisterClass(const OdString& className);
bool odrxIsClassRegistered(const OdString& className);
// A new object of the class; null when the class is not registered or its factory gives none.
OdRxObjectPtr odrxCreateObject(const OdString& className);
