/*
 * Tests the by-name class registry: registering a factory, creating an object through it and
 * unregistering it. Then tests the hatch-pattern manager factory, which looks up its class in that
 * registry and checks what kind of object the factory makes.
 */
#include <gtest/gtest.h>

#include "kit/base/OdHatchPatternManager.h"
#include "kit/base/OdRxClassRegistry.h"

namespace {

class FakeManager : public OdHatchPatternManager {
public:
  void setApplicationService(OdDbHostAppServices*) override {}
  OdResult retrievePattern(OdHatchPatternType, const OdString&, OdHatchPattern&) override { return eOk; }
};

class NotAManager : public OdRxObject {};

// Removes the manager class when the test ends, even after an early return from a failed ASSERT,
// so later tests start with no manager registered.
struct Unregister {
  ~Unregister() { odrxUnregisterClass(OdString(kOdHatchPatternManagerClass)); }
};

}  // namespace

TEST(OdRxClassRegistry, CreatesByNameAndForgets) {
  EXPECT_FALSE(odrxCreateObject("TestOnlyClass"));
  odrxRegisterClass("TestOnlyClass", [] { return OdRxObjectPtr(new NotAManager, kOdRxObjAttach); });
  EXPECT_TRUE(odrxIsClassRegistered("TestOnlyClass"));
  OdRxObjectPtr made = odrxCreateObject("TestOnlyClass");
  ASSERT_TRUE(made);
  // The factory attaches the new object without adding a reference, so the caller's pointer holds
  // the only one.
  EXPECT_EQ(made->numRefs(), 1);
  EXPECT_TRUE(odrxUnregisterClass("TestOnlyClass"));
  // Nothing is left to remove, so a second unregister returns false.
  EXPECT_FALSE(odrxUnregisterClass("TestOnlyClass"));
  EXPECT_FALSE(odrxCreateObject("TestOnlyClass"));
}

TEST(OdHatchPatternManager, CreationErrors) {
  Unregister cleanup;
  try {
    odCreateHatchPatternManager();
    FAIL() << "no manager class registered";
  } catch (const OdError& e) {
    EXPECT_EQ(e.code(), eNotInitializedYet);
  }
  // A class registered under the manager's name that makes the wrong kind of object fails with a
  // type error, not the not-initialised error above. Registering again under the same name makes
  // the next creation use the new factory.
  odrxRegisterClass(kOdHatchPatternManagerClass, [] { return OdRxObjectPtr(new NotAManager, kOdRxObjAttach); });
  EXPECT_THROW(odCreateHatchPatternManager(), OdError_NotThatKindOfClass);
  odrxRegisterClass(kOdHatchPatternManagerClass, [] { return OdRxObjectPtr(new FakeManager, kOdRxObjAttach); });
  OdHatchPatternManagerPtr manager = odCreateHatchPatternManager();
  ASSERT_TRUE(manager);
  EXPECT_EQ(manager->numRefs(), 1);
}
