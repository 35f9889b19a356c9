/*
 * Exports chunked parts and checks the nine files by reading them back with the QueryFileReader
 * helpers and comparing them with the chunk cache and the model's own accessors. ChunkAllFrames
 * has to run before the export, since the exporter takes its chunks from the cache; with an empty
 * cache the files hold no records. Record k of each of the four data files belongs to the same
 * chunk, and k runs on over all parts in id order without a reset. The last two tests spoil node
 * values between chunking and export, and make creating or closing a file fail.
 */
#include "QueryFileReader.h"
#include "../Chunks/ChunkTestModel.h"

#include "Chunks/zvlwpxPartChunker.h"
#include "Query/zvlwpxQueryDataExporter.h"

#include "DataModel/KRODataScalarResult.h"
#include "DisplayParts/KROPartResults.h"
#include "Foundation/KRORealArray.h"
#include "Foundation/KROZvlConvertApi.h"

#include "FileWriteFailureTable.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <limits>

namespace {

using chunktest::ChunkFrameSet;
using chunktest::ChunkModelSpec;

// Entry k here and entry k of kIndexFiles name one pair, and the records test relies on the order:
// 0 nodes, 1 elements, 2 node scalars, 3 element scalars. Reordering one array alone would split a
// data file by another file's offsets.
const char* const kDataFiles[4] = {"partNodeData.dat", "partElementData.dat", "partScalarNodeData.dat",
                                   "partScalarElementData.dat"};
const char* const kIndexFiles[4] = {"partNodeIndex.dat", "partElementIndex.dat", "partScalarNodeIndex.dat",
                                    "partScalarElementIndex.dat"};

// Chunks every part of every frame into the cache, as the export does.
void ChunkAllFrames(const ChunkFrameSet& model, zvlwpx::PartChunkCache* cache, zvlwpx::FragmentRepo* repo)
{
    for (int f = 0; f < model.frameSet->GetNumFrames(); ++f)
    {
        KRFrame* frame = model.frameSet->GetFrame(f);
        // The chunker needs a frame packet to add to, but the packet is dropped at the end of each
        // frame: the tests go on with the cache, and the repo belongs to the caller.
        zvlwpx::PktFrame packet;
        packet.frameIndex = static_cast<uint32_t>(f);
        for (int p = 0; p < frame->GetNumParts(); ++p)
        {
            zvlwpx::PartChunker chunker(frame->GetPart(p), p, 0, cache);
            EXPECT_TRUE(chunker.addChunksToFrame(&packet, repo, nullptr));
        }
    }
}

TEST(QueryDataExporter, EmptyCacheGivesFilesOfTheVersionOnly)
{
    ChunkFrameSet model("query-empty", ChunkModelSpec());
    ASSERT_TRUE(model.Generate());
    zvl::ref<zvlwpx::PartChunkCache> cache = new zvlwpx::PartChunkCache;
    const std::string folder = wpxtest::freshFolder("query-empty");
    zvlwpx::QueryDataExporter exporter(*model.frameSet, *cache);
    ASSERT_TRUE(exporter.exportQueryData(KRZvlConvertApi::toKRString(zvl::String(folder))));
    for (int k = 0; k < 4; ++k)
    {
        EXPECT_EQ(std::vector<uint32_t>{1}, querytest::ReadWords(folder + "/" + kDataFiles[k]));
        // The 4 is the end offset: the data file is just its four-byte leading word. No record
        // offset stands before it, so the index describes zero records.
        EXPECT_EQ((std::vector<uint32_t>{1, 4}), querytest::ReadWords(folder + "/" + kIndexFiles[k]));
    }
    EXPECT_EQ((std::vector<uint32_t>{1, 0, 0}), querytest::ReadWords(folder + "/geoPartChunkIndex.dat"));
}

TEST(QueryDataExporter, RecordsHoldEachChunksNodesElementsAndFrameValues)
{
    // Node values, element values, none.
    for (int fringes : {1, 2, -1})
    {
        SCOPED_TRACE(fringes);
        ChunkModelSpec spec;
        spec.states = 3;
        ChunkFrameSet model("query-records-" + std::to_string(fringes), spec, fringes);
        ASSERT_TRUE(model.Generate());
        zvl::ref<zvlwpx::PartChunkCache> cache = new zvlwpx::PartChunkCache;
        zvlwpx::FragmentRepo repo;
        ChunkAllFrames(model, cache.p(), &repo);
        const std::string folder = wpxtest::freshFolder("query-records-" + std::to_string(fringes));
        zvlwpx::QueryDataExporter exporter(*model.frameSet, *cache);
        ASSERT_TRUE(exporter.exportQueryData(KRZvlConvertApi::toKRString(zvl::String(folder))));

        querytest::IndexedQueryFile files[4];
        for (int k = 0; k < 4; ++k)
        {
            std::string why;
            ASSERT_TRUE(querytest::ReadIndexedQueryFile(folder + "/" + kDataFiles[k], folder + "/" + kIndexFiles[k],
                                                        &files[k], &why))
                    << kDataFiles[k] << ": " << why;
        }
        // Parts in id order (one geometry); chunks numbered over them.
        std::vector<KRPartID> ids;
        cache->allPartIDs(&ids);
        ASSERT_EQ(3u, ids.size());
        // After these three words come the number of each part's first chunk and, last, the total.
        // Parts of 2, 1 and 3 chunks would give 1, 1, 0, 0, 2, 3, 6.
        std::vector<uint32_t> expectedIndex = {1, 1, 0};
        size_t k = 0;
        for (const KRPartID& id : ids)
        {
            expectedIndex.push_back(static_cast<uint32_t>(k));
            const zvlwpx::PartChunkData* data = cache->findPartChunkData(id);
            // Node ids and element types are compared with frame 0, because the node and element
            // records carry no frame; only the scalar records are split by frame.
            const KRPart* part = model.Part(0, id.iID);
            ASSERT_TRUE(data && part);
            for (const zvlwpx::PartChunk& chunk : data->chunkArr)
            {
                // This is an ASSERT because k indexes the records next: a file with too few
                // records ends the test here instead of reading past the vector.
                ASSERT_LT(k, files[0].records.size());
                querytest::NodeRecord nodes;
                ASSERT_TRUE(querytest::ReadNodeRecord(files[0].records[k], &nodes));
                EXPECT_EQ(chunk.nodeIndexArr, nodes.nodes);
                for (size_t n = 0; n < nodes.nodes.size(); ++n)
                    EXPECT_EQ(part->GetNodeID(nodes.nodes[n], false), nodes.ids[n]);
                querytest::ElementRecord elements;
                ASSERT_TRUE(querytest::ReadElementRecord(files[1].records[k], &elements));
                EXPECT_EQ(chunk.elementIndexArr, elements.elements);
                EXPECT_EQ(chunk.elementFaceIndexArr, elements.faces);
                for (size_t e = 0; e < elements.elements.size(); ++e)
                {
                    // Ids differ from indices by 5000, so index 7 expects id 5007 and a file
                    // holding the index in place of the id fails.
                    EXPECT_EQ(5000 + elements.elements[e], elements.ids[e]);
                    EXPECT_EQ(part->GetDataPart()->GetElements()->GetElementType(elements.elements[e]),
                              elements.types[e]);
                }
                std::vector<querytest::FrameValues> nodeValues, elementValues;
                ASSERT_TRUE(querytest::ReadScalarRecord(files[2].records[k], &nodeValues));
                ASSERT_TRUE(querytest::ReadScalarRecord(files[3].records[k], &elementValues));
                // The 3 is spec.states. Without a result a chunk still has its record in both
                // scalar files, made of the frame count 0 alone, which is four bytes.
                ASSERT_EQ(fringes >= 0 ? 3u : 0u, nodeValues.size());
                ASSERT_EQ(nodeValues.size(), elementValues.size());
                for (size_t f = 0; f < nodeValues.size(); ++f)
                {
                    EXPECT_EQ(f, nodeValues[f].frameIndex);
                    // The chunk's index lists serve all frames, but the values do not: the same
                    // node and element numbers are looked up in the result of frame f.
                    const KRDataPartScalarResult* values =
                            model.Part(static_cast<int>(f), id.iID)->GetScalarResult()->GetDataScalarPart();
                    ASSERT_EQ(chunk.nodeIndexArr.size(), nodeValues[f].values.size());
                    for (size_t n = 0; n < chunk.nodeIndexArr.size(); ++n)
                        EXPECT_EQ(zvlwpx::pktToFloat32(values->GetNodeValue(chunk.nodeIndexArr[n], nullptr)),
                                  nodeValues[f].values[n]);
                    ASSERT_EQ(chunk.elementIndexArr.size(), elementValues[f].values.size());
                    const KRDataFEMElements* blockElements = model.Part(static_cast<int>(f), id.iID)->GetDataPart()->GetElements();
                    // Both scalar files are filled whichever kind of values the model has, so with
                    // node values this checks the averages that the result forms for the elements.
                    for (size_t e = 0; e < chunk.elementIndexArr.size(); ++e)
                        EXPECT_EQ(zvlwpx::pktToFloat32(values->GetElementValue(chunk.elementIndexArr[e], blockElements, nullptr,
                                                                             KR_INTERPOLATION_AVERAGE, nullptr)),
                                  elementValues[f].values[e]);
                }
                ++k;
            }
        }
        // k now counts the chunks of all parts. Equality rules out surplus records, which the
        // check inside the loop cannot see, and the next line makes sure the loops compared
        // something.
        EXPECT_EQ(k, files[0].records.size());
        EXPECT_GT(k, 0u);
        expectedIndex.push_back(static_cast<uint32_t>(k));
        EXPECT_EQ(expectedIndex, querytest::ReadWords(folder + "/geoPartChunkIndex.dat"));
    }
}

TEST(QueryDataExporter, UndefinedAndMissingNodeValuesAverageAsTheResultDoes)
{
    // Per frame, how its node values are spoilt after chunking: some nodes
    // undefined, some not a number, the array cut short, none (the fast
    // path with every value defined).
    enum Spoil
    {
        EVERY_THIRD_UNDEFINED,
        UPPER_HALF_NAN,
        CUT_TO_HALF,
        CUT_TO_NONE,
        UNSPOILT
    };
    // Entry f spoils frame f, so the array needs at least spec.states entries; a new case needs
    // both changed together.
    const Spoil spoils[] = {EVERY_THIRD_UNDEFINED, UPPER_HALF_NAN, CUT_TO_HALF, CUT_TO_NONE, UNSPOILT};
    ChunkModelSpec spec;
    spec.states = 5;
    ChunkFrameSet model("query-undefined", spec, 1);
    ASSERT_TRUE(model.Generate());
    zvl::ref<zvlwpx::PartChunkCache> cache = new zvlwpx::PartChunkCache;
    zvlwpx::FragmentRepo repo;
    // Chunking comes first, on whole arrays. The spoiling then changes only the results, so the
    // chunks' index lists still name nodes that lie past the end of a shortened array.
    ChunkAllFrames(model, cache.p(), &repo);
    std::vector<KRPartID> ids;
    cache->allPartIDs(&ids);
    ASSERT_EQ(3u, ids.size());
    for (int f = 0; f < spec.states; ++f)
    {
        for (const KRPartID& id : ids)
        {
            KRRealArray* values = model.Part(f, id.iID)->GetScalarResult()->GetDataScalarPart()->GetResults();
            // This also shows that the last two frames have arrays of their own: if frame 4 used
            // the array emptied for frame 3, the count here would be 0.
            ASSERT_TRUE(values && values->GetNumItems() > 0);
            const int count = values->GetNumItems();
            double* at = values->GetDataPtr();
            switch (spoils[f])
            {
            case EVERY_THIRD_UNDEFINED:
                // With 10 values this hits nodes 0, 3, 6 and 9, so undefined nodes lie scattered
                // among defined ones and an element can have both.
                for (int n = 0; n < count; n += 3) at[n] = KR_UNDEFINED_REAL;
                break;
            case UPPER_HALF_NAN:
                // The half is rounded down: of 9 values, 4 to 8 become not-a-number here, and the
                // cut in the next case keeps 0 to 3.
                for (int n = count / 2; n < count; ++n) at[n] = std::numeric_limits<double>::quiet_NaN();
                break;
            case CUT_TO_HALF:
                values->SetNumItems(count / 2);
                break;
            case CUT_TO_NONE:
                values->SetNumItems(0);
                break;
            case UNSPOILT:
                break;
            }
        }
    }
    const std::string folder = wpxtest::freshFolder("query-undefined");
    zvlwpx::QueryDataExporter exporter(*model.frameSet, *cache);
    ASSERT_TRUE(exporter.exportQueryData(KRZvlConvertApi::toKRString(zvl::String(folder))));
    querytest::IndexedQueryFile nodeFile, elementFile;
    std::string why;
    ASSERT_TRUE(querytest::ReadIndexedQueryFile(folder + "/partScalarNodeData.dat", folder + "/partScalarNodeIndex.dat",
                                                &nodeFile, &why))
            << why;
    ASSERT_TRUE(querytest::ReadIndexedQueryFile(folder + "/partScalarElementData.dat",
                                                folder + "/partScalarElementIndex.dat", &elementFile, &why))
            << why;
    size_t k = 0;
    size_t undefinedElements = 0, definedElements = 0;
    for (const KRPartID& id : ids)
    {
        for (const zvlwpx::PartChunk& chunk : cache->findPartChunkData(id)->chunkArr)
        {
            ASSERT_LT(k, nodeFile.records.size());
            std::vector<querytest::FrameValues> nodeValues, elementValues;
            ASSERT_TRUE(querytest::ReadScalarRecord(nodeFile.records[k], &nodeValues));
            ASSERT_TRUE(querytest::ReadScalarRecord(elementFile.records[k], &elementValues));
            ASSERT_EQ(static_cast<size_t>(spec.states), elementValues.size());
            ASSERT_EQ(static_cast<size_t>(spec.states), nodeValues.size());
            for (int f = 0; f < spec.states; ++f)
            {
                SCOPED_TRACE(testing::Message() << "part " << id.iID << " frame " << f);
                const KRPart* part = model.Part(f, id.iID);
                const KRDataPartScalarResult* values = part->GetScalarResult()->GetDataScalarPart();
                const KRDataFEMElements* elements = part->GetDataPart()->GetElements();
                // The length follows the chunk and not the result: even in the frame whose array
                // was cut to none, the record has one value per chunk node.
                ASSERT_EQ(chunk.nodeIndexArr.size(), nodeValues[f].values.size());
                for (size_t n = 0; n < chunk.nodeIndexArr.size(); ++n)
                {
                    const float expected = zvlwpx::pktToFloat32(values->GetNodeValue(chunk.nodeIndexArr[n], nullptr));
                    // Bit for bit: not-a-number compares unequal.
                    EXPECT_EQ(0, std::memcmp(&expected, &nodeValues[f].values[n], sizeof(float))) << n;
                }
                ASSERT_EQ(chunk.elementIndexArr.size(), elementValues[f].values.size());
                for (size_t e = 0; e < chunk.elementIndexArr.size(); ++e)
                {
                    // The expected average comes from the result itself, so the test sets no rule
                    // of its own for undefined or missing nodes; the export has to agree with
                    // whatever this call returns.
                    const double value = values->GetElementValue(chunk.elementIndexArr[e], elements, nullptr,
                                                                 KR_INTERPOLATION_AVERAGE, nullptr);
                    const float expected = zvlwpx::pktToFloat32(value);
                    EXPECT_EQ(0, std::memcmp(&expected, &elementValues[f].values[e], sizeof(float))) << e;
                    // The conditional yields one of the two counters itself and not a copy, so the
                    // increment reaches it. The value is tested as a double, before it is narrowed
                    // to float.
                    ++(KRIsUndefined(value) ? undefinedElements : definedElements);
                }
            }
            ++k;
        }
    }
    EXPECT_EQ(k, nodeFile.records.size());
    // Both kinds of element met.
    EXPECT_GT(undefinedElements, 0u);
    EXPECT_GT(definedElements, 0u);
}

TEST(QueryDataExporter, FailsWhenAFileCannotBeCreatedOrWritten)
{
    ChunkFrameSet model("query-fail", ChunkModelSpec());
    ASSERT_TRUE(model.Generate());
    zvl::ref<zvlwpx::PartChunkCache> cache = new zvlwpx::PartChunkCache;
    zvlwpx::FragmentRepo repo;
    ChunkAllFrames(model, cache.p(), &repo);
    {
        wpxtest::WpxErrors errors;
        zvlwpx::QueryDataExporter exporter(*model.frameSet, *cache);
        const std::string missing = wpxtest::freshFolder("query-fail") + "/missing";
        EXPECT_FALSE(exporter.exportQueryData(KRZvlConvertApi::toKRString(zvl::String(missing))));
        EXPECT_EQ("Cannot create file: " + missing + "/partNodeData.dat: No such file or directory", errors.last());
    }
    {
        // A full disk that shows when the node scalar file closes (the
        // sixth close: the chunk index file, then the eight streams in
        // order): said once, with the reason, and that file not written.
        const std::string folder = wpxtest::freshFolder("query-full");
        wpxtest::WpxErrors errors;
        zvlwpx::QueryDataExporter exporter(*model.frameSet, *cache);
        {
            // Close 1 is geoPartChunkIndex.dat, 2 and 3 are the node data and index, 4 and 5 the
            // element pair, and 6 is partScalarNodeData.dat. Another file closed before it would
            // shift the count and this number with it. The inner block keeps the fault to the
            // export call alone.
            qlntest::FileWriteFaultScope fault(zvl::FileWriteFaults::STEP_CLOSE, 6, ENOSPC);
            EXPECT_FALSE(exporter.exportQueryData(KRZvlConvertApi::toKRString(zvl::String(folder))));
        }
        // The whole list of messages is compared, not just the last one, so a second message about
        // the same failure or about a later stream fails the test.
        EXPECT_EQ(std::vector<std::string>{"Error writing file: " + folder +
                                           "/partScalarNodeData.dat: No space left on device"},
                  errors.messages());
        EXPECT_FALSE(wpxtest::fileExists(folder + "/partScalarNodeData.dat"));
        EXPECT_EQ(std::vector<std::string>(), qlntest::wft::leftovers(folder));
    }
}

} // namespace
