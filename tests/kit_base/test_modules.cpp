/*
 * Tests the module linker with static modules registered by name: loading each name once, the
 * order of initApp and uninitApp calls recorded in a shared log, errors for unknown names,
 * initialisers that fail or load themselves, and the system-services setup framed by odInitialize
 * and odUninitialize. Also checks that the memory stream grows in whole pages and can copy into
 * itself. The log and the registrations are process-wide, which is why the first test clears the
 * log.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kit/base/OdDbSystemServices.h"
#include "kit/base/OdMemoryStream.h"
#include "kit/base/RxModule.h"

namespace {

// Records initApp and uninitApp calls in the order they happen.
std::vector<std::string> g_log;

class LoggingModule : public OdRxModule {
public:
  void initApp() override { g_log.push_back("init " + moduleName().toUtf8()); }
  void uninitApp() override { g_log.push_back("uninit " + moduleName().toUtf8()); }
};

class SelfLoadingModule : public OdRxModule {
public:
  // Tries to load itself from inside its own initialisation; the test expects this nested load to
  // give null.
  void initApp() override { inner = odrxDynamicLinker()->loadModule("Test.Self"); }
  OdRxModulePtr inner;
};

class FailingModule : public OdRxModule {
public:
  // Throws from initialisation, so the linker must not keep the module as loaded.
  void initApp() override { throw OdError(eNotInitializedYet); }
};

// Stub services that return empty or failing values; the test only checks that its address is
// installed and cleared.
class NullServices : public OdDbSystemServices {
public:
  OdStreamBufPtr openFileStream(const OdString&, std::uint32_t, int, std::uint32_t) override { return {}; }
  bool canAccessFile(const OdString&, std::uint32_t) override { return false; }
  std::int64_t fileCreationTime(const OdString&) override { return -1; }
  std::int64_t fileModificationTime(const OdString&) override { return -1; }
  std::int64_t fileSizeOf(const OdString&) override { return -1; }
  OdString messageText(unsigned, va_list*) override { return {}; }
  int codePageId() override { return 0; }
};

}  // namespace

TEST(RxModules, LoadOnceByNameAndUnloadInReverse) {
  g_log.clear();
  odrxRegisterStaticModule("Test.A", []() -> OdRxModule* { return new LoggingModule; });
  odrxRegisterStaticModule("Test.B", []() -> OdRxModule* { return new LoggingModule; });
  auto* linker = odrxDynamicLinker();
  OdRxModulePtr a = linker->loadModule("Test.A");
  ASSERT_TRUE(a);
  // Loading the same name again returns the same module without running initApp again, as the log
  // check below confirms.
  EXPECT_EQ(linker->loadModule("Test.A"), a);
  EXPECT_TRUE(linker->loadApp("Test.B"));
  EXPECT_EQ(g_log, (std::vector<std::string>{"init Test.A", "init Test.B"}));

  // With the default argument an unknown name gives null; passing false makes the same lookup
  // throw eCantOpenFile.
  EXPECT_FALSE(linker->loadModule("WinOpenGL.gs"));  // silent: null
  try {
    linker->loadModule("WinOpenGL.gs", false);
    FAIL() << "unknown module";
  } catch (const OdError& e) {
    EXPECT_EQ(e.code(), eCantOpenFile);
  }

  NullServices services;
  // A null services pointer is refused.
  EXPECT_THROW(odInitialize(nullptr), OdError);
  odInitialize(&services);
  EXPECT_EQ(odSystemServices(), &services);
  odUninitialize();  // unloads every module, last loaded first
  EXPECT_EQ(odSystemServices(), nullptr);
  EXPECT_EQ(g_log, (std::vector<std::string>{"init Test.A", "init Test.B", "uninit Test.B", "uninit Test.A"}));
  EXPECT_FALSE(linker->isLoaded("Test.A"));
  // The module is already unloaded, so unloading it again returns false.
  EXPECT_FALSE(linker->unloadModule("Test.A"));
}

TEST(RxModules, FailedOrRecursiveInitialisation) {
  odrxRegisterStaticModule("Test.Fail", []() -> OdRxModule* { return new FailingModule; });
  EXPECT_THROW(odrxDynamicLinker()->loadModule("Test.Fail"), OdError);
  EXPECT_FALSE(odrxDynamicLinker()->isLoaded("Test.Fail"));

  odrxRegisterStaticModule("Test.Self", []() -> OdRxModule* { return new SelfLoadingModule; });
  OdRxModulePtr self = odrxDynamicLinker()->loadModule("Test.Self");
  ASSERT_TRUE(self);
  EXPECT_FALSE(static_cast<SelfLoadingModule*>(self.get())->inner);
  // Unloads everything so that Test.Self does not stay loaded into later tests.
  odrxDynamicLinker()->unloadAll();
}

TEST(OdMemoryStream, GrowsInPagesAndCopiesIntoItself) {
  auto s = OdMemoryStream::createNew();
  s->putByte(1);
  // Capacity stays a whole number of pages after both a one-byte write and a large write.
  EXPECT_EQ(s->data().capacity() % OdMemoryStream::kPageSize, 0u);
  std::string text(5000, 'm');
  s->putBytes(text.data(), static_cast<std::uint32_t>(text.size()));
  EXPECT_EQ(s->data().capacity() % OdMemoryStream::kPageSize, 0u);
  // Appending the stream to itself must not read from memory that the write moved.
  s->copyDataTo(s.get(), 0, s->length());
  // The 5001 bytes are doubled. The copied 1 lands at offset 5001, and the last m at offset 10001.
  ASSERT_EQ(s->length(), 10002u);
  EXPECT_EQ(s->data()[5001], 1);
  EXPECT_EQ(s->data()[10001], 'm');
}
