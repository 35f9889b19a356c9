/*
 * Checks three small pieces in isolation: the base-class answers of a scalar mapper that
 * implements a single method, a sampler's wrap modes per direction, and the call log of an overlay
 * colour legend. The legend test issues five calls and reads the log back by position, so the
 * order of the calls matters. There the mapper serves as an object whose pointer can be recognised
 * in the log.
 */
#include "zvlOverlayColorLegendContinuousDomain.h"
#include "zvlSampler.h"
#include "zvlScalarMapperContinuousDomain.h"
#include "zvlTextureImage.h"

#include <gtest/gtest.h>

namespace {

class TextureCoordOnlyMapper : public zvl::ScalarMapper
{
public:
    zvl::Vec2f mapToTextureCoord(double v) const override { return zvl::Vec2f(static_cast<float>(v), 0.5f); }
};

} // namespace

TEST(ScalarMapper, TextureCoordinateOnlyMapperAnswersNothingElse)
{
    zvl::ref<TextureCoordOnlyMapper> mapper = new TextureCoordOnlyMapper;
    EXPECT_EQ(0.25f, mapper->mapToTextureCoord(0.25).x());
    EXPECT_EQ(0, mapper->mapToColor(3.0).r());
    zvl::ref<zvl::TextureImage> image = new zvl::TextureImage;
    // The refused update must also leave the image as it was, hence the width of 0 checked next.
    EXPECT_FALSE(mapper->updateTexture(image.p()));
    EXPECT_EQ(0u, image->width());
    EXPECT_EQ(0.0, mapper->normalizedValue(4.0));
    EXPECT_EQ(0.0, mapper->domainValue(0.5));
    EXPECT_EQ(0u, mapper->tickValuesHint().size());
    EXPECT_EQ(0, mapper->version());
}

TEST(Sampler, WrapModesPerDirection)
{
    zvl::ref<zvl::Sampler> sampler = new zvl::Sampler;
    sampler->setWrapModeS(zvl::Sampler::WrapMode(3));
    sampler->setWrapModeT(zvl::Sampler::WrapMode(4));
    EXPECT_EQ(3, static_cast<int>(sampler->wrapModeS()));
    EXPECT_EQ(4, static_cast<int>(sampler->wrapModeT()));
    sampler->setWrapMode(zvl::Sampler::WrapMode(1));
    EXPECT_EQ(1, static_cast<int>(sampler->wrapModeS()));
    EXPECT_EQ(1, static_cast<int>(sampler->wrapModeT()));
    EXPECT_EQ(1, static_cast<int>(sampler->wrapMode()));
}

TEST(OverlayColorLegend, RecordsCallsInOrderWithArgumentsAsPassed)
{
    zvl::ref<zvl::OverlayColorLegendContinuousDomain> overlay = new zvl::OverlayColorLegendContinuousDomain;
    zvl::ref<TextureCoordOnlyMapper> mapper = new TextureCoordOnlyMapper;
    overlay->setupFromScalarMapper(mapper.p());
    overlay->setMarkerBoxHeight(0.1f);
    overlay->addCustomMarker(zvl::OverlayColorLegendContinuousDomain::MarkerPosition(1), zvl::Color3ub(1, 2, 3),
                             zvl::String("m"));
    overlay->setTickValues({3.0, -1.5}, mapper.p());
    overlay->clearCustomMarkers();
    const auto& calls = overlay->calls();
    // Stops the test on a wrong count, since the indexing below would otherwise run past the end.
    ASSERT_EQ(5u, calls.size());
    EXPECT_EQ("setupFromScalarMapper", calls[0].name);
    EXPECT_EQ(mapper.p(), calls[0].mapper);
    // 0.1f is not exactly 0.1, so the expected value is widened from float too; comparing with the
    // double 0.1 would fail.
    EXPECT_EQ(static_cast<double>(0.1f), calls[1].numbers.at(0));
    // Marker position 1 comes first, then the colour bytes 1, 2, 3.
    EXPECT_EQ((std::vector<double>{1.0, 1.0, 2.0, 3.0}), calls[2].numbers);
    EXPECT_EQ("m", calls[2].text.toStdString());
    EXPECT_EQ((std::vector<double>{3.0, -1.5}), calls[3].numbers);
    EXPECT_EQ("clearCustomMarkers", calls[4].name);
    EXPECT_TRUE(overlay->customMarkers().empty());
    overlay->clearCalls();
    EXPECT_TRUE(overlay->calls().empty());
}
