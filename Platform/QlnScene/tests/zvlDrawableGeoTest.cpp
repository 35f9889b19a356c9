#include "zvlDrawableGeo.h"
#include "zvlPrimitiveSet.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

zvl::ref<zvl::Array<unsigned int>> Indices(unsigned int n)
{
    zvl::ref<zvl::Array<unsigned int>> a = new zvl::Array<unsigned int>;
    for (unsigned int i = 0; i < n; ++i)
        a->add(10 + i);
    return a;
}

TEST(DrawableGeoTest, ScopedSetDrawsItsWindowOfTheIndices)
{
    zvl::ref<zvl::PrimitiveSetIndexedUIntScoped> set = new zvl::PrimitiveSetIndexedUIntScoped(zvl::PT_TRIANGLES);
    set->setIndices(Indices(9).p(), 0, 9);
    EXPECT_EQ(9u, set->indexCount());
    set->setScope(3, 6);
    EXPECT_EQ(6u, set->indexCount());
    EXPECT_EQ(13u, set->index(0));
    EXPECT_EQ(18u, set->index(5));
    set->setScope(9, 0);
    EXPECT_EQ(0u, set->indexCount());
}

TEST(DrawableGeoTest, ScopeOutsideTheIndicesIsRefused)
{
    zvl::ref<zvl::PrimitiveSetIndexedUShortScoped> set = new zvl::PrimitiveSetIndexedUShortScoped(zvl::PT_TRIANGLES);
    zvl::ref<zvl::Array<unsigned short>> indices = new zvl::Array<unsigned short>(6);
    set->setIndices(indices.p(), 0, 3);
    EXPECT_THROW(set->setScope(4, 3), std::logic_error);
    EXPECT_THROW(set->setScope(1, static_cast<size_t>(-1)), std::logic_error);
    EXPECT_EQ(0u, set->scopeFirstIndex());
    EXPECT_EQ(3u, set->scopeIndexCount());
    EXPECT_THROW(set->index(3), std::logic_error);
}

TEST(DrawableGeoTest, DrawableSharesItsArraysAndSets)
{
    zvl::ref<zvl::DrawableGeo> geo = new zvl::DrawableGeo;
    zvl::ref<zvl::Array<zvl::Vec3f>> vertices = new zvl::Array<zvl::Vec3f>(3);
    geo->setVertexArray(vertices.p());
    EXPECT_TRUE(geo->vertexArray() == vertices);
    EXPECT_TRUE(geo->normalArray().isNull());
    EXPECT_TRUE(geo->textureCoordArray().isNull());

    zvl::ref<zvl::PrimitiveSetIndexedUIntScoped> set = new zvl::PrimitiveSetIndexedUIntScoped(zvl::PT_LINES);
    geo->addPrimitiveSet(set.p());
    ASSERT_EQ(1u, geo->primitiveSetCount());
    EXPECT_EQ(set.p(), geo->primitiveSet(0));
    EXPECT_EQ(zvl::PT_LINES, geo->primitiveSet(0)->primitiveType());
    EXPECT_THROW(geo->primitiveSet(1), std::logic_error);
}

} // namespace
