// The view's background (a single colour is a gradient with equal ends) and
// the image overlay: the image shared, the size only what setSize gave.

#include "qlnVisBackground.h"
#include "qlnVisOverlayImage.h"
#include "zvlOverlayItem.h"

#include <gtest/gtest.h>

namespace {

TEST(VisBackground, SingleColourIsAGradientWithEqualEnds)
{
    qln::PtrRef<qln::vis::Background> background = new qln::vis::Background;
    EXPECT_EQ(qln::Color3f(0, 0, 0), background->topColor());
    EXPECT_EQ(qln::Color3f(0, 0, 0), background->bottomColor());
    background->setTopAndBottomColor(qln::Color3f(1, 0, 0), qln::Color3f(0, 0, 1));
    EXPECT_EQ(qln::Color3f(1, 0, 0), background->topColor());
    EXPECT_EQ(qln::Color3f(0, 0, 1), background->bottomColor());
    // Differs from both the red top and the blue bottom set before, so a setter that reached just
    // one end would leave an old colour in the other.
    background->setSingleColor(qln::Color3f(0.5f, 0.25f, 1));
    EXPECT_EQ(qln::Color3f(0.5f, 0.25f, 1), background->topColor());
    EXPECT_EQ(qln::Color3f(0.5f, 0.25f, 1), background->bottomColor());
}

TEST(VisOverlayImage, SharesItsImageAndKeepsTheSizeItWasGiven)
{
    qln::PtrRef<qln::vis::OverlayImage> overlay = new qln::vis::OverlayImage;
    EXPECT_EQ(nullptr, overlay->image());
    EXPECT_EQ(qln::vis::OverlayImage::NO_BLENDING, overlay->blendingMode());
    EXPECT_EQ(1.0f, overlay->globalAlpha());
    // With a size of 0 the view's layout passes the overlay over, so a new one takes no place
    // until setSize is called.
    EXPECT_EQ(0u, overlay->width());
    EXPECT_EQ(0u, overlay->height());

    qln::PtrRef<qln::Image> image = new qln::Image(20, 10);
    overlay->setImage(image.p());
    EXPECT_EQ(image.p(), overlay->image());
    // One reference is the local pointer's, the other the overlay's.
    EXPECT_EQ(2, image->refCount()) << "shared, not copied";
    EXPECT_EQ(0u, overlay->width()) << "the image's pixel size is not the overlay's";
    // Chosen unlike the image's 20 x 10, so the values read below can't have come from the image.
    overlay->setSize(30, 15);
    overlay->setBlendingMode(qln::vis::OverlayImage::TEXTURE_ALPHA);
    overlay->setGlobalAlpha(0.25f);
    overlay->setPriority(3);
    EXPECT_EQ(30u, overlay->width());
    EXPECT_EQ(15u, overlay->height());
    EXPECT_EQ(qln::vis::OverlayImage::TEXTURE_ALPHA, overlay->blendingMode());
    EXPECT_EQ(0.25f, overlay->globalAlpha());
    EXPECT_EQ(3, overlay->internal_zvlOverlayItem()->priority());
    // The view lays items out by this inner item's size hint, so setSize has to reach it and not
    // just the public width and height.
    EXPECT_EQ(30u, overlay->internal_zvlOverlayItem()->sizeHint().x());
    // Null is accepted and releases the overlay's reference: the count falls from 2 to 1, the
    // local pointer's.
    overlay->setImage(nullptr);
    EXPECT_EQ(nullptr, overlay->image());
    EXPECT_EQ(1, image->refCount());
}

} // namespace
