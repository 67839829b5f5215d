/*
 * Checks that the plot style services module loads by name, is reported as current while loaded,
 * and is what the free entry points hand back. The second test saves a one-style table to a memory
 * stream through the module and reads it back with the free stream entry point. It also expects a
 * null table to throw on save and a null stream to give no table.
 */
#include "PsTestSupport.h"

namespace {

TEST(PlotStyleServicesModule, LoadsByNameAndBecomesCurrentUntilUnloaded) {
  OdPsPlotStyleServicesPtr services = loadServices();
  ASSERT_TRUE(services);
  EXPECT_EQ(services->moduleName(), OdString(u"PlotStyleServices"));
  EXPECT_EQ(OdPsPlotStyleServicesImpl::current().get(), services.get());
  // Loading again while the module is loaded returns the same instance.
  EXPECT_EQ(odpsLoadPlotStyleServices(), services);

  // A table made now keeps the module alive after it is unloaded.
  auto table = OdPsPlotStyleTableImpl::createObject();
  EXPECT_TRUE(odrxDynamicLinker()->unloadModule(u"PlotStyleServices"));
  // After a successful unload, current() reports no module even though the test still holds
  // pointers into it.
  EXPECT_FALSE(OdPsPlotStyleServicesImpl::current());
  services.release();
  table.release();

  // Loading again brings up a fresh module.
  EXPECT_TRUE(loadServices());
  EXPECT_TRUE(OdPsPlotStyleServicesImpl::current());
}

TEST(PlotStyleServicesModule, EasyEntryReadsATable) {
  OdPsPlotStyleServicesPtr services = loadServices();
  auto table = OdPsPlotStyleTableImpl::createObject();
  table->addNewStyle(u"One");
  auto stream = OdMemoryStream::createNew();
  services->saveTableToStream(stream.get(), OdPsPlotStyleTablePtr(table));
  // The read must start at the head just written, not at the end of the stream.
  stream->rewind();
  OdPsPlotStyleTablePtr read = odpsLoadPlotStyleTable(stream.get());
  ASSERT_TRUE(read);
  EXPECT_EQ(read->getStyleCount(), 1u);
  EXPECT_THROW(services->saveTableToStream(stream.get(), OdPsPlotStyleTablePtr()), OdError);
  EXPECT_FALSE(services->loadTableFromStream(nullptr));
}

}  // namespace
