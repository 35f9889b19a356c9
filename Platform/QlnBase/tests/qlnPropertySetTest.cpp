// The public property sets, their collection, the conversion from the
// framework's sets and the named image resources.

#include "qlnImageResources.h"
#include "qlnPropertyConvert.h"
#include "qlnPropertySetCollection.h"

#include "zvlPropertySet.h"

#include <gtest/gtest.h>

TEST(QlnPropertySet, KeysKeepTheirFirstPlaceAndTakeTheLastValue)
{
    qln::PtrRef<qln::PropertySet> set = new qln::PropertySet("camera");
    set->setValue("b", zvl::Variant(1));
    set->setValue("a", zvl::Variant(2.5));
    set->setValue("b", zvl::Variant(3));
    EXPECT_EQ("camera", set->classType().toStdString());
    ASSERT_EQ(2u, set->count());
    EXPECT_EQ("b", set->allKeys()[0].toStdString());
    EXPECT_EQ(3, set->value("b").getInt());
    EXPECT_TRUE(set->hasKey("a"));
    EXPECT_FALSE(set->hasKey("c"));
    EXPECT_EQ(zvl::Variant::INVALID, set->value("c").type());
}

TEST(QlnPropertySet, ConvertedFromTheFrameworksSetInOrder)
{
    zvl::ref<zvl::PropertySet> framework = new zvl::PropertySet(zvl::String("part_settings"));
    framework->setValue(zvl::String("visible"), zvl::Variant(true));
    framework->setValue(zvl::String("texture_image_name"), zvl::Variant("Steel"));
    const qln::PtrRef<qln::PropertySet> set = qln::PropertyConvert::toPropertySet(*framework);
    EXPECT_EQ("part_settings", set->classType().toStdString());
    ASSERT_EQ(2u, set->count());
    EXPECT_EQ("visible", set->allKeys()[0].toStdString());
    EXPECT_TRUE(set->value("visible").getBool());
    EXPECT_EQ("Steel", set->value("texture_image_name").getString().toStdString());

    qln::PtrRef<qln::PropertySetCollection> sets = new qln::PropertySetCollection;
    sets->addPropertySet(set.p());
    sets->addPropertySet(nullptr);
    ASSERT_EQ(1u, sets->count());
    EXPECT_EQ(set.p(), sets->propertySet(0)) << "shared, not copied";
    EXPECT_EQ(nullptr, sets->propertySet(1));
}

TEST(QlnImageResources, ImagesByNameTheLaterReplacing)
{
    qln::PtrRef<qln::ImageResources> resources = new qln::ImageResources;
    qln::PtrRef<qln::Image> first = new qln::Image(1, 1);
    qln::PtrRef<qln::Image> second = new qln::Image(2, 2);
    resources->addImageResource("a", first.p());
    resources->addImageResource("b", second.p());
    resources->addImageResource("a", second.p());
    resources->addImageResource("c", nullptr);
    ASSERT_EQ(2u, resources->count());
    EXPECT_EQ(second.p(), resources->imageResource("a"));
    EXPECT_EQ("b", resources->name(1).toStdString());
    EXPECT_EQ(nullptr, resources->imageResource("c"));
    EXPECT_EQ(nullptr, resources->image(2));
}
