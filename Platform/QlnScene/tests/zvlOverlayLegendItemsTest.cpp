// The legend overlay items of the stand-in: the colour legend made with a
// renderer font keeps its fonts, size hint and priority, and keeps the
// record of its latest configuration only; the category legend keeps its
// title and categories behind the public item.

#include "qlnVisFont.h"
#include "qlnVisOverlayCategoryLegend.h"

#include "qlnPtrRef.h"

#include "zvlFontBitmap.h"
#include "zvlOverlayCategoryLegend.h"
#include "zvlOverlayColorLegendContinuousDomain.h"
#include "zvlRef.h"

#include <gtest/gtest.h>

// The wrapped item is driven directly here, without the public class around it, so the checks see
// the values exactly as the item stores them.
TEST(OverlayLegendItems, ColorLegendKeepsFontsSizeAndTheLatestConfiguration)
{
    zvl::ref<zvl::FontBitmap> font = new zvl::FontBitmap;
    zvl::ref<zvl::FontBitmap> title = new zvl::FontBitmap(2);
    zvl::ref<zvl::OverlayColorLegendContinuousDomain> item = new zvl::OverlayColorLegendContinuousDomain(font.p());
    EXPECT_EQ(font.p(), item->font());
    // Until setTitleFont() is called, the title uses the font given to the constructor.
    EXPECT_EQ(font.p(), item->titleFont());
    item->setTitleFont(title.p());
    EXPECT_EQ(title.p(), item->titleFont());
    item->setSizeHint(zvl::Vector2<unsigned int>(300, 120));
    EXPECT_EQ(300u, item->width());
    EXPECT_EQ(120u, item->height());
    EXPECT_EQ(120u, item->sizeHint().y());
    item->setPriority(7);
    EXPECT_EQ(7, item->priority());
    // Three rounds make six calls, yet two are kept: setupFromScalarMapper() starts the record
    // anew and setTitle() is appended to it. Without that restart the record would grow with every
    // reconfiguration.
    for (int i = 0; i < 3; ++i)
    {
        item->setupFromScalarMapper(nullptr);
        item->setTitle(zvl::String("T"));
    }
    ASSERT_EQ(2u, item->calls().size());
    EXPECT_EQ("setupFromScalarMapper", item->calls()[0].name);
}

TEST(OverlayLegendItems, CategoryLegendListsItsCategories)
{
    qln::PtrRef<qln::vis::OverlayCategoryLegend> legend = new qln::vis::OverlayCategoryLegend;
    legend->setTitle("Sets");
    legend->addCategory("No Set", qln::Color3f(0.5f, 0.5f, 0.5f));
    legend->addCategory("A", qln::Color3f(1, 0, 0));
    EXPECT_EQ(qln::Str("Sets"), legend->title());
    ASSERT_EQ(2u, legend->categoryCount());
    EXPECT_EQ(qln::Str("A"), legend->categoryTitle(1));
    EXPECT_EQ(qln::Color3f(1, 0, 0), legend->categoryColor(1));
    // Index 2 is one past the last of two categories. The lookup answers with an empty string
    // instead of failing.
    EXPECT_EQ(qln::Str(), legend->categoryTitle(2));
    // The public item hands out its inner item by a general type, so the cast also proves which
    // concrete class stands behind it.
    const auto* item = dynamic_cast<zvl::OverlayCategoryLegend*>(legend->internal_zvlOverlayItem());
    ASSERT_NE(nullptr, item);
    EXPECT_EQ(2u, item->categories().size());
    legend->setSize(150, 90);
    legend->setPriority(3);
    EXPECT_EQ(150u, legend->width());
    EXPECT_EQ(90u, legend->height());
    // The priority was set on the public item and is read from the inner one, so the setter has to
    // pass it on.
    EXPECT_EQ(3, item->priority());
    legend->removeAllCategories();
    EXPECT_EQ(0u, legend->categoryCount());
}
