/*
 * Defines the root class record; the derivation test walks base links, so a class counts as
 * derived from itself.
 */
#include "fw/RuntimeClass.h"

const CRuntimeClass CObject::classCObject = {"CObject", nullptr, nullptr};

bool CRuntimeClass::IsDerivedFrom(const CRuntimeClass* base) const {
  for (const CRuntimeClass* cls = this; cls; cls = cls->m_pBaseClass)
    if (cls == base) return true;
  return false;
}
