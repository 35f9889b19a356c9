/*
 * Supplies sample packets and the checks that compare them with what was read back. A test
 * typically builds records with the sample functions, writes them, decodes the output with the
 * packet reader and passes both sides to the matching expectSame function, expected first. The
 * comparisons allow for what the packet formats lose, such as double precision. A fatal mismatch
 * leaves only the helper it occurs in, so the calling test runs on.
 */
#pragma once

// Shared helpers of the web export tests: comparison of packet records
// field by field (as far as the packets carry them), small arrays and
// temporary folders.

#include "WpxPacketReader.h"

#include "zvlwpxFragmentRecord.h"
#include "zvlwpxPktChunk.h"
#include "zvlwpxPktFragment.h"
#include "zvlwpxPktFrame.h"
#include "zvlwpxPktLowResGrid.h"
#include "zvlwpxPktLowResGridDirectory.h"

#include "LogTestSupport.h"
#include "QlnTestSupport.h"
#include "zvlArray.h"
#include "zvlRef.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <initializer_list>
#include <string>

namespace wpxtest {

// A fragment packet as the record fills it.
inline zvlwpx::PktFragment populated(const zvlwpx::FragmentRecord* record)
{
    // Starts from a default packet on each call, so nothing carries over from an earlier record.
    zvlwpx::PktFragment fragment;
    record->populateFragment(&fragment);
    return fragment;
}

// T is deduced from the braces when all values have one type; a mixed list such as {1, 2.0f} needs
// makeArray<float>. An empty list needs the type as well.
template <typename T>
zvl::ref<zvl::Array<T>> makeArray(std::initializer_list<T> values)
{
    zvl::ref<zvl::Array<T>> array = new zvl::Array<T>;
    for (const T& value : values) array->add(value);
    return array;
}

// A new empty folder below the run's temporary folder.
inline std::string freshFolder(const std::string& name)
{
    // The name must be relative and not empty. An absolute one would replace the temporary folder
    // in the join, and an empty one would name that folder itself, and the next step deletes
    // whatever the path names.
    const std::filesystem::path folder = std::filesystem::path(qlntest::tempDir()) / name;
    // Clears what an earlier call with the same name left behind, so two tests that share a name
    // must not run at the same time.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder.string();
}

// The error messages logged on the web export's logger while it lives.
class WpxErrors
{
public:
    // Create the object before the code whose messages are wanted; the capture lasts as long as
    // the object does.
    WpxErrors() : m_capture("qln.zvl.wpx") {}
    // Builds a new list from the captured events on each call, so a list taken earlier does not
    // grow. No filtering by level happens here.
    std::vector<std::string> messages() const
    {
        std::vector<std::string> result;
        for (const zvl::LogEvent& e : m_capture.events()) result.push_back(e.message().toStdString());
        return result;
    }
    // Gives an empty text if nothing was logged, so a test can compare without checking the count
    // first.
    std::string last() const { return messages().empty() ? std::string() : messages().back(); }

private:
    logtest::CaptureLogger m_capture;
};

// Packets with something in every field, for the writers' round trips.
inline zvlwpx::PktFrame sampleFrame(uint32_t frameIndex, int chunks)
{
    // Vector results and particle traces stay empty, so these frames also exercise zero counts and
    // the case without trace times.
    zvlwpx::PktFrame frame;
    frame.frameIndex = frameIndex;
    for (int c = 0; c < chunks; ++c)
    {
        zvlwpx::PktChunk chunk;
        chunk.objectIndex = c;
        chunk.sourcePartIndex = c;
        // Chunk 1 gets the box from (1, 0, 0) to (2.5, 1, 2). Such values are exact in float, so
        // nothing is lost on the way through the packet.
        chunk.boundingBox = zvl::BoundingBox(zvl::Vec3d(c, 0, 0), zvl::Vec3d(c + 1.5, 1, 2));
        // Chunk c refers to fragments 2c and 2c + 1, so chunk 1 uses 2 and 3. The frame index
        // plays no part, so several sample frames share the same fragments.
        chunk.vertexArrFragmentIdx = 2 * c;
        chunk.connectsFragmentIdx = 2 * c + 1;
        chunk.fixedNodesPerPrimitive = 3;
        chunk.chunkIndex = static_cast<uint16_t>(c);
        frame.chunkArr.push_back(chunk);
    }
    // Ties the plane to the frame, for example D = -1.5 in frame 3, so mixed-up frames show in the
    // contents too.
    frame.clipPlaneArr.emplace_back(0.0, 1.0, 0.0, -0.5 * frameIndex);
    return frame;
}

// A fragment of `dataBytes` bytes (any count: the fill makes the packet
// 4-aligned) with scales, so headers differ in length too.
inline zvlwpx::PktFragment sampleFragment(uint32_t fragmentIdx, size_t dataBytes)
{
    zvlwpx::PktFragment fragment;
    fragment.fragmentIdx = fragmentIdx;
    fragment.packingType = zvlwpx::PktPackingType::FLOAT_AS_USHORT;
    // The list lengths depend on the index: fragment 5 has two scales and one offset, fragment 0
    // has neither. That makes headers of 32 and 20 bytes, in a pattern that repeats every six
    // fragments. There are never three scales, so restoreVec3 gives nothing for these.
    fragment.scaleArr.assign(fragmentIdx % 3, 2.0f);
    fragment.offsetArr.assign(fragmentIdx % 2, -1.0f);
    fragment.arrayElementType = zvlwpx::PktArrayElementType::UINT8;
    // The bytes count up from the index and wrap at 256, so fragment 250 has 4 at position 10.
    // Neighbouring fragments differ from their first byte on.
    for (size_t n = 0; n < dataBytes; ++n) fragment.dataArr.push_back(static_cast<uint8_t>(fragmentIdx + n));
    return fragment;
}

// Fills two grids and their directory. Entries are appended to `grids` and to gridInfoArr, so both
// should be empty at the call. The grids stand for chunks 0 and 2, and chunk 1 is listed as full
// resolution.
inline void sampleLowResGrids(zvlwpx::PktLowResGridDirectory* directory, std::vector<zvlwpx::PktLowResGrid>* grids)
{
    directory->frameIndex = 0;
    directory->sizeUnit = 10;
    directory->fullResChunkIndexArr = {1};
    for (uint32_t g = 0; g < 2; ++g)
    {
        zvlwpx::PktLowResGrid grid;
        grid.gridIndex = g;
        grid.chunkIndex = static_cast<int32_t>(2 * g);
        grid.cellCountI = grid.cellCountJ = grid.cellCountK = 2;
        grid.cellSizeX = grid.cellSizeY = grid.cellSizeZ = 0.25f;
        // Grid 0 gets one cell of value 63, grid 1 two cells of value 64 + 63 = 127, so the lists
        // differ in both length and content.
        grid.visibleCellArr.assign(g + 1, (g << 6) | 63u);
        // Empty for grid 0 and a single -5 for grid 1; the negative value shows whether the sign
        // survives the 16 bits.
        grid.cellTexCoordArr.assign(g, -5);
        grid.textureImageFragmentIdx = g == 0 ? 3 : -1;
        grid.color = zvl::Color3f(0, 1, 0);
        grids->push_back(grid);
        zvlwpx::PktGridInfo info;
        info.center = zvl::Vec3f(static_cast<float>(g), 0, 0);
        info.radius = 1;
        // Taken after the grid is filled, because the packet's size depends on its lists. The 10
        // must stay equal to sizeUnit above, or the directory would describe sizes in another
        // unit.
        info.sizeInUnits = zvlwpx::pktSizeInUnits(grid.packetSize(), 10);
        directory->gridInfoArr.push_back(info);
    }
}

// The box as the packet carries it: six floats.
inline void expectSameBox(const zvl::BoundingBox& expected, const zvl::BoundingBox& actual)
{
    ASSERT_EQ(expected.isValid(), actual.isValid());
    if (!expected.isValid()) return;
    for (int a = 0; a < 3; ++a)
    {
        EXPECT_EQ(static_cast<float>(expected.min()[a]), static_cast<float>(actual.min()[a]));
        EXPECT_EQ(static_cast<float>(expected.max()[a]), static_cast<float>(actual.max()[a]));
    }
}

inline void expectSameChunk(const zvlwpx::PktChunk& expected, const zvlwpx::PktChunk& actual)
{
    EXPECT_EQ(expected.objectType, actual.objectType);
    EXPECT_EQ(expected.objectIndex, actual.objectIndex);
    EXPECT_EQ(expected.sourcePartIndex, actual.sourcePartIndex);
    // A validity mismatch ends only the box helper, and the fields below are still compared.
    // Failures are reported at lines of this header, so a SCOPED_TRACE in the test helps to find
    // the chunk.
    expectSameBox(expected.boundingBox, actual.boundingBox);
    EXPECT_EQ(expected.vertexArrFragmentIdx, actual.vertexArrFragmentIdx);
    EXPECT_EQ(expected.normalArrFragmentIdx, actual.normalArrFragmentIdx);
    EXPECT_EQ(expected.texCoordArrFragmentIdx, actual.texCoordArrFragmentIdx);
    EXPECT_EQ(expected.texCoordMapping, actual.texCoordMapping);
    EXPECT_EQ(expected.fixedNodesPerPrimitive, actual.fixedNodesPerPrimitive);
    EXPECT_EQ(expected.nodesPerPrimitiveArrFragmentIdx, actual.nodesPerPrimitiveArrFragmentIdx);
    EXPECT_EQ(expected.connectsFragmentIdx, actual.connectsFragmentIdx);
    EXPECT_EQ(expected.textureImageFragmentIdx, actual.textureImageFragmentIdx);
    EXPECT_EQ(expected.transformationFragmentIdx, actual.transformationFragmentIdx);
    EXPECT_EQ(expected.isOutlineMesh, actual.isOutlineMesh);
    EXPECT_EQ(expected.chunkIndex, actual.chunkIndex);
    EXPECT_EQ(expected.geometryIndex, actual.geometryIndex);
}

inline void expectSameFrame(const zvlwpx::PktFrame& expected, const zvlwpx::PktFrame& actual)
{
    EXPECT_EQ(expected.frameIndex, actual.frameIndex);
    // Fatal, as are the other size checks here: the loops index both lists by the expected size
    // and would read past a shorter actual one.
    ASSERT_EQ(expected.chunkArr.size(), actual.chunkArr.size());
    for (size_t c = 0; c < expected.chunkArr.size(); ++c) expectSameChunk(expected.chunkArr[c], actual.chunkArr[c]);
    ASSERT_EQ(expected.clipPlaneArr.size(), actual.clipPlaneArr.size());
    for (size_t p = 0; p < expected.clipPlaneArr.size(); ++p)
    {
        // Only the expected side is narrowed; the actual value was already read from a float.
        EXPECT_EQ(static_cast<float>(expected.clipPlaneArr[p].A()), actual.clipPlaneArr[p].A());
        EXPECT_EQ(static_cast<float>(expected.clipPlaneArr[p].B()), actual.clipPlaneArr[p].B());
        EXPECT_EQ(static_cast<float>(expected.clipPlaneArr[p].C()), actual.clipPlaneArr[p].C());
        EXPECT_EQ(static_cast<float>(expected.clipPlaneArr[p].D()), actual.clipPlaneArr[p].D());
    }
    ASSERT_EQ(expected.vectorResultArr.size(), actual.vectorResultArr.size());
    for (size_t v = 0; v < expected.vectorResultArr.size(); ++v)
    {
        const zvlwpx::PktVectorResult& e = expected.vectorResultArr[v];
        const zvlwpx::PktVectorResult& a = actual.vectorResultArr[v];
        EXPECT_EQ(e.attachedToObjectType, a.attachedToObjectType);
        EXPECT_EQ(e.attachedToObjectIndex, a.attachedToObjectIndex);
        EXPECT_EQ(e.sourcePartIndex, a.sourcePartIndex);
        EXPECT_EQ(e.pointArrFragmentIdx, a.pointArrFragmentIdx);
        EXPECT_EQ(e.vectorArrFragmentIdx, a.vectorArrFragmentIdx);
        EXPECT_EQ(e.colorArrFragmentIdx, a.colorArrFragmentIdx);
        EXPECT_EQ(e.singleColor, a.singleColor);
    }
    ASSERT_EQ(expected.particleTraceArr.size(), actual.particleTraceArr.size());
    // The packet carries the two times only when there are traces, so without any the reader
    // returns defaults and a comparison would prove nothing.
    if (!expected.particleTraceArr.empty())
    {
        EXPECT_EQ(expected.particleTraceMinTime, actual.particleTraceMinTime);
        EXPECT_EQ(expected.particleTraceMaxTime, actual.particleTraceMaxTime);
    }
    for (size_t t = 0; t < expected.particleTraceArr.size(); ++t)
    {
        const zvlwpx::PktParticleTrace& e = expected.particleTraceArr[t];
        const zvlwpx::PktParticleTrace& a = actual.particleTraceArr[t];
        EXPECT_EQ(e.groupIndex, a.groupIndex);
        EXPECT_EQ(e.positionArrFragmentIdx, a.positionArrFragmentIdx);
        EXPECT_EQ(e.timeArrFragmentIdx, a.timeArrFragmentIdx);
        EXPECT_EQ(e.textureImageFragmentIdx, a.textureImageFragmentIdx);
        EXPECT_EQ(e.texCoordArrFragmentIdx, a.texCoordArrFragmentIdx);
    }
}

// Scales and offsets are compared exactly, as they are stored as plain floats. The fill bytes are
// not part of either record; readFragment checks them while decoding.
inline void expectSameFragment(const zvlwpx::PktFragment& expected, const zvlwpx::PktFragment& actual)
{
    EXPECT_EQ(expected.fragmentIdx, actual.fragmentIdx);
    EXPECT_EQ(expected.packingType, actual.packingType);
    EXPECT_EQ(expected.scaleArr, actual.scaleArr);
    EXPECT_EQ(expected.offsetArr, actual.offsetArr);
    EXPECT_EQ(expected.imageWidth, actual.imageWidth);
    EXPECT_EQ(expected.imageHeight, actual.imageHeight);
    EXPECT_EQ(expected.arrayElementType, actual.arrayElementType);
    EXPECT_EQ(expected.dataArr, actual.dataArr);
}

inline void expectSameLowResGrid(const zvlwpx::PktLowResGrid& expected, const zvlwpx::PktLowResGrid& actual)
{
    EXPECT_EQ(expected.gridIndex, actual.gridIndex);
    EXPECT_EQ(expected.chunkIndex, actual.chunkIndex);
    EXPECT_EQ(expected.cellCountI, actual.cellCountI);
    EXPECT_EQ(expected.cellCountJ, actual.cellCountJ);
    EXPECT_EQ(expected.cellCountK, actual.cellCountK);
    EXPECT_EQ(expected.cellSizeX, actual.cellSizeX);
    EXPECT_EQ(expected.cellSizeY, actual.cellSizeY);
    EXPECT_EQ(expected.cellSizeZ, actual.cellSizeZ);
    EXPECT_EQ(expected.origin, actual.origin);
    EXPECT_EQ(expected.visibleCellArr, actual.visibleCellArr);
    EXPECT_EQ(expected.cellTexCoordArr, actual.cellTexCoordArr);
    EXPECT_EQ(expected.textureImageFragmentIdx, actual.textureImageFragmentIdx);
    // Colours travel as one byte per channel, so 0.5 cannot come back exactly. Comparing the bytes
    // accepts that rounding and still catches a real change.
    EXPECT_EQ(expected.color.rByte(), actual.color.rByte());
    EXPECT_EQ(expected.color.gByte(), actual.color.gByte());
    EXPECT_EQ(expected.color.bByte(), actual.color.bByte());
}

inline void expectSameLowResGridDirectory(const zvlwpx::PktLowResGridDirectory& expected,
                                          const zvlwpx::PktLowResGridDirectory& actual)
{
    EXPECT_EQ(expected.frameIndex, actual.frameIndex);
    EXPECT_EQ(expected.sizeUnit, actual.sizeUnit);
    // Must be fatal, because the loop below indexes both lists by the expected size.
    ASSERT_EQ(expected.gridInfoArr.size(), actual.gridInfoArr.size());
    for (size_t g = 0; g < expected.gridInfoArr.size(); ++g)
    {
        EXPECT_EQ(expected.gridInfoArr[g].center, actual.gridInfoArr[g].center);
        EXPECT_EQ(expected.gridInfoArr[g].radius, actual.gridInfoArr[g].radius);
        EXPECT_EQ(expected.gridInfoArr[g].sizeInUnits, actual.gridInfoArr[g].sizeInUnits);
    }
    EXPECT_EQ(expected.fullResChunkIndexArr, actual.fullResChunkIndexArr);
}

} // namespace wpxtest
