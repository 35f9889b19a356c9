/*
 * Drives whole exports through VizDataExtractor and checks what reaches the writer: packet order,
 * fragment reuse between frames, mirror copies, vector glyphs, count limits and error messages.
 * RecordingWriter takes the place of a real output, logs the calls and can be told to fail at one
 * kind of call. ExportModel builds a generated model with three states and hands out extractors on
 * its frame set. Tests that look into fragments keep the extractor, because recorded frames name
 * fragments by index and the data is reached through the extractor's repository. One test goes on
 * to real folders on disk.
 */
#include "../Chunks/ChunkDecoding.h"
#include "../Chunks/ChunkTestModel.h"
#include "../WpxPacketReader.h"
#include "../WpxTestSupport.h"

#include "Driver/zvlwpxVizDataExtractor.h"
#include "zvlwpxByteArrayOutputStream.h"
#include "zvlwpxPacketWriter.h"

#include "AssertTestSupport.h"

#include "DataModel/KROCutPlaneParameters.h"
#include "DataModel/KROIsoSurfaceParameters.h"
#include "DisplayModel/KROMirrorHandler.h"
#include "Features/KROCutPlaneAttributes.h"
#include "Features/KROCutPlaneManager.h"
#include "Features/KROIsoSurfaceAttributes.h"
#include "Features/KROIsoSurfaceManager.h"

#include "zvlClipPlaneSet.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

using wpxtest::Bytes;

// Goes through the packet's own writeToStream, so the result is the encoded form and does not
// depend on the packet staying alive.
Bytes Encoded(const zvlwpx::PktFrame& frame)
{
    zvlwpx::ByteArrayOutputStream out;
    frame.writeToStream(&out);
    return out.byteArray();
}

Bytes Encoded(const zvlwpx::PktFragment& fragment)
{
    zvlwpx::ByteArrayOutputStream out;
    fragment.writeToStream(&out);
    return out.byteArray();
}

// Keeps what the driver hands a writer, in order, as encoded packets.
class RecordingWriter : public zvlwpx::PacketWriter
{
public:
    // index is the frame or fragment index for 'f' and 'g', and -1 for the other kinds.
    struct Call
    {
        char kind;   // 'i'nit, 'l'ow-res, 'f'rame, 'g' fragment, 'd'irectory, 'm'odel info, 'z' finalize
        int index;
    };
    bool initializeOutputs() override { return record('i', -1); }
    bool finializeOutputs() override { return record('z', -1); }
    // Sums the packet sizes of frames, fragments, the fragment directory and the low-resolution
    // grids with their directory. The model info text adds nothing.
    uint64_t numBytesWritten() const override { return m_bytes; }
    bool writeFrame(const zvlwpx::PktFrame& frame) override
    {
        // The frame is kept before record decides the result, so a frame refused through failAt is
        // still found in frames. An empty list therefore means that writeFrame was not called at
        // all.
        frames.push_back(frame);
        frameBytes.push_back(Encoded(frame));
        m_bytes += frame.packetSize();
        return record('f', static_cast<int>(frame.frameIndex));
    }
    bool writeFragment(const zvlwpx::PktFragment& fragment) override
    {
        // The map is keyed by fragment index, so a second write would replace the first here.
        // Repeats have to be looked for in calls.
        fragmentBytes[static_cast<int>(fragment.fragmentIdx)] = Encoded(fragment);
        m_bytes += fragment.packetSize();
        return record('g', static_cast<int>(fragment.fragmentIdx));
    }
    bool writeModelInfo(const zvl::String& text) override
    {
        modelInfo = text.toStdString();
        return record('m', -1);
    }
    bool writeFragmentDirectory(const zvlwpx::PktFragmentDirectory& fragmentDirectory) override
    {
        directory = fragmentDirectory;
        m_bytes += fragmentDirectory.packetSize();
        return record('d', -1);
    }
    bool writeLowResGridsAndDirectory(const zvlwpx::PktLowResGridDirectory& gridDirectory,
                                      const std::vector<zvlwpx::PktLowResGrid>& grids) override
    {
        lowResGrids = grids;
        m_bytes += gridDirectory.packetSize();
        for (const auto& grid : grids) m_bytes += grid.packetSize();
        return record('l', -1);
    }

    std::vector<Call> calls;
    std::vector<zvlwpx::PktFrame> frames;
    std::vector<Bytes> frameBytes;
    std::map<int, Bytes> fragmentBytes;
    std::string modelInfo;
    zvlwpx::PktFragmentDirectory directory;
    std::vector<zvlwpx::PktLowResGrid> lowResGrids;
    // The call kind that answers false, if any.
    char failAt = 0;

private:
    // Logs first and answers afterwards, so a failing call is the last entry if the driver stops
    // at it. failAt is 0 by default, which matches no kind, and then each call succeeds.
    bool record(char kind, int index)
    {
        calls.push_back({kind, index});
        return kind != failAt;
    }
    uint64_t m_bytes = 0;
};

// Every fragment index a frame packet names.
std::set<int> ReferencedFragments(const zvlwpx::PktFrame& frame)
{
    // Negative indices mark unused slots and are skipped. A fragment shared by several chunks,
    // such as a common transformation, appears once in the set.
    std::set<int> indices;
    for (const zvlwpx::PktChunk& c : frame.chunkArr)
        for (int i : {c.vertexArrFragmentIdx, c.normalArrFragmentIdx, c.texCoordArrFragmentIdx,
                      c.nodesPerPrimitiveArrFragmentIdx, c.connectsFragmentIdx, c.textureImageFragmentIdx,
                      c.transformationFragmentIdx})
            if (i >= 0) indices.insert(i);
    for (const zvlwpx::PktVectorResult& v : frame.vectorResultArr)
        for (int i : {v.pointArrFragmentIdx, v.vectorArrFragmentIdx, v.colorArrFragmentIdx})
            if (i >= 0) indices.insert(i);
    for (const zvlwpx::PktParticleTrace& t : frame.particleTraceArr)
        for (int i : {t.positionArrFragmentIdx, t.timeArrFragmentIdx, t.textureImageFragmentIdx, t.texCoordArrFragmentIdx})
            if (i >= 0) indices.insert(i);
    return indices;
}

// Leaves out texture coordinates, texture images and transformations, so result values that change
// from frame to frame do not disturb a comparison of the mesh itself.
std::set<int> GeometryFragments(const zvlwpx::PktFrame& frame)
{
    std::set<int> indices;
    for (const zvlwpx::PktChunk& c : frame.chunkArr)
        for (int i : {c.vertexArrFragmentIdx, c.normalArrFragmentIdx, c.nodesPerPrimitiveArrFragmentIdx,
                      c.connectsFragmentIdx})
            if (i >= 0) indices.insert(i);
    return indices;
}

// Has three states and gives three frames, generated at the end of the constructor. features adds
// one cut plane and one isosurface; displacements is passed on to the chunk model. A test that
// changes the frame set afterwards has to call Generate again before it exports.
struct ExportModel
{
    chunktest::ChunkFrameSet model;
    ExportModel(const std::string& name, bool features, bool displacements = false)
        : model(name, Spec(), 1, displacements)
    {
        if (features)
        {
            KRCutPlaneManager* planes = model.frameSet->GetCutPlaneManager();
            const int plane = planes->Add(-1, false);
            // The plane stands at x = 1.5 with its normal along x and is mapped with scalar result
            // 1.
            planes->GetParameters(plane)->SetPos(KRVector(1.5, 0, 0));
            planes->GetParameters(plane)->SetNormal(KRVector(1, 0, 0));
            planes->GetParameters(plane)->SetMapScalarID(KRResultID(1, -1));
            planes->GetAttributes(plane)->SetVisible(true);
            planes->GetAttributes(plane)->SetShowSurface(true);
            KRIsoSurfaceManager* surfaces = model.frameSet->GetIsoSurfaceManager();
            const int surface = surfaces->Add(-1, false);
            surfaces->GetParameters(surface)->SetIsoScalarValue(1.2);
            surfaces->GetAttributes(surface)->SetVisible(true);
        }
        // Comes after the features are added, so that the generated frames contain them.
        EXPECT_TRUE(model.Generate());
    }
    // Static, because the constructor calls it while model is still being initialised.
    static chunktest::ChunkModelSpec Spec()
    {
        chunktest::ChunkModelSpec spec;
        spec.states = 3;
        return spec;
    }
    // Each call makes a new extractor. A test that needs the fragment repository after the export
    // must keep the extractor that ran it.
    zvl::ref<zvlwpx::VizDataExtractor> extractor() const { return new zvlwpx::VizDataExtractor(model.frameSet.p()); }
};

TEST(VizDataExtractor, WritesEachFrameBeforeTheFragmentsItIsFirstToUse)
{
    ExportModel exported("extract-order", true);
    RecordingWriter writer;
    zvl::ref<zvlwpx::VizDataExtractor> extractor = exported.extractor();
    ASSERT_TRUE(extractor->generateAndWriteModelData(false, true, &writer));

    // Opening, low-resolution grids, frames with their fragments, closing.
    ASSERT_GE(writer.calls.size(), 7u);
    EXPECT_EQ('i', writer.calls.front().kind);
    EXPECT_EQ('l', writer.calls[1].kind);
    EXPECT_EQ('z', writer.calls.back().kind);
    EXPECT_EQ('m', writer.calls[writer.calls.size() - 2].kind);
    EXPECT_EQ('d', writer.calls[writer.calls.size() - 3].kind);
    ASSERT_EQ(3u, writer.frames.size());

    const int fragmentCount = extractor->fragmentRepo().fragmentCount();
    std::set<int> written;
    // Stays -1 until the first frame packet, so a fragment sent before any frame trips the
    // ASSERT_GE below.
    int currentFrame = -1;
    for (const RecordingWriter::Call& call : writer.calls)
    {
        if (call.kind == 'f')
        {
            // Frames must arrive as 0, 1, 2 without gaps or repeats.
            EXPECT_EQ(currentFrame + 1, call.index);
            currentFrame = call.index;
        }
        if (call.kind != 'g') continue;
        EXPECT_TRUE(written.insert(call.index).second) << "fragment written twice: " << call.index;
        EXPECT_LT(call.index, fragmentCount);
        // Its first user is the frame just written (or the grids before it).
        ASSERT_GE(currentFrame, 0);
        // Frame 0 is let off, since a fragment its packet does not name may belong to the
        // low-resolution grids. From frame 1 on, a new fragment must be named by the current
        // frame.
        EXPECT_TRUE(ReferencedFragments(writer.frames[static_cast<size_t>(currentFrame)]).count(call.index) ||
                    currentFrame == 0)
                << call.index;
        // A fragment sent after frame 2, say, must not be named by frame 0 or 1, or it came too
        // late for them.
        for (int earlier = 0; earlier < currentFrame; ++earlier)
            EXPECT_EQ(0u, ReferencedFragments(writer.frames[static_cast<size_t>(earlier)]).count(call.index));
    }
    // Everything a frame names is written by the end.
    for (const zvlwpx::PktFrame& frame : writer.frames)
        for (int index : ReferencedFragments(frame)) EXPECT_EQ(1u, written.count(index)) << index;

    // The directory lists every fragment of the repository.
    ASSERT_EQ(static_cast<size_t>(fragmentCount), writer.directory.fragmentSizeArr.size());
    EXPECT_EQ(10u, writer.directory.sizeUnit);
    // The directory stores sizes in units of 10 and not as plain sizes, so the expected value
    // needs the same conversion with the same unit.
    for (int i = 0; i < fragmentCount; ++i)
        EXPECT_EQ(zvlwpx::pktSizeInUnits(extractor->fragmentRepo().fragment(i)->fragmentDataSize(), 10),
                  writer.directory.fragmentSizeArr[static_cast<size_t>(i)]);

    const nlohmann::json info = nlohmann::json::parse(writer.modelInfo);
    // The set is sorted, so rbegin is the highest index written, and one more than that is the
    // count when indices start at 0 without gaps.
    EXPECT_EQ(*written.rbegin() + 1, info["fragmentCount"]);
    EXPECT_EQ(3, info["frameCount"]);
    // Names frame 0 as the one with grids, in line with the true passed as second argument above.
    EXPECT_EQ(0, info["hasLowResGridForFrameIndex"]);
    EXPECT_EQ(1u, info["cuttingPlaneInfoArr"].size());
    EXPECT_EQ(1u, info["isosurfaceInfoArr"].size());
}

TEST(VizDataExtractor, LaterFramesOfAStaticMeshAddNoGeometry)
{
    ExportModel exported("extract-static", false);
    RecordingWriter writer;
    ASSERT_TRUE(exported.extractor()->generateAndWriteModelData(false, false, &writer));
    ASSERT_EQ(3u, writer.frames.size());
    // Equal index sets mean that frames 1 and 2 point back to the fragments of frame 0 instead of
    // storing the same mesh again.
    const std::set<int> firstGeometry = GeometryFragments(writer.frames[0]);
    for (size_t f = 1; f < writer.frames.size(); ++f)
        EXPECT_EQ(firstGeometry, GeometryFragments(writer.frames[f])) << f;
    // Displaced frames do get their own positions.
    ExportModel displaced("extract-displaced", false, true);
    RecordingWriter displacedWriter;
    ASSERT_TRUE(displaced.extractor()->generateAndWriteModelData(false, false, &displacedWriter));
    // One differing index is enough here. Connectivity may still be shared between the two frames.
    EXPECT_NE(GeometryFragments(displacedWriter.frames[0]), GeometryFragments(displacedWriter.frames[1]));
}

// Chunk primitives per exported part and frame: every mirror pass adds the
// part's plain primitives once more, transformed.
TEST(VizDataExtractor, MirrorPassesRepeatEachVisiblePart)
{
    ExportModel plain("extract-plain", false);
    RecordingWriter plainWriter;
    // The unmirrored export is the baseline: its primitive counts per part are what the mirrored
    // export must multiply.
    zvl::ref<zvlwpx::VizDataExtractor> plainExtractor = plain.extractor();
    ASSERT_TRUE(plainExtractor->generateAndWriteModelData(false, false, &plainWriter));

    ExportModel mirrored("extract-mirror", false);
    KRMirrorHandler* mirror = mirrored.model.frameSet->GetMirrorHandler();
    mirror->SetEnabled(true);
    mirror->SetNumPasses(2);
    // Passes are numbered from 1. Here they mirror in x and y, and the master plane mirrors in z;
    // with n = 2 passes this makes 2 * 2 + 2 = 6 copies.
    mirror->SetPlane(1, KRPlane(1, 0, 0, 0));
    mirror->SetPlane(2, KRPlane(0, 1, 0, 0));
    mirror->SetMasterPlane(KRPlane(0, 0, 1, 0));
    // The constructor has already generated frames without mirroring, so the settings need this
    // second run to reach them.
    ASSERT_TRUE(mirrored.model.Generate());
    RecordingWriter mirroredWriter;
    zvl::ref<zvlwpx::VizDataExtractor> mirroredExtractor = mirrored.extractor();
    ASSERT_TRUE(mirroredExtractor->generateAndWriteModelData(false, false, &mirroredWriter));

    // Sums up each source part over its chunks. A chunk without node counts adds its number of
    // indices, one with node counts its number of primitives. The mix does no harm as long as both
    // exports store a part in the same form: 10 triangles count as 30 once and as 180 in six
    // copies.
    const auto primitivesByPart = [](const zvlwpx::PktFrame& frame, const zvlwpx::FragmentRepo& repo) {
        std::map<int, size_t> counts;
        for (const chunktest::DecodedChunk& chunk : chunktest::DecodeChunks(frame, repo))
        {
            if (chunk.record.objectType != zvlwpx::PktObjectType::PART) continue;
            counts[chunk.record.sourcePartIndex] += chunk.nodeCounts.empty() ? chunk.connects.size() : chunk.nodeCounts.size();
        }
        return counts;
    };
    for (size_t f = 0; f < 3; ++f)
    {
        const std::map<int, size_t> once = primitivesByPart(plainWriter.frames[f], plainExtractor->fragmentRepo());
        const std::map<int, size_t> copies =
                primitivesByPart(mirroredWriter.frames[f], mirroredExtractor->fragmentRepo());
        ASSERT_EQ(3u, once.size());
        // Checked before the loop, so a lost part is reported as a wrong count before copies.at
        // could throw for it.
        ASSERT_EQ(once.size(), copies.size());
        // Two passes with a master plane: 2n + 2 copies.
        for (const auto& entry : once) EXPECT_EQ(6 * entry.second, copies.at(entry.first)) << entry.first;
    }
    // The copies carry their transformation; plain chunks none.
    size_t transformed = 0;
    for (const zvlwpx::PktChunk& chunk : mirroredWriter.frames[0].chunkArr)
        if (chunk.transformationFragmentIdx >= 0) ++transformed;
    EXPECT_GT(transformed, 0u);
}

TEST(VizDataExtractor, GeometryInstanceIndexCountsSortedGeometryIds)
{
    ExportModel exported("extract-geometry", false);
    zvl::ref<zvlwpx::VizDataExtractor> extractor = exported.extractor();
    const int geometryID = exported.model.Part(0, 1)->GetID().iGeometryID;
    // The model has a single geometry, so its id sorts to position 0.
    EXPECT_EQ(0, extractor->getGeometryInstanceIndex(geometryID));
    // An id no part has is past the list.
    EXPECT_EQ(1, extractor->getGeometryInstanceIndex(geometryID + 100));
}

// Mended: a frame with more clipping planes than its one-byte count holds
// was written with a wrapped count.
TEST(VizDataExtractor, RefusesAFrameBeyondThePacketCounts)
{
    ExportModel exported("extract-limits", false);
    KRCutPlaneManager* planes = exported.model.frameSet->GetCutPlaneManager();
    // 256 is one more than a one-byte count holds and would wrap to 0. The planes clip but draw no
    // surface, and each has its own position, from x = 0 to x = 2.55.
    for (int p = 0; p < 256; ++p)
    {
        const int plane = planes->Add(-1, false);
        planes->GetParameters(plane)->SetPos(KRVector(0.01 * p, 0, 0));
        planes->GetParameters(plane)->SetNormal(KRVector(1, 0, 0));
        planes->GetAttributes(plane)->SetVisible(true);
        planes->GetAttributes(plane)->SetShowSurface(false);
        planes->GetAttributes(plane)->SetUseClipping(true);
    }
    ASSERT_TRUE(exported.model.Generate());
    // Makes sure that the frame set really yields 256 planes, so the refusal below is owed to the
    // packet limit and not to planes lost in the setup.
    zvl::ref<zvl::ClipPlaneSet> set = new zvl::ClipPlaneSet;
    exported.model.frameSet->RetrieveCuttingPlaneClipPlaneSetForFrame(0, set.p());
    ASSERT_EQ(256u, set->planeCount());

    wpxtest::WpxErrors errors;
    RecordingWriter writer;
    EXPECT_FALSE(exported.extractor()->generateAndWriteModelData(false, false, &writer));
    const std::vector<std::string> messages = errors.messages();
    // The cause is reported first, then the general message for the frame.
    ASSERT_EQ(2u, messages.size());
    EXPECT_EQ("Frame 0 has 256 clipping planes, more than a frame packet holds (255)", messages[0]);
    EXPECT_EQ("Error writing frame 0", messages[1]);
    // Nothing of the frame went out.
    EXPECT_TRUE(writer.frames.empty());
}

TEST(VizDataExtractor, WriterFailuresStopTheExportWithTheirMessage)
{
    ExportModel exported("extract-fail", false);
    // One case for each kind of call the writer knows. Only the fragment message has a %1, since
    // the index of the first fragment written is not fixed here.
    const struct
    {
        char failAt;
        const char* message;
    } cases[] = {{'i', "Error initializing model output"},
                 {'l', "Error writing low res grids for frame: 0"},
                 {'f', "Error writing frame 0"},
                 {'g', "Error writing fragment %1 of frame 0"},
                 {'d', "Error writing fragment directory"},
                 {'m', "Error exporting model info"},
                 {'z', "Error finalizing model export output"}};
    for (const auto& c : cases)
    {
        wpxtest::WpxErrors errors;
        RecordingWriter writer;
        writer.failAt = c.failAt;
        // The second argument asks for the low-resolution grids, which the 'l' case needs in order
        // to have a call that can fail.
        EXPECT_FALSE(exported.extractor()->generateAndWriteModelData(false, true, &writer)) << c.failAt;
        // The refused call must be the last one: after a failure the driver sends nothing more,
        // not even the finalize. The message check below also relies on this, as it takes the
        // fragment index from the last call.
        ASSERT_EQ(c.failAt, writer.calls.back().kind);
        // A fragment failure names the fragment that failed.
        EXPECT_EQ(zvl::String(c.message).arg(writer.calls.back().index).toStdString(), errors.last()) << c.failAt;
    }
}

TEST(VizDataExtractor, ShaderModeShapesAndUnwritableFoldersFail)
{
    {
        // Shader support together with mode shape frames switches on the shader based animation.
        // The ASSERT confirms that state before the refusal is tested.
        zvl::ref<KRFrameSet> frameSet = new KRFrameSet;
        zvl::OpenGLCapabilities caps;
        caps.setSupportsShaderBasedPipeline(true);
        frameSet->ConfigureRenderingCapabilities(caps);
        frameSet->GetGenerator()->SetNumModeShapeFrames(4);
        ASSERT_TRUE(frameSet->GetShaderBasedModeShapeAnimationActive());
        const std::string folder = wpxtest::freshFolder("extract-modeshape") + "/db";
        zvl::ref<zvlwpx::VizDataExtractor> extractor = new zvlwpx::VizDataExtractor(frameSet.p());
        wpxtest::WpxErrors errors;
        EXPECT_FALSE(extractor->exportWpxDatabase(zvl::String(folder)));
        EXPECT_EQ("Cannot export mode shape animations when shader based mode shape is enabled", errors.last());
        // The refusal has to come before any output is created, for the folder here and for the
        // bundle file below.
        EXPECT_FALSE(wpxtest::fileExists(folder));
        EXPECT_FALSE(extractor->exportJsWpxBundle(zvl::String(folder + ".js")));
        EXPECT_FALSE(wpxtest::fileExists(folder + ".js"));
    }
    ExportModel exported("extract-folders", false);
    const std::string base = wpxtest::freshFolder("extract-folders");
    // The temporary stream is closed at the end of the statement, so the file is complete on disk
    // before the exports run.
    std::ofstream(base + "/file") << "x";
    struct Case
    {
        std::string folder;
        std::string reason;
    };
    const Case cases[] = {
        // The new folder is made beside the output folder, in a file.
        {base + "/file/db", "Not a directory"},
        {base + "/file", "'" + base + "/file' is not a folder"},
    };
    for (const Case& c : cases)
    {
        wpxtest::WpxErrors errors;
        EXPECT_FALSE(exported.extractor()->exportWpxDatabase(zvl::String(c.folder)));
        // The detailed reason comes first, then the general message. Comparing the whole list also
        // catches a message too many.
        EXPECT_EQ((std::vector<std::string>{"Cannot make the folder for " + c.folder + ": " + c.reason,
                                            "Cannot create output folder: " + c.folder}),
                  errors.messages());
    }
    EXPECT_EQ(wpxtest::Bytes{'x'}, wpxtest::readFileBytes(base + "/file")) << "the file in the way is untouched";
    {
        // A file where the query folder belongs in an earlier output folder:
        // the folder is replaced as a whole, with a query folder of its own.
        const std::string folder = base + "/db";
        std::filesystem::create_directories(folder);
        std::ofstream(folder + "/query") << "x";
        // Success alone would not show that the old file named query is gone, so the lines after
        // it check that a folder with its index file has taken its place.
        EXPECT_TRUE(exported.extractor()->exportWpxDatabase(zvl::String(folder)));
        EXPECT_TRUE(std::filesystem::is_directory(folder + "/query"));
        EXPECT_TRUE(wpxtest::fileExists(folder + "/query/geoPartChunkIndex.dat"));
    }
}

} // namespace

namespace {

// The chunk model with a per-node vector result 7: (0, 0, 1) at every node
// but each third, which has none (zero length).
KRStringArray VectorModelFile(const std::string& name, const chunktest::ChunkModelSpec& spec)
{
    const std::string fileName = name + "-vectormodel";
    return krftest::TextFile(fileName, krftest::WrittenFile(fileName + "-written", true, false, [&](KRFParser& writer) {
        chunktest::WriteChunkModel(writer, spec);
        const int numNodes = static_cast<int>(chunktest::ChunkModelNodes(spec).size());
        std::vector<krfres::StepIDs> steps;
        for (int s = 1; s <= spec.states; ++s)
        {
            std::vector<float> values;
            // Three floats per node, so node n starts at 3n. Nodes 0, 3, 6 and so on get the zero
            // vector, which a glyph export has to drop.
            for (int n = 0; n < numNodes; ++n) values.insert(values.end(), {0.0f, 0.0f, n % 3 == 0 ? 0.0f : 1.0f});
            krfres::WriteValues(writer, {7000 + s, 3, KRF_RESULT_PER_NODE, 1, values, {}});
            // Ties state s to value block 7000 + s, so state 2 uses block 7002. The blocks are
            // written first and the vector that refers to them last.
            steps.push_back({s, {7000 + s}});
        }
        krfres::WriteVector(writer, 7, steps);
    }));
}

TEST(VizDataExtractor, VectorGlyphsKeepTheirNonZeroVectorsAndTheirPart)
{
    chunktest::ChunkModelSpec spec;
    chunktest::ChunkFrameSet model("extract-vectors", spec, 1);
    // Puts a database with the vector result in place of the model's own. The generator must then
    // take its model ids from this database, and the vector result has to be chosen before
    // Generate runs.
    model.database = new KRDatabase(new KRDataKRFInterface);
    model.database->SetID(1);
    model.database->SetFilenames(VectorModelFile("extract-vectors", spec));
    KRError error;
    ASSERT_TRUE(model.database->Open(nullptr, &error));
    model.frameSet->SetDatabase(model.database.p());
    model.pGenerator->SetFEMModelIDs(model.database->GetMetaData()->GetStates().GetByID(1)->GetModelIDs());
    model.pGenerator->SetVectorResultID(KRResultID(7, -1));
    // The first run creates the parts whose attributes are set below, and the second run applies
    // those attributes.
    ASSERT_TRUE(model.Generate());
    // Vectors on the shell (part 1) only; the hexahedra hidden, so the
    // shell's ordinal is 0 and the beams' 1.
    for (int p = 0; p < model.frameSet->GetNumParts(); ++p)
    {
        KRPartAttributes& attributes = model.frameSet->GetPartAttributes(p)->GetPartAttributes();
        const int partID = model.frameSet->GetPartAttributes(p)->GetFrameSetPartIdent().iPartID;
        attributes.SetVectors(partID == 1);
        attributes.SetVisible(partID != 2);
    }
    ASSERT_TRUE(model.Generate());

    RecordingWriter writer;
    zvl::ref<zvlwpx::VizDataExtractor> extractor = new zvlwpx::VizDataExtractor(model.frameSet.p());
    ASSERT_TRUE(extractor->generateAndWriteModelData(false, false, &writer));
    ASSERT_EQ(2u, writer.frames.size());
    const zvlwpx::PktFrame decoded = chunktest::RoundTrip(writer.frames[0]);
    ASSERT_EQ(1u, decoded.vectorResultArr.size());
    const zvlwpx::PktVectorResult& glyphs = decoded.vectorResultArr[0];
    EXPECT_EQ(zvlwpx::PktObjectType::PART, glyphs.attachedToObjectType);
    EXPECT_EQ(0, glyphs.attachedToObjectIndex);
    EXPECT_EQ(0, glyphs.sourcePartIndex);
    const std::vector<zvl::Vec3f> points =
            wpxtest::restoreVec3(chunktest::DecodedFragment(extractor->fragmentRepo(), glyphs.pointArrFragmentIdx));
    const std::vector<zvl::Vec3f> vectors =
            wpxtest::restoreVec3(chunktest::DecodedFragment(extractor->fragmentRepo(), glyphs.vectorArrFragmentIdx));
    // The shell's 35 nodes less the 12 of zero length, every kept vector
    // pointing up by its scaled length.
    const chunktest::ChunkModelLayout layout = chunktest::LayoutOf(spec);
    // (35 + 2) / 3 is 12, the number of n from 0 to 34 that divide by 3, which leaves 23 glyphs.
    EXPECT_EQ(static_cast<size_t>(layout.shellNodes - (layout.shellNodes + 2) / 3), points.size());
    // Points and vectors belong together by index, so a zero vector must be dropped from both
    // arrays.
    ASSERT_EQ(points.size(), vectors.size());
    for (const zvl::Vec3f& v : vectors)
    {
        EXPECT_NEAR(0.0f, v.x(), 1e-3f);
        // Only the sign is checked, because the length depends on the glyph scale.
        EXPECT_GT(v.z(), 0.0f);
    }
}

} // namespace
