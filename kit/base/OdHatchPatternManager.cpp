/*
 * Creates the manager through the class registry; an unregistered class becomes eNotInitializedYet
 * naming the class, and the cast checks the object's kind.
 */
#include "kit/base/OdHatchPatternManager.h"

#include "kit/base/OdRxClassRegistry.h"

OdHatchPatternManagerPtr odCreateHatchPatternManager() {
  OdRxObjectPtr object = odrxCreateObject(OdString(kOdHatchPatternManagerClass));
  if (!object) throw OdError(eNotInitializedYet, OdString(kOdHatchPatternManagerClass));
  return OdHatchPatternManagerPtr::cast(object);
}
