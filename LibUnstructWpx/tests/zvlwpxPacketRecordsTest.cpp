/*
 * Pins down the binary layout of the packets byte by byte: frames with their chunks, fragments,
 * the two directories and low resolution grids. encode() writes a packet into a fresh memory
 * stream, and the result is compared with a literal byte table, with packetSize(), or with the
 * packet that the wpxtest readers decode from it. Numbers are expected with their low byte first,
 * and real numbers as 32-bit floats. sampleChunk(), fullFrame() and sampleGrid() supply packets
 * with chosen values, and fullFrame() reuses sampleChunk(). The remaining tests cover limits: too
 * many planes, unknown element types, unaligned or null streams, and values outside their range.
 */
#include "WpxTestSupport.h"

#include "zvlwpxByteArrayOutputStream.h"
#include "zvlwpxPktChunk.h"
#include "zvlwpxPktFragment.h"
#include "zvlwpxPktFragmentDirectory.h"
#include "zvlwpxPktFrame.h"
#include "zvlwpxPktLowResGrid.h"
#include "zvlwpxPktLowResGridDirectory.h"

#include "AssertTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

typedef std::vector<uint8_t> Bytes;

// Works for any packet type with a writeToStream() that takes this stream. The stream is new on
// each call, so writing starts at byte count 0, which satisfies the four-byte alignment that a
// fragment insists on.
template <typename PacketT>
Bytes encode(const PacketT& packet)
{
    zvlwpx::ByteArrayOutputStream stream;
    packet.writeToStream(&stream);
    return stream.byteArray();
}

// The values are chosen so that the byte table shows where each one lands; 0x0102, for instance,
// must appear as 02 01. The texture coordinate, node count, transformation and geometry indices
// keep their unset defaults. The name and partIndex 9 are set although they have no place in the
// 72 bytes, so writing either one would break the comparison.
zvlwpx::PktChunk sampleChunk()
{
    zvlwpx::PktChunk chunk;
    chunk.objectType = zvlwpx::PktObjectType::ISOSURFACE;
    chunk.objectIndex = 1;
    chunk.sourcePartIndex = -1;
    chunk.boundingBox = zvl::BoundingBox(zvl::Vec3d(0.5, -1, 0), zvl::Vec3d(1, 2, 0.5));
    chunk.vertexArrFragmentIdx = 0;
    chunk.normalArrFragmentIdx = 1;
    chunk.texCoordMapping = zvlwpx::PktTextureCoordinateMapping::PER_ELEMENT;
    chunk.fixedNodesPerPrimitive = 3;
    chunk.connectsFragmentIdx = 2;
    chunk.textureImageFragmentIdx = 5;
    chunk.isOutlineMesh = 1;
    chunk.chunkIndex = 0x0102;
    chunk.name = zvl::String("not written");
    chunk.partIndex = 9;
    return chunk;
}

TEST(PktChunk, StartsWithEveryIndexUnsetAndTheChunkIndicesAllOnes)
{
    const zvlwpx::PktChunk chunk;
    EXPECT_EQ(zvlwpx::PktObjectType::PART, chunk.objectType);
    // Unset has to be -1 because 0 is a valid index: sampleChunk() refers to fragment 0 for its
    // vertices. The two 16-bit indices below use 0xFFFF for the same purpose.
    for (int32_t index : {chunk.objectIndex, chunk.sourcePartIndex, chunk.vertexArrFragmentIdx,
                          chunk.normalArrFragmentIdx, chunk.texCoordArrFragmentIdx,
                          chunk.nodesPerPrimitiveArrFragmentIdx, chunk.connectsFragmentIdx,
                          chunk.textureImageFragmentIdx, chunk.transformationFragmentIdx, chunk.fixedNodesPerPrimitive,
                          chunk.partIndex})
        EXPECT_EQ(-1, index);
    EXPECT_EQ(zvlwpx::PktTextureCoordinateMapping::NONE, chunk.texCoordMapping);
    EXPECT_EQ(0, chunk.isOutlineMesh);
    EXPECT_EQ(0xFFFF, chunk.chunkIndex);
    EXPECT_EQ(0xFFFF, chunk.geometryIndex);
    EXPECT_FALSE(chunk.boundingBox.isValid());
}

TEST(PktChunk, WritesItsSeventyTwoBytes)
{
    // The box is held in doubles but written as six floats, minimum corner first. For example, -1
    // is 0xBF800000 and appears as 00 00 80 BF.
    const Bytes expected = {
        0x02,                                            // isosurface
        0x01, 0x00, 0x00, 0x00,                          // object index 1
        0xFF, 0xFF, 0xFF, 0xFF,                          // source part -1
        0x00, 0x00, 0x00, 0x3F, 0x00, 0x00, 0x80, 0xBF,  // min 0.5, -1,
        0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x80, 0x3F,  //     0; max 1,
        0x00, 0x00, 0x00, 0x40, 0x00, 0x00, 0x00, 0x3F,  //     2, 0.5
        0x00, 0x00, 0x00, 0x00,                          // vertices 0
        0x01, 0x00, 0x00, 0x00,                          // normals 1
        0xFF, 0xFF, 0xFF, 0xFF,                          // no texture coordinates
        0x02,                                            // per element
        0x03, 0x00, 0x00, 0x00,                          // triangles
        0xFF, 0xFF, 0xFF, 0xFF,                          // no node counts
        0x02, 0x00, 0x00, 0x00,                          // connectivity 2
        0x05, 0x00, 0x00, 0x00,                          // texture image 5
        0xFF, 0xFF, 0xFF, 0xFF,                          // no transformation
        0x01,                                            // outline mesh
        0x02, 0x01,                                      // chunk index 0x0102
        0xFF, 0xFF,                                      // geometry index unset
        0x00,
    };
    // Checks the table itself first, so that a miscounted row is reported as such and not as an
    // encoding error.
    ASSERT_EQ(72u, expected.size());
    EXPECT_EQ(expected, encode(sampleChunk()));
    EXPECT_EQ(72u, zvlwpx::PktChunk::packetSize());
}

// An empty box has no corners; it goes out as +infinity minimum and
// -infinity maximum, which a reader sees as an empty box again.
TEST(PktChunk, WritesAnEmptyBoxAsInfiniteCorners)
{
    const Bytes bytes = encode(zvlwpx::PktChunk());
    // The box starts after one type byte and two four-byte indices, 1 + 4 + 4 = 9, and takes six
    // floats, 24 bytes.
    wpxtest::Cursor in(bytes.data() + 9, 24);
    for (int a = 0; a < 3; ++a) EXPECT_EQ(std::numeric_limits<float>::infinity(), in.f32());
    for (int a = 0; a < 3; ++a) EXPECT_EQ(-std::numeric_limits<float>::infinity(), in.f32());
}

TEST(PktFrame, EmptyFrameIsSeventeenBytesWithoutTimeRange)
{
    zvlwpx::PktFrame frame;
    frame.frameIndex = 3;
    // The 17 bytes are the packet type (2), the frame index (4), and the counts of chunks (4),
    // planes (1), vector results (4) and traces (2). The time range is left out when there are no
    // traces.
    const Bytes expected = {0x01, 0x00, 0x03, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
                            0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};
    EXPECT_EQ(expected, encode(frame));
    EXPECT_EQ(17u, frame.packetSize());
}

// Holds at least one record of each kind, so that every section of the packet is filled. The
// fragment indices 10 to 14 all differ, which makes a swapped pair visible. The second chunk is
// left at its defaults and carries the empty box through the round trip. The real numbers used
// here are exact as floats, so comparing them after reading is sound.
zvlwpx::PktFrame fullFrame()
{
    zvlwpx::PktFrame frame;
    frame.frameIndex = 7;
    frame.chunkArr.push_back(sampleChunk());
    frame.chunkArr.push_back(zvlwpx::PktChunk());
    frame.clipPlaneArr.emplace_back(0.0, 0.0, 1.0, -2.5);
    zvlwpx::PktVectorResult vectors;
    vectors.attachedToObjectType = zvlwpx::PktObjectType::CUTTING_PLANE;
    vectors.attachedToObjectIndex = 2;
    vectors.sourcePartIndex = 4;
    vectors.pointArrFragmentIdx = 10;
    vectors.vectorArrFragmentIdx = 11;
    vectors.singleColor = zvl::Color3ub(1, 2, 3);
    frame.vectorResultArr.push_back(vectors);
    zvlwpx::PktParticleTrace trace;
    trace.groupIndex = 3;
    trace.positionArrFragmentIdx = 12;
    trace.timeArrFragmentIdx = 13;
    trace.texCoordArrFragmentIdx = 14;
    frame.particleTraceArr.push_back(trace);
    frame.particleTraceMinTime = 0.25f;
    frame.particleTraceMaxTime = 4.0f;
    return frame;
}

TEST(PktFrame, RecordsComeBackEqualFromTheirBytes)
{
    const zvlwpx::PktFrame frame = fullFrame();
    const Bytes bytes = encode(frame);
    // On top of the 17 bytes come two chunks of 72, one plane of four floats (16), one vector
    // result (24), the time range (8) that is written once traces exist, and one trace (18), 227
    // in total.
    EXPECT_EQ(17u + 2 * 72 + 16 + 24 + 8 + 18, bytes.size());
    EXPECT_EQ(frame.packetSize(), bytes.size());
    zvlwpx::PktFrame back;
    std::string why;
    // Decoding has to succeed before the frames are compared; otherwise the comparison would run
    // on a partly filled frame.
    ASSERT_TRUE(wpxtest::decodeExactly(bytes, &wpxtest::readFrame, &back, &why)) << why;
    wpxtest::expectSameFrame(frame, back);

    // The vector result is 24 bytes ending in its colour; the trace 18.
    const size_t vectorsAt = 10 + 2 * 72 + 1 + 16 + 4;
    EXPECT_EQ(Bytes({0x01, 0x02, 0x00, 0x00, 0x00}), Bytes(bytes.begin() + vectorsAt, bytes.begin() + vectorsAt + 5));
    EXPECT_EQ(Bytes({1, 2, 3}), Bytes(bytes.begin() + vectorsAt + 21, bytes.begin() + vectorsAt + 24));
    const size_t tracesAt = vectorsAt + 24;
    // The trace section opens with a 16-bit count of 1, followed by the times 0.25 and 4 as
    // floats. The first trace record starts only after these 10 bytes, with its group index 3.
    EXPECT_EQ(Bytes({0x01, 0x00, 0x00, 0x00, 0x80, 0x3E, 0x00, 0x00, 0x80, 0x40, 0x03, 0x00}),
              Bytes(bytes.begin() + tracesAt, bytes.begin() + tracesAt + 12));
    EXPECT_EQ(bytes.size(), tracesAt + 10 + 18);
}

// A frame carries at most 255 planes (one count byte): more are reported
// and cut, so the packet stays readable and as long as packetSize() says.
TEST(PktFrame, CutsClippingPlanesBeyondTheCountByte)
{
    // 255 is the last count that fits and 256 the first that does not. In one byte 256 would turn
    // into 0, and a reader would take the plane data for the next section.
    for (size_t planes : {255u, 256u})
    {
        zvlwpx::PktFrame frame;
        frame.clipPlaneArr.assign(planes, zvl::Plane(1, 0, 0, static_cast<double>(planes)));
        asserttest::ContinueOnAssert goOn;
        const Bytes bytes = encode(frame);
        EXPECT_EQ(planes > 255 ? 1u : 0u, goOn.countOf("clipPlaneArr.size() <= MAX_CLIP_PLANES")) << planes;
        // Both turns give 17 + 16 * 255 = 4097 bytes. packetSize() has to apply the same cut as
        // the writer, or sizes computed from it would be 16 bytes too long for 256 planes.
        EXPECT_EQ(17u + 16 * 255, bytes.size()) << planes;
        EXPECT_EQ(frame.packetSize(), bytes.size()) << planes;
        zvlwpx::PktFrame back;
        std::string why;
        EXPECT_TRUE(wpxtest::decodeExactly(bytes, &wpxtest::readFrame, &back, &why)) << why;
        EXPECT_EQ(255u, back.clipPlaneArr.size());
    }
}

TEST(PktFragment, PadsItsDataWithZerosToAMultipleOfFour)
{
    zvlwpx::PktFragment fragment;
    fragment.fragmentIdx = 5;
    fragment.dataArr = {0xAA, 0xBB, 0xCC};
    // Without scales and offsets, 20 bytes precede the data, and each scale or offset adds four.
    // The data therefore starts on a multiple of four, and padding its end is enough to keep the
    // whole packet aligned. The element count stays 3, so a reader can tell the padding byte from
    // data.
    const Bytes expected = {0x02, 0x00,              // fragment
                            0x05, 0x00, 0x00, 0x00,  // index 5
                            0x00,                    // no packing
                            0x00, 0x00,              // no scales, no offsets
                            0x00, 0x00, 0x00, 0x00,  // no image
                            0x03, 0x00, 0x00, 0x00,  // three elements
                            0x03, 0x00, 0x00,        // bytes
                            0xAA, 0xBB, 0xCC, 0x00};
    EXPECT_EQ(expected, encode(fragment));
    EXPECT_EQ(24u, fragment.packetSize());

    // The fourth byte takes the place of the padding, so the size remains 24. Data whose length is
    // already a multiple of four gets no extra bytes.
    fragment.dataArr.push_back(0xDD);
    EXPECT_EQ(24u, encode(fragment).size());
    EXPECT_EQ(0xDD, encode(fragment).back());
}

TEST(PktFragment, WritesScalesAndOffsetsCountedByAByteEach)
{
    zvlwpx::PktFragment fragment;
    fragment.fragmentIdx = 1;
    fragment.packingType = zvlwpx::PktPackingType::FLOAT_AS_USHORT;
    fragment.scaleArr = {2.0f};
    fragment.offsetArr = {-1.0f};
    fragment.imageWidth = 0x0203;
    fragment.imageHeight = 4;
    fragment.arrayElementType = zvlwpx::PktArrayElementType::UINT16;
    // The count written is in elements, not bytes: four bytes of UINT16 give 2.
    fragment.dataArr = {0x01, 0x00, 0x02, 0x00};
    const Bytes expected = {0x02, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01,  // type, index, packing
                            0x01, 0x00, 0x00, 0x00, 0x40,              // one scale 2
                            0x01, 0x00, 0x00, 0x80, 0xBF,              // one offset -1
                            0x03, 0x02, 0x04, 0x00,                    // image size
                            0x02, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00,  // two 16-bit elements
                            0x01, 0x00, 0x02, 0x00};
    EXPECT_EQ(expected, encode(fragment));
    zvlwpx::PktFragment back;
    std::string why;
    // Decodes the literal table and not the encoder's output, so that the reader and the writer
    // are each held to the same bytes.
    ASSERT_TRUE(wpxtest::decodeExactly(expected, &wpxtest::readFragment, &back, &why)) << why;
    wpxtest::expectSameFragment(fragment, back);
}

TEST(PktFragment, RefusesAnElementTypeOfNoSize)
{
    zvlwpx::PktFragment fragment;
    // The value 9 has no element size, so no element count can be worked out from the data length.
    // The writer is expected to assert on this and, when told to go on, to write a count of 0
    // while its length still agrees with packetSize().
    fragment.arrayElementType = static_cast<zvlwpx::PktArrayElementType>(9);
    fragment.dataArr = {1, 2};
    asserttest::expectAssertRefused([&] { encode(fragment); }, "arrayElementSize > 0", nullptr,
                                    asserttest::MessagePlace::Anywhere);
    // Declared only after the refusal check, which needs the assertion to take its normal course.
    asserttest::ContinueOnAssert goOn;
    const Bytes bytes = encode(fragment);
    EXPECT_EQ(fragment.packetSize(), bytes.size());
    EXPECT_EQ(Bytes({0, 0, 0, 0}), Bytes(bytes.begin() + 13, bytes.begin() + 17));   // element count 0
}

// The stream's own count must be 4-aligned where a fragment starts.
TEST(PktFragment, RefusesAStreamPositionThatIsNotFourAligned)
{
    zvlwpx::ByteArrayOutputStream stream;
    // One byte moves the count to 1, which is not a multiple of four.
    stream.writeUint8(0);
    asserttest::expectAssertRefused([&] { zvlwpx::PktFragment().writeToStream(&stream); },
                                    "stream->numBytesWritten() % 4 == 0", nullptr, asserttest::MessagePlace::Anywhere);
}

TEST(PktFragmentDirectory, WritesItsUnitAndSixteenBitSizes)
{
    zvlwpx::PktFragmentDirectory directory;
    directory.sizeUnit = 10;
    directory.fragmentSizeArr = {1, 0xFFFF};
    // Type (2), unit (4) and number of sizes (4) come first, then two bytes per size, 14 in all.
    // The size 0xFFFF goes through unchanged.
    const Bytes expected = {0x01, 0x00, 0x0A, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x01, 0x00, 0xFF, 0xFF};
    EXPECT_EQ(expected, encode(directory));
    EXPECT_EQ(14u, directory.packetSize());
}

TEST(PktSizeInUnits, DividesAndSaturatesAtTheLargestSixteenBitValue)
{
    struct Case
    {
        uint64_t bytes;
        uint16_t units;
    };
    // The division drops the remainder, so 9 bytes in units of 10 give 0 and 19 give 1. 655350 is
    // the first size to reach 65535, and larger ones stay there. Without that limit, 655360 bytes
    // would be 65536 units and wrap to 0 in 16 bits.
    const Case cases[] = {{0, 0}, {9, 0}, {19, 1}, {655349, 65534}, {655350, 65535}, {1ull << 40, 65535}};
    for (const Case& c : cases) EXPECT_EQ(c.units, zvlwpx::pktSizeInUnits(c.bytes, 10)) << c.bytes;
}

TEST(PktLowResGridDirectory, WritesGridInfosAndFullResolutionChunks)
{
    zvlwpx::PktLowResGridDirectory directory;
    directory.sizeUnit = 10;
    zvlwpx::PktGridInfo info;
    info.center = zvl::Vec3f(1, 2, 0.5f);
    info.radius = 2;
    info.sizeInUnits = 3;
    directory.gridInfoArr.push_back(info);
    directory.fullResChunkIndexArr = {4};
    // A grid entry takes 18 bytes: three floats for the centre, one for the radius and a 16-bit
    // size. The list of chunk indices has its own count, independent of the number of grids.
    const Bytes expected = {0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x0A, 0x00, 0x00, 0x00,  // type, frame 0, unit 10
                            0x01, 0x00, 0x00, 0x00,                                      // one grid
                            0x00, 0x00, 0x80, 0x3F, 0x00, 0x00, 0x00, 0x40, 0x00, 0x00, 0x00, 0x3F,
                            0x00, 0x00, 0x00, 0x40, 0x03, 0x00,                          // radius 2, 3 units
                            0x01, 0x00, 0x00, 0x00, 0x04, 0x00, 0x00, 0x00};             // chunk 4
    EXPECT_EQ(expected, encode(directory));
    EXPECT_EQ(40u, directory.packetSize());
}

zvlwpx::PktLowResGrid sampleGrid()
{
    zvlwpx::PktLowResGrid grid;
    grid.gridIndex = 1;
    grid.chunkIndex = 2;
    grid.cellCountI = 1;
    grid.cellCountJ = 2;
    grid.cellCountK = 3;
    grid.cellSizeX = grid.cellSizeY = grid.cellSizeZ = 0.5f;
    grid.origin = zvl::Vec3f(-1, 0, 0);
    // A cell entry keeps the cell index above the six low bits, which hold the faces. Here 5 * 64
    // + 3 = 323, or 0x143, is written as 43 01 00 00.
    grid.visibleCellArr = {(5u << 6) | 3u};
    grid.cellTexCoordArr = {-2};
    grid.textureImageFragmentIdx = 7;
    grid.color = zvl::Color3f(1, 0, 0.5f);
    grid.opacity = 0.5f;
    return grid;
}

TEST(PktLowResGrid, WritesCountedCellsCoordinatesColourAndOpacity)
{
    // The same 0.5 is expected as 0x80 in the colour but as 0x7F in the opacity: 0.5 * 255 is
    // 127.5, which ends as 128 in one and 127 in the other. Using one conversion for both would
    // change the written bytes.
    const Bytes expected = {0x01, 0x00, 0x01, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00,  // type, grid 1, chunk 2
                            0x01, 0x00, 0x02, 0x00, 0x03, 0x00,                          // 1 x 2 x 3 cells
                            0x00, 0x00, 0x00, 0x3F, 0x00, 0x00, 0x00, 0x3F, 0x00, 0x00, 0x00, 0x3F,
                            0x00, 0x00, 0x80, 0xBF, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
                            0x01, 0x00, 0x00, 0x00, 0x43, 0x01, 0x00, 0x00,              // cell 5, faces 3
                            0x01, 0x00, 0x00, 0x00, 0xFE, 0xFF,                          // coordinate -2
                            0x07, 0x00, 0x00, 0x00,                                      // texture 7
                            0xFF, 0x00, 0x80, 0x7F};                                     // colour, opacity 0.5
    const zvlwpx::PktLowResGrid grid = sampleGrid();
    EXPECT_EQ(expected, encode(grid));
    EXPECT_EQ(62u, grid.packetSize());
    zvlwpx::PktLowResGrid back;
    std::string why;
    ASSERT_TRUE(wpxtest::decodeExactly(expected, &wpxtest::readLowResGrid, &back, &why)) << why;
    wpxtest::expectSameLowResGrid(grid, back);
}

TEST(PktLowResGrid, OpacityAndColourEndsAreExact)
{
    struct Case
    {
        float component;
        float opacity;
        uint8_t colourByte;
        uint8_t opacityByte;
    };
    // Values beyond 0 to 1 have to be limited before they become bytes, since 1.5 * 255 would not
    // fit into one.
    const Case cases[] = {{0.0f, 0.0f, 0, 0}, {1.0f, 1.0f, 255, 255}, {1.5f, 2.0f, 255, 255}, {-1.0f, -1.0f, 0, 0}};
    for (const Case& c : cases)
    {
        zvlwpx::PktLowResGrid grid;
        grid.color = zvl::Color3f(c.component, c.component, c.component);
        grid.opacity = c.opacity;
        const Bytes bytes = encode(grid);
        // A grid without cells is the 62 bytes of the sample less one cell (4) and one coordinate
        // (2). The size must hold before the last four bytes are picked out by iterator.
        ASSERT_EQ(56u, bytes.size());
        EXPECT_EQ(Bytes({c.colourByte, c.colourByte, c.colourByte, c.opacityByte}),
                  Bytes(bytes.end() - 4, bytes.end()))
            << c.component;
    }
}

TEST(PktLowResGrid, PacksCellFringeCoordinatesBySide)
{
    struct Case
    {
        zvl::Vec2f texCoord;
        int16_t packed;
    };
    // The sign tells the side: v up to 0.5 gives a positive value, v above it a negative one. The
    // fraction is cut off, so 0.25 * 32767 = 8191.75 becomes 8191. A u of 2 is limited to 1 first,
    // and NaN gives 0.
    const Case cases[] = {
        {zvl::Vec2f(0.25f, 0.2f), 8191},     // lower half: u * 32767
        {zvl::Vec2f(1.0f, 0.5f), 32767},     // 0.5 is still the lower half
        {zvl::Vec2f(0.5f, 0.9f), -16384},    // upper half: u * -32768
        {zvl::Vec2f(1.0f, 0.9f), -32768},
        {zvl::Vec2f(2.0f, 0.9f), -32768},    // beyond the range: its end
        {zvl::Vec2f(NAN, 0.2f), 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.packed, zvlwpx::PktLowResGrid::toCellTexCoord(c.texCoord)) << c.texCoord.x();
}

// packetSize() counts what writeToStream() writes, for every packet kind
// and record counts from none upwards.
TEST(PacketRecords, PacketSizeIsTheWrittenLength)
{
    // Zero covers the packets without optional sections, such as a frame that omits its time
    // range. One and three show that the size grows with each record.
    for (size_t n : {0u, 1u, 3u})
    {
        zvlwpx::PktFrame frame;
        frame.chunkArr.resize(n);
        frame.clipPlaneArr.assign(n, zvl::Plane(0, 1, 0, 0));
        frame.vectorResultArr.resize(n);
        frame.particleTraceArr.resize(n);
        EXPECT_EQ(frame.packetSize(), encode(frame).size()) << n;

        zvlwpx::PktFragment fragment;
        fragment.scaleArr.assign(n, 1.0f);
        fragment.offsetArr.assign(n, 2.0f);
        // Lengths of 0, 5 and 15 bytes need 0, 3 and 1 bytes of padding, so packetSize() has to
        // round up and not merely add the data length.
        fragment.dataArr.assign(n * 5, 1);
        EXPECT_EQ(fragment.packetSize(), encode(fragment).size()) << n;
        EXPECT_EQ(0u, fragment.packetSize() % 4) << n;

        zvlwpx::PktFragmentDirectory directory;
        directory.fragmentSizeArr.assign(n, 1);
        EXPECT_EQ(directory.packetSize(), encode(directory).size()) << n;

        zvlwpx::PktLowResGridDirectory gridDirectory;
        gridDirectory.gridInfoArr.resize(n);
        // One index more than there are grids, so that using one count for both lists would give a
        // wrong size.
        gridDirectory.fullResChunkIndexArr.assign(n + 1, 2);
        EXPECT_EQ(gridDirectory.packetSize(), encode(gridDirectory).size()) << n;

        zvlwpx::PktLowResGrid grid;
        grid.visibleCellArr.assign(n, 1);
        grid.cellTexCoordArr.assign(n, 1);
        EXPECT_EQ(grid.packetSize(), encode(grid).size()) << n;
    }
}

TEST(PacketRecords, RefuseAStreamThatCannotBeWritten)
{
    // The condition tests the pointer before it asks whether the stream is writable, so a null
    // stream ends in the assertion and is not dereferenced there.
    asserttest::expectAssertRefused([] { zvlwpx::PktFrame().writeToStream(nullptr); },
                                    "stream && stream->isWritable()", nullptr, asserttest::MessagePlace::Anywhere);
    asserttest::expectAssertRefused([] { zvlwpx::PktFragment().writeToStream(nullptr); },
                                    "stream && stream->isWritable()", nullptr, asserttest::MessagePlace::Anywhere);
}

} // namespace
