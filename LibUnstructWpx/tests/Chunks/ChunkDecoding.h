#pragma once

// Reads what the chunkers produced the way a viewer would: the frame packet
// is written and decoded again, and every fragment a chunk names is made
// into its packet, written and decoded; positions and coordinates come back
// quantised, connectivity and node counts exactly.

#include "../WpxPacketReader.h"
#include "../WpxTestSupport.h"

#include "zvlwpxByteArrayOutputStream.h"
#include "zvlwpxFragmentRepo.h"
#include "zvlwpxPktFrame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace chunktest {

inline zvlwpx::PktFragment DecodedFragment(const zvlwpx::FragmentRepo& repo, int index)
{
    zvlwpx::PktFragment decoded;
    const zvlwpx::FragmentRecord* record = repo.fragment(index);
    EXPECT_TRUE(record) << "fragment " << index;
    if (!record) return decoded;
    zvlwpx::ByteArrayOutputStream out;
    wpxtest::populated(record).writeToStream(&out);
    wpxtest::Cursor in(out.byteArray());
    EXPECT_TRUE(wpxtest::readFragment(in, &decoded)) << in.failure();
    return decoded;
}

inline std::vector<uint32_t> DecodedIndices(const zvlwpx::PktFragment& fragment)
{
    std::vector<uint32_t> values;
    wpxtest::Cursor in(fragment.dataArr);
    if (fragment.arrayElementType == zvlwpx::PktArrayElementType::UINT16)
        while (in.remaining() >= 2) values.push_back(in.u16());
    else if (fragment.arrayElementType == zvlwpx::PktArrayElementType::UINT32)
        while (in.remaining() >= 4) values.push_back(in.u32());
    else if (fragment.arrayElementType == zvlwpx::PktArrayElementType::UINT8)
        while (in.remaining() >= 1) values.push_back(in.u8());
    return values;
}

struct DecodedChunk
{
    zvlwpx::PktChunk record;
    std::vector<zvl::Vec3f> positions;
    std::vector<uint32_t> connects;
    // Per primitive its node count.
    std::vector<uint32_t> nodeCounts;
    zvlwpx::PktArrayElementType connectsType = zvlwpx::PktArrayElementType::UINT32;
    std::vector<zvl::Vec2f> texCoords;
};

// The node count of every primitive as the chunk record gives it: one count
// for all when fixedNodesPerPrimitive is 1, 2 or 3, else (-1) the node count
// fragment's bytes. A count the record does not have, or -1 without a
// fragment, is a failure: a viewer could not draw the chunk.
inline std::vector<uint32_t> RecordNodeCounts(const zvlwpx::PktChunk& record, size_t connectCount,
                                              const zvlwpx::FragmentRepo& repo)
{
    const int32_t fixed = record.fixedNodesPerPrimitive;
    if (fixed >= 1 && fixed <= 3)
    {
        EXPECT_EQ(0u, connectCount % static_cast<size_t>(fixed)) << "connectivity of whole primitives";
        return std::vector<uint32_t>(connectCount / static_cast<size_t>(fixed), static_cast<uint32_t>(fixed));
    }
    EXPECT_EQ(-1, fixed) << "fixedNodesPerPrimitive is 1, 2, 3 or -1";
    if (fixed != -1 || connectCount == 0) return {};
    EXPECT_GE(record.nodesPerPrimitiveArrFragmentIdx, 0) << "-1 names its node count fragment";
    if (record.nodesPerPrimitiveArrFragmentIdx < 0) return {};
    const zvlwpx::PktFragment fragment = DecodedFragment(repo, record.nodesPerPrimitiveArrFragmentIdx);
    EXPECT_EQ(zvlwpx::PktArrayElementType::UINT8, fragment.arrayElementType);
    std::vector<uint32_t> counts = DecodedIndices(fragment);
    size_t total = 0;
    for (uint32_t c : counts) total += c;
    EXPECT_EQ(connectCount, total) << "the counts cover the connectivity";
    return counts;
}

inline zvlwpx::PktFrame RoundTrip(const zvlwpx::PktFrame& frame)
{
    zvlwpx::ByteArrayOutputStream out;
    frame.writeToStream(&out);
    zvlwpx::PktFrame decoded;
    std::string why;
    EXPECT_TRUE(wpxtest::decodeExactly(out.byteArray(), &wpxtest::readFrame, &decoded, &why)) << why;
    return decoded;
}

inline std::vector<DecodedChunk> DecodeChunks(const zvlwpx::PktFrame& frame, const zvlwpx::FragmentRepo& repo)
{
    std::vector<DecodedChunk> chunks;
    for (const zvlwpx::PktChunk& record : RoundTrip(frame).chunkArr)
    {
        DecodedChunk chunk;
        chunk.record = record;
        if (record.vertexArrFragmentIdx >= 0)
            chunk.positions = wpxtest::restoreVec3(DecodedFragment(repo, record.vertexArrFragmentIdx));
        if (record.connectsFragmentIdx >= 0)
        {
            const zvlwpx::PktFragment connects = DecodedFragment(repo, record.connectsFragmentIdx);
            chunk.connectsType = connects.arrayElementType;
            chunk.connects = DecodedIndices(connects);
        }
        chunk.nodeCounts = RecordNodeCounts(record, chunk.connects.size(), repo);
        if (record.texCoordArrFragmentIdx >= 0)
        {
            const zvlwpx::PktFragment coordinates = DecodedFragment(repo, record.texCoordArrFragmentIdx);
            if (coordinates.packingType == zvlwpx::PktPackingType::FRINGES_TEX_COORD)
            {
                // One 16-bit word each: the upper texture half from 33000 on.
                for (uint32_t word : DecodedIndices(coordinates))
                    chunk.texCoords.push_back(word >= 33000 ? zvl::Vec2f((word - 33000) / 32000.0f, 1.0f)
                                                            : zvl::Vec2f(word / 32000.0f, 0.0f));
            }
            else
            {
                chunk.texCoords = wpxtest::restoreVec2(coordinates);
            }
        }
        chunks.push_back(chunk);
    }
    return chunks;
}

// The largest error of a coordinate quantised to 16 bits over the range.
inline float QuantisationStep(const std::vector<zvl::Vec3f>& positions, int axis)
{
    if (positions.empty()) return 0.0f;
    float lo = positions.front()[axis], hi = lo;
    for (const zvl::Vec3f& p : positions)
    {
        lo = std::min(lo, p[axis]);
        hi = std::max(hi, p[axis]);
    }
    return (hi - lo) / 65535.0f + 1e-5f * std::max(1.0f, std::max(std::fabs(lo), std::fabs(hi)));
}

} // namespace chunktest
