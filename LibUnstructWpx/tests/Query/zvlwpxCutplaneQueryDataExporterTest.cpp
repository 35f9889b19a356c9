/*
 * Exports hand-made cutting-plane query entries to a fresh folder and reads the files back with
 * ReadCutPlaneFiles. Query makes both the input and the expected records, so an expected value
 * follows from plane, frame and chunk alone. The plane number goes in as objectIndex and comes out
 * in the file name, where DataPath and IndexPath look for it. The last test covers an empty list,
 * a missing folder and a close that fails.
 */
#include "QueryFileReader.h"
#include "../Chunks/ChunkTestModel.h"

#include "Query/zvlwpxCutplaneQueryDataExporter.h"

#include "FileWriteFailureTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cfloat>
#include <filesystem>
#include <random>

namespace {

using chunktest::ChunkFrameSet;
using chunktest::ChunkModelSpec;

// The chunk number also sets the size: chunk c gets c + 1 elements. Query(1, 2, 1, false) gives
// indices 120 and 121, ids 5000 and 5001 and no values, so a record put under the wrong plane,
// frame or chunk shows up in its indices or its length.
zvlwpx::CuttingPlaneChunkQueryData Query(int plane, int frame, int chunk, bool withValues)
{
    zvlwpx::CuttingPlaneChunkQueryData query;
    query.objectIndex = plane;
    query.frameIndex = frame;
    query.chunkIndex = chunk;
    for (int s = 0; s <= chunk; ++s)
    {
        query.elementIndexArr.push_back(100 * plane + 10 * frame + s);
        query.elementIdArr.push_back(5000 + s);
        query.elementTypeArr.push_back(KRFEM_HEXAHEDRONS);
        if (withValues) query.elementScalarArr.push_back(0.5f * s);
    }
    return query;
}

std::string DataPath(const std::string& folder, int plane)
{
    return folder + "/objElementData_type1_index" + std::to_string(plane) + ".dat";
}

std::string IndexPath(const std::string& folder, int plane)
{
    return folder + "/objElementData_type1_index" + std::to_string(plane) + "_index.dat";
}

struct CutQueryModel
{
    ChunkModelSpec Spec()
    {
        ChunkModelSpec spec;
        spec.states = 3;
        return spec;
    }
    ChunkFrameSet model{"cutquery", Spec()};
    // A constructor cannot use the ASSERT macros, since they return a value-less failure from a
    // test function, so a failed Generate is only recorded and the test goes on.
    CutQueryModel() { EXPECT_TRUE(model.Generate()); }
};

TEST(CutplaneQueryDataExporter, RecordsOfEachPlaneInFrameAndChunkOrder)
{
    CutQueryModel cut;
    std::vector<zvlwpx::CuttingPlaneChunkQueryData> list;
    for (int plane : {0, 1})
        for (int frame = 0; frame < 3; ++frame)
            for (int chunk : {0, 1}) list.push_back(Query(plane, frame, chunk, plane == 0));
    // The list is built in the very order the files must have; without the shuffle an exporter
    // that merely kept the input order would pass.
    std::shuffle(list.begin(), list.end(), std::mt19937(5));
    const std::string folder = wpxtest::freshFolder("cutquery-order");
    zvlwpx::CutplaneQueryDataExporter exporter(*cut.model.frameSet, &list);
    ASSERT_TRUE(exporter.exportCuttingPlaneQueryData(zvl::String(folder)));
    for (int plane : {0, 1})
    {
        SCOPED_TRACE(plane);
        // Twelve words of four bytes: the leading 1, the frame count, three frame table entries,
        // six record offsets and the end offset.
        EXPECT_EQ(48u, wpxtest::readFileBytes(IndexPath(folder, plane)).size());
        querytest::CutPlaneFiles files;
        std::string why;
        ASSERT_TRUE(querytest::ReadCutPlaneFiles(DataPath(folder, plane), IndexPath(folder, plane), &files, &why))
                << why;
        EXPECT_EQ(3u, files.frameCount);
        // An entry is the number of the frame's first record: with two chunks per frame, frame 1
        // starts at record 2 and frame 2 at record 4.
        EXPECT_EQ((std::vector<uint32_t>{0, 2, 4}), files.frameTable);
        ASSERT_EQ(6u, files.records.size());
        for (int r = 0; r < 6; ++r)
        {
            // Turns the record number back into its place in the order: r = 5 is frame 2, chunk 1.
            const zvlwpx::CuttingPlaneChunkQueryData expected = Query(plane, r / 2, r % 2, plane == 0);
            const querytest::CutRecord& record = files.records[static_cast<size_t>(r)];
            EXPECT_EQ(std::vector<int32_t>(expected.elementIndexArr.begin(), expected.elementIndexArr.end()),
                      record.elements);
            EXPECT_EQ(std::vector<int32_t>(expected.elementIdArr.begin(), expected.elementIdArr.end()), record.ids);
            for (size_t s = 0; s < record.values.size(); ++s)
            {
                EXPECT_EQ(static_cast<uint8_t>(KRFEM_HEXAHEDRONS), record.types[s]);
                // A chunk without values stores the largest float.
                EXPECT_EQ(plane == 0 ? 0.5f * s : FLT_MAX, record.values[s]);
            }
        }
    }
}

TEST(CutplaneQueryDataExporter, FrameWithoutChunksHasNoTableEntry)
{
    CutQueryModel cut;
    std::vector<zvlwpx::CuttingPlaneChunkQueryData> list = {Query(2, 0, 0, true), Query(2, 2, 0, true),
                                                            Query(2, 2, 1, true)};
    const std::string folder = wpxtest::freshFolder("cutquery-gap");
    zvlwpx::CutplaneQueryDataExporter exporter(*cut.model.frameSet, &list);
    ASSERT_TRUE(exporter.exportCuttingPlaneQueryData(zvl::String(folder)));
    querytest::CutPlaneFiles files;
    std::string why;
    ASSERT_TRUE(querytest::ReadCutPlaneFiles(DataPath(folder, 2), IndexPath(folder, 2), &files, &why)) << why;
    EXPECT_EQ(3u, files.frameCount);
    // Record 0 belongs to frame 0, records 1 and 2 to frame 2. Only frames with records get an
    // entry, while the frame count stays at the model's 3.
    EXPECT_EQ((std::vector<uint32_t>{0, 1}), files.frameTable);
    EXPECT_EQ(3u, files.records.size());
}

TEST(CutplaneQueryDataExporter, FailuresToCreateOrWriteAFileFailTheExport)
{
    CutQueryModel cut;
    {
        std::vector<zvlwpx::CuttingPlaneChunkQueryData> empty;
        const std::string folder = wpxtest::freshFolder("cutquery-empty");
        zvlwpx::CutplaneQueryDataExporter exporter(*cut.model.frameSet, &empty);
        // Nothing to export counts as success and leaves no file at all, not even one with just
        // the leading word.
        EXPECT_TRUE(exporter.exportCuttingPlaneQueryData(zvl::String(folder)));
        EXPECT_TRUE(std::filesystem::is_empty(folder));
    }
    {
        std::vector<zvlwpx::CuttingPlaneChunkQueryData> list = {Query(0, 0, 0, true)};
        // The parent folder exists but the last part of the path does not; the export must report
        // that and not create the folder.
        const std::string folder = wpxtest::freshFolder("cutquery-missing") + "/missing";
        wpxtest::WpxErrors errors;
        zvlwpx::CutplaneQueryDataExporter exporter(*cut.model.frameSet, &list);
        EXPECT_FALSE(exporter.exportCuttingPlaneQueryData(zvl::String(folder)));
        EXPECT_EQ("Cannot create file: " + DataPath(folder, 0) + ": No such file or directory", errors.last());
    }
    {
        // A full disk that shows when the first plane's data file closes:
        // said once, with the reason, and the second plane not begun.
        std::vector<zvlwpx::CuttingPlaneChunkQueryData> list = {Query(0, 0, 0, true), Query(1, 0, 0, true)};
        const std::string folder = wpxtest::freshFolder("cutquery-full");
        wpxtest::WpxErrors errors;
        zvlwpx::CutplaneQueryDataExporter exporter(*cut.model.frameSet, &list);
        {
            qlntest::FileWriteFaultScope fault(zvl::FileWriteFaults::STEP_CLOSE, 1, ENOSPC);
            EXPECT_FALSE(exporter.exportCuttingPlaneQueryData(zvl::String(folder)));
        }
        EXPECT_EQ(std::vector<std::string>{"Error writing file: " + DataPath(folder, 0) + ": No space left on device"},
                  errors.messages());
        EXPECT_FALSE(wpxtest::fileExists(DataPath(folder, 0)));
        EXPECT_FALSE(wpxtest::fileExists(DataPath(folder, 1)));
    }
}

} // namespace
