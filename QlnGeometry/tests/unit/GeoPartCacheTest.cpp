/*
 * Checks a cache that keeps parts in a list of chunks. Several tests set a small size hint, so
 * that a handful of parts is enough to fill one chunk and start the next. They then read the chunk
 * layout through cache() and the total through size(), since the two can change independently.
 * Null arguments must fail an assert and leave the cache empty.
 */
#include "GeoTestSupport.h"
#include "qlnGeoPart.h"
#include "qlnGeoPartCache.h"

#include <vector>

using namespace qln;
using namespace qln::geo;

namespace {

class GeoPartCache : public geotest::GeoTest
{
};

std::vector<Part*> cacheChunk(const std::vector<PtrRef<Part>>& chunk)
{
    std::vector<Part*> parts;
    for (const PtrRef<Part>& p : chunk) parts.push_back(p.p());
    return parts;
}

TEST_F(GeoPartCache, ChunksFollowTheHintAndMergeInOrder)
{
    PtrRef<Part> a = new Part, b = new Part, c = new Part;
    PartCache cache;
    EXPECT_EQ(65536u, cache.vectorSizeHint());
    cache.setVectorSizeHint(2);
    // With a hint of 2, a and b fill the first chunk and c opens the second.
    for (Part* p : {a.p(), b.p(), c.p()}) cache.add(p);
    ASSERT_EQ(2u, cache.cache().size());
    EXPECT_EQ((std::vector<Part*>{a.p(), b.p()}), cacheChunk(cache.cache().front()));
    EXPECT_EQ((std::vector<Part*>{c.p()}), cacheChunk(cache.cache().back()));
    EXPECT_TRUE(cache.exist(c.p()));
    cache.merge();
    ASSERT_EQ(1u, cache.cache().size());
    EXPECT_EQ((std::vector<Part*>{a.p(), b.p(), c.p()}), cacheChunk(cache.cache().front()));
    EXPECT_EQ(3u, cache.size());
}

TEST_F(GeoPartCache, RemovingDropsEmptiedChunksAndOneEntryAtATime)
{
    PtrRef<Part> a = new Part, b = new Part, stranger = new Part;
    PartCache cache;
    cache.setVectorSizeHint(2);
    cache.add(a.p());
    cache.add(a.p());
    // The two entries of a fill the first chunk, so b sits alone in the second and its removal
    // empties that chunk.
    cache.add(b.p());
    EXPECT_EQ(3u, cache.size());
    EXPECT_TRUE(cache.remove(b.p()));
    EXPECT_EQ(1u, cache.cache().size()) << "the emptied chunk is dropped";
    EXPECT_FALSE(cache.remove(stranger.p()));
    EXPECT_EQ(2u, cache.size());
    EXPECT_TRUE(cache.remove(a.p()));
    EXPECT_TRUE(cache.exist(a.p())) << "added twice, held once more";
    EXPECT_TRUE(cache.remove(a.p()));
    EXPECT_FALSE(cache.exist(a.p()));
    EXPECT_EQ(0u, cache.size());
    EXPECT_TRUE(cache.cache().empty());
}

TEST_F(GeoPartCache, AVectorFormsItsOwnChunk)
{
    std::vector<PtrRef<Part>> three{new Part, new Part, new Part};
    PtrRef<Part> single = new Part;
    PartCache joins;
    joins.setVectorSizeHint(4);
    joins.add(three);
    // The chunk of three is still below the hint of 4, so the single part joins it.
    joins.add(single.p());
    EXPECT_EQ(1u, joins.cache().size()) << "three are fewer than the hint";
    EXPECT_EQ(4u, joins.size());

    PartCache full;
    full.setVectorSizeHint(3);
    full.add(three);
    // Here the chunk of three already reaches the hint of 3, so the single part opens a second
    // one.
    full.add(single.p());
    EXPECT_EQ(2u, full.cache().size());
    EXPECT_EQ(4u, full.size());
}

TEST_F(GeoPartCache, GetAllPartsAppendsOrEmpties)
{
    std::vector<PtrRef<Part>> out{new Part, new Part};
    PartCache cache;
    cache.add(std::vector<PtrRef<Part>>{new Part, new Part, new Part});
    // The two entries already in the vector stay, giving 2 + 3 = 5. An empty cache, below, clears
    // the vector instead of leaving it alone.
    cache.getAllParts(&out);
    EXPECT_EQ(5u, out.size());
    PartCache empty;
    empty.getAllParts(&out);
    EXPECT_TRUE(out.empty());
}

TEST_F(GeoPartCache, NullArgumentsAreRefused)
{
    PartCache cache;
    geotest::expectAssert([&] { cache.add(static_cast<Part*>(nullptr)); }, "part", "Part is NULL");
    geotest::expectAssert([&] { static_cast<void>(cache.remove(nullptr)); }, "part", "Part is NULL");
    geotest::expectAssert([&] { static_cast<void>(cache.exist(nullptr)); }, "part", "Part is NULL");
    geotest::expectAssert([&] { cache.getAllParts(nullptr); }, "output", "Output vector is NULL");
    EXPECT_EQ(0u, cache.size());
}

} // namespace
