#include <gtest/gtest.h>

#include "kit/base/OdRxDictionary.h"

namespace {
class Image : public OdRxObject {};
}  // namespace

TEST(OdVariant, HoldsItsTypeAndRefusesOthers) {
  int widget = 0;
  EXPECT_TRUE(OdVariant().isVoid());
  EXPECT_EQ(OdVariant(true).type(), OdVariant::kBool);
  EXPECT_EQ(OdVariant(std::int32_t(7)).getInt32(), 7);
  EXPECT_EQ(OdVariant(std::int64_t(1) << 40).getInt64(), std::int64_t(1) << 40);
  EXPECT_EQ(OdVariant(2.5).getDouble(), 2.5);
  EXPECT_EQ(OdVariant("글꼴").getString().toUtf8(), "글꼴");
  EXPECT_EQ(OdVariant(static_cast<void*>(&widget)).getPointer(), &widget);
  // No silent conversions: a handle stored as a pointer is not an integer, an int not a double.
  EXPECT_THROW(OdVariant(static_cast<void*>(&widget)).getInt64(), OdError_NotThatKindOfClass);
  EXPECT_THROW(OdVariant(std::int32_t(1)).getDouble(), OdError_NotThatKindOfClass);
  EXPECT_THROW(OdVariant().getBool(), OdError_NotThatKindOfClass);
}

TEST(OdRxDictionary, DeviceProperties) {
  auto props = OdRxDictionary::createObject();
  int window = 0;
  props->putValue("WindowHWND", static_cast<void*>(&window));
  OdRxObjectPtr image(new Image, kOdRxObjAttach);
  props->putValue("RasterImage", image);

  EXPECT_EQ(props->value("WindowHWND").getPointer(), &window);
  EXPECT_EQ(props->value("RasterImage").getObject().get(), image.get());
  EXPECT_EQ(image->numRefs(), 2);                    // the dictionary keeps the image alive
  EXPECT_TRUE(props->value("windowhwnd").isVoid());  // names are case-sensitive
  EXPECT_EQ(props->numEntries(), 2u);

  // Replacing hands back what was there; removing releases it.
  OdRxObjectPtr previous = props->putAt("RasterImage", OdRxObjectPtr());
  auto* held = dynamic_cast<OdRxVariantValue*>(previous.get());
  ASSERT_NE(held, nullptr);
  EXPECT_EQ(held->value().getObject().get(), image.get());
  EXPECT_TRUE(props->has("RasterImage"));
  EXPECT_TRUE(props->value("RasterImage").isVoid());  // null object, not a variant value
  previous.release();
  EXPECT_EQ(image->numRefs(), 1);
  EXPECT_TRUE(props->remove("RasterImage"));
  EXPECT_FALSE(props->remove("RasterImage"));
  EXPECT_EQ(props->names().size(), 1u);
}
