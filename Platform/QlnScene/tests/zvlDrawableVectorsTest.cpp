#include "zvlArray.h"
#include "zvlDrawableVectors.h"

#include <gtest/gtest.h>

namespace {

TEST(DrawableVectors, HoldsTheArraysItIsGivenAndItsColours)
{
    zvl::ref<zvl::DrawableVectors> vectors = new zvl::DrawableVectors("u_transformationMatrix", "u_color");
    EXPECT_EQ("u_transformationMatrix", vectors->vectorMatrixUniformName());
    EXPECT_EQ("u_color", vectors->colorUniformName());
    EXPECT_TRUE(vectors->vertexArray().isNull());
    EXPECT_TRUE(vectors->vectorArray().isNull());
    EXPECT_TRUE(vectors->colorArray().isNull());
    EXPECT_EQ(zvl::Color3f(0, 0, 0), vectors->singleColor());

    zvl::ref<zvl::Array<zvl::Vec3f>> origins = new zvl::Array<zvl::Vec3f>(2);
    zvl::ref<zvl::Array<zvl::Vec3f>> arrows = new zvl::Array<zvl::Vec3f>(2);
    zvl::ref<zvl::Array<zvl::Color3f>> colours = new zvl::Array<zvl::Color3f>(2);
    vectors->setVectors(origins.p(), arrows.p());
    vectors->setColors(colours.p());
    vectors->setSingleColor(zvl::Color3f(1.0f, 0.5f, 0.25f));
    // Shared, not copied: what the maker changes later shows.
    (*origins)[1] = zvl::Vec3f(4, 5, 6);
    EXPECT_EQ(origins.p(), vectors->vertexArray().p());
    EXPECT_EQ(arrows.p(), vectors->vectorArray().p());
    EXPECT_EQ(colours.p(), vectors->colorArray().p());
    EXPECT_EQ(zvl::Vec3f(4, 5, 6), (*vectors->vertexArray())[1]);
    EXPECT_EQ(zvl::Color3f(1.0f, 0.5f, 0.25f), vectors->singleColor());

    vectors->setColors(nullptr);
    EXPECT_TRUE(vectors->colorArray().isNull()) << "back to the single colour";
}

} // namespace
