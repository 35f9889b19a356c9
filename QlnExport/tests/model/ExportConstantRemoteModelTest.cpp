// A native-format model shown through the grid API, exported as a folder
// database, a binary bundle and script bundles, and read back with the web
// export's own reader and a JSON parser.

#include "../../../LibUnstructWpx/tests/Chunks/ChunkDecoding.h"
#include "../../../LibUnstructWpx/tests/Chunks/ChunkTestModel.h"
#include "../../../LibUnstructWpx/tests/WpxPacketReader.h"

#include "qlnExpExportConstantRemoteModel.h"

#include "qlnUgCuttingPlane.h"
#include "qlnUgDataSourceKRF.h"
#include "qlnUgIsosurface.h"
#include "qlnUgIsovolume.h"
#include "qlnUgMirrorSettings.h"
#include "qlnUgModelSpec.h"
#include "qlnUgParticleTraceData.h"
#include "qlnUgParticleTraceGroup.h"
#include "qlnUgPartSettings.h"
#include "qlnUgUnstructGridModel.h"

#include "DisplayModel/KROFrame.h"
#include "DisplayModel/KROFrameSet.h"
#include "DisplayModel/KROFrameSetPartAttributes.h"
#include "DisplayModel/KROPartAttributes.h"
#include "DisplayParts/KROPart.h"
#include "FeatureDisplay/KRODisplayIsoVolume.h"
#include "Foundation/KRODrawStyle.h"
#include "KROColorLegend.h"

#include "qlnPlane.h"
#include "qlnPtrRef.h"
#include "qlnVisCamera.h"
#include "zvlCamera.h"
#include "zvlCollection.h"
#include "zvlDrawableGeo.h"
#include "zvlModelBasicList.h"
#include "zvlPart.h"
#include "zvlPrimitiveSet.h"
#include "zvlTransform.h"

#include "FileWriteFailureTable.h"
#include "LogTestSupport.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

using namespace qln;

namespace {

// Gives a test an empty folder of its own below the test temp directory. What an earlier run left
// there is removed first, so a check that a file exists or does not exist speaks only about this
// run. Two tests that run together must not use the same name.
std::string remoteFolder(const std::string& name)
{
    const std::filesystem::path folder = std::filesystem::path(::testing::TempDir()) / ("remote-" + name);
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder.string();
}

// Reads the file as bytes, so line ends arrive as written; the script test cuts its text at exact
// newline positions.
std::string remoteText(const std::string& path)
{
    const wpxtest::Bytes bytes = wpxtest::readFileBytes(path);
    return std::string(bytes.begin(), bytes.end());
}

// The chunk model of the web export's tests, three states, opened through
// the native data source and shown with node fringes.
struct RemoteModel
{
    PtrRef<ug::DataSourceKRF> source = new ug::DataSourceKRF(3);
    PtrRef<ug::UnstructGridModel> model = new ug::UnstructGridModel;

    // Checks use EXPECT here because ASSERT returns from the function, which does not compile in a
    // constructor. After a failed open or update the test therefore runs on and reports further
    // failures; the first one is the cause.
    RemoteModel(const std::string& name, bool features)
    {
        chunktest::ChunkModelSpec spec;
        spec.states = 3;
        const KRStringArray files = chunktest::ChunkModelFile(name, spec);
        EXPECT_TRUE(source->open(Str(~files[0]), nullptr));
        model->setDataSource(source.p());
        model->modelSpec().setStateIds({1, 2, 3});
        model->modelSpec().setFringesResultId(1);
        // The features add one cutting plane and one isosurface, and so the object types 1 and 2
        // beside the parts. Tests that compare the folder database with a bundle packet by packet
        // leave them out, since the database cuts its planes differently.
        if (features)
        {
            PtrRef<ug::CuttingPlane> plane = new ug::CuttingPlane;
            // Through the hexahedra, so the cut has surfaces to pick.
            plane->setPoint(Vec3d(1.5, 0, 0));
            plane->setNormal(Vec3d(1, 0, 0));
            plane->setPlaneSurfaceVisible(true);
            plane->setMapScalarResultId(1);
            model->addCuttingPlane(plane.p());
            PtrRef<ug::Isosurface> isosurface = new ug::Isosurface;
            isosurface->setIsoScalarResultId(1);
            isosurface->setIsoValue(1.2);
            model->addIsosurface(isosurface.p());
        }
        // The export takes what the visualization shows at the save, so the update has to follow
        // all settings. The three state ids give the three frames that the checks below count on.
        EXPECT_TRUE(model->updateVisualization(ug::UnstructGridModel::FULL_UPDATE, nullptr, nullptr));
        EXPECT_EQ(3u, model->frameCount());
    }
};

// The frames and fragments of one output as encoded packets.
struct Packets
{
    // Both maps are keyed by the index a packet is stored under, not by its place in the file, and
    // hold the still encoded bytes. Two outputs with different containers can so be compared with
    // a plain ==, and a fragment that is not stored is simply a missing key.
    std::map<uint32_t, wpxtest::Bytes> frames;
    std::map<uint32_t, wpxtest::Bytes> fragments;
    nlohmann::json info;
};

// Sorts the blocks of a binary bundle by their type: 1 is the JSON description, 11 a frame and 12
// a fragment, each of the latter two stored under its block id. Blocks of other types are passed
// over, so a bundle may hold more than is compared here.
Packets binBundlePackets(const std::string& path)
{
    Packets packets;
    wpxtest::BinBundle bundle;
    std::string why;
    EXPECT_TRUE(wpxtest::readBinBundle(wpxtest::readFileBytes(path), &bundle, &why)) << why;
    EXPECT_FALSE(bundle.blocks.empty());
    for (size_t b = 0; b < bundle.blocks.size(); ++b)
    {
        const wpxtest::BundleBlock& block = bundle.blocks[b];
        if (block.type == 1)
        {
            EXPECT_EQ(0u, b) << "the description comes first";
            packets.info = nlohmann::json::parse(std::string(block.payload.begin(), block.payload.end()));
        }
        if (block.type == 11) packets.frames[block.id] = block.payload;
        if (block.type == 12) packets.fragments[block.id] = block.payload;
    }
    return packets;
}

// Expects the text of the bundle object alone, so a ".js" file must have its script lines cut off
// first. An array position serves as the packet's index, and the base64 text is decoded back to
// the bytes the other two outputs hold directly.
Packets scriptBundlePackets(const std::string& objectText)
{
    Packets packets;
    wpxtest::ScriptBundle bundle;
    std::string why;
    EXPECT_TRUE(wpxtest::readScriptBundleObject(objectText, &bundle, &why)) << why;
    bool ok = true;
    for (size_t i = 0; i < bundle.object["frameArr"].size(); ++i)
        packets.frames[static_cast<uint32_t>(i)] = wpxtest::base64Decode(bundle.object["frameArr"][i], &ok);
    // A null entry keeps the positions of the later fragments right where a fragment is absent. It
    // is left out of the map, so a frame that names it fails in expectFramesAndTheirFragments.
    for (size_t i = 0; i < bundle.object["fragmentArr"].size(); ++i)
        if (!bundle.object["fragmentArr"][i].is_null())
            packets.fragments[static_cast<uint32_t>(i)] = wpxtest::base64Decode(bundle.object["fragmentArr"][i], &ok);
    EXPECT_TRUE(ok);
    packets.info = bundle.object["modelInfo"];
    return packets;
}

// Reads each data file together with its index file. A record's position is its index, and
// positions not marked present are left out, which gives the same keys as the block ids of the
// binary bundle.
Packets folderPackets(const std::string& folder)
{
    Packets packets;
    wpxtest::IndexedRecords frames, fragments;
    std::string why;
    EXPECT_TRUE(wpxtest::readIndexedFiles(folder + "/frameData.dat", folder + "/frameData_index.dat", &frames, &why)) << why;
    EXPECT_TRUE(wpxtest::readIndexedFiles(folder + "/fragmentData.dat", folder + "/fragmentData_index.dat", &fragments,
                                          &why))
            << why;
    for (size_t i = 0; i < frames.records.size(); ++i)
        if (frames.present[i]) packets.frames[static_cast<uint32_t>(i)] = frames.records[i];
    for (size_t i = 0; i < fragments.records.size(); ++i)
        if (fragments.present[i]) packets.fragments[static_cast<uint32_t>(i)] = fragments.records[i];
    packets.info = nlohmann::json::parse(remoteText(folder + "/modelInfo.json"));
    return packets;
}

// Every fragment a frame names is there, and no other.
void expectFramesAndTheirFragments(const Packets& packets, const char* output)
{
    // The models in these tests show three states, so each output must hold three frames. As an
    // ASSERT it ends only this function; the calling test goes on.
    ASSERT_EQ(3u, packets.frames.size()) << output;
    const int fragmentCount = packets.info["fragmentCount"];
    // Collected over all frames before the lookup, because frames may name the same fragment; the
    // set then has it looked up once.
    std::set<uint32_t> named;
    for (const auto& entry : packets.frames)
    {
        zvlwpx::PktFrame frame;
        std::string why;
        ASSERT_TRUE(wpxtest::decodeExactly(entry.second, &wpxtest::readFrame, &frame, &why)) << output << why;
        EXPECT_EQ(entry.first, frame.frameIndex);
        std::vector<int> indices;
        // The seven fragment slots of a chunk. A slot that is not in this list, or in the two
        // lists below for vector results and particle traces, is not followed, so a new one in the
        // packet format has to be added here too.
        for (const zvlwpx::PktChunk& c : frame.chunkArr)
            indices.insert(indices.end(), {c.vertexArrFragmentIdx, c.normalArrFragmentIdx, c.texCoordArrFragmentIdx,
                                           c.nodesPerPrimitiveArrFragmentIdx, c.connectsFragmentIdx,
                                           c.textureImageFragmentIdx, c.transformationFragmentIdx});
        for (const zvlwpx::PktVectorResult& v : frame.vectorResultArr)
            indices.insert(indices.end(), {v.pointArrFragmentIdx, v.vectorArrFragmentIdx, v.colorArrFragmentIdx});
        for (const zvlwpx::PktParticleTrace& t : frame.particleTraceArr)
            indices.insert(indices.end(), {t.positionArrFragmentIdx, t.timeArrFragmentIdx, t.textureImageFragmentIdx,
                                           t.texCoordArrFragmentIdx});
        for (int i : indices)
        {
            // A negative index marks a slot that is not used, such as the texture slots of a trace
            // without colours.
            if (i < 0) continue;
            EXPECT_LT(i, fragmentCount) << output;
            named.insert(static_cast<uint32_t>(i));
        }
    }
    for (uint32_t index : named) EXPECT_EQ(1u, packets.fragments.count(index)) << output << " " << index;
    for (const auto& entry : packets.fragments)
    {
        zvlwpx::PktFragment fragment;
        std::string why;
        EXPECT_TRUE(wpxtest::decodeExactly(entry.second, &wpxtest::readFragment, &fragment, &why)) << output << why;
        // The index inside the packet must match the one the container stores it under, or a
        // viewer that looks up by container position would get the wrong data.
        EXPECT_EQ(entry.first, fragment.fragmentIdx);
    }
}

// Builds the same viewpoint with either projection, so that tests differ only in what the
// description says about the projection. The perspective has a vertical angle of 40 degrees; the
// orthographic box runs from -3 to 3 in y, a height of 6.
zvl::ref<zvl::Camera> lookingDown(bool perspective)
{
    zvl::ref<zvl::Camera> camera = new zvl::Camera;
    camera->setViewport(0, 0, 200, 100);
    // Eye at (3, 2, 10) looking along -z, up +y.
    zvl::Mat4d view;
    // The view matrix moves the eye to the origin, so its last column holds the negated eye
    // position (-3, -2, -10). There is no rotation, which leaves the view direction at -z, read
    // back below as direction z = -1.
    view.setRowCol(0, 3, -3.0);
    view.setRowCol(1, 3, -2.0);
    view.setRowCol(2, 3, -10.0);
    camera->setViewMatrix(view);
    if (perspective)
        camera->setProjectionAsPerspective(40.0, 1.0, 100.0);
    else
        camera->setProjectionAsOrtho(zvl::Vec2d(-8, -3), zvl::Vec2d(8, 3), 1.0, 100.0);
    return camera;
}

TEST(ExportConstantRemoteModel, WithoutAModelNothingIsWritten)
{
    const std::string folder = remoteFolder("none") + "/db";
    // No model has been set at this point; further down one is set and cleared again. The two ways
    // to have no model must give the same answer.
    qln::exp::ExportConstantRemoteModel exporter;
    EXPECT_EQ(2, qln::exp::ExportConstantRemoteModel::dataFormatVersion());
    EXPECT_FALSE(exporter.save(Str(folder.c_str())));
    // Only the parent folder was made by remoteFolder, so a "db" folder found here could only come
    // from the refused save.
    EXPECT_FALSE(std::filesystem::exists(folder));
    RemoteModel m("remote-none", false);
    exporter.setModel(m.model.p());
    exporter.setModel(nullptr);
    EXPECT_FALSE(exporter.saveBinBundle(Str((folder + ".wpx").c_str())));
    EXPECT_FALSE(exporter.saveJsBundle(Str((folder + ".js").c_str())));
    EXPECT_FALSE(std::filesystem::exists(folder + ".wpx"));
}

TEST(ExportConstantRemoteModel, ThreeOutputsCarryTheSamePackets)
{
    RemoteModel m("remote-outputs", true);
    const std::string folder = remoteFolder("outputs");
    qln::exp::ExportConstantRemoteModel exporter;
    exporter.setModel(m.model.p());
    exporter.setDefaultParticleTraceStepCount(7);
    const zvl::ref<zvl::Camera> camera = lookingDown(true);
    // The wrapper is a temporary, while the camera it wraps is held by the local reference until
    // the test ends.
    exporter.setDefaultCamera(vis::Camera(camera.p()));
    ASSERT_TRUE(exporter.save(Str((folder + "/db").c_str())));
    ASSERT_TRUE(exporter.saveBinBundle(Str((folder + "/model.wpx").c_str())));
    // The same call writes both script forms: the name ending in ".json" gives the bare object,
    // the one ending in ".js" the object wrapped in script lines.
    ASSERT_TRUE(exporter.saveJsBundle(Str((folder + "/model.json").c_str())));
    ASSERT_TRUE(exporter.saveJsBundle(Str((folder + "/model.js").c_str())));

    const Packets database = folderPackets(folder + "/db");
    const Packets binary = binBundlePackets(folder + "/model.wpx");
    const Packets json = scriptBundlePackets(remoteText(folder + "/model.json"));
    const std::string script = remoteText(folder + "/model.js");
    // Cuts the object out of the script: it starts after the first newline and ends with the brace
    // of the first "\n}\n". With the newline at 20 and that match at 500, the cut starts at 21 and
    // is 500 + 2 - 20 - 1 = 481 long, so its last character is the brace at 501.
    const Packets scripted = scriptBundlePackets(script.substr(script.find('\n') + 1, script.find("\n}\n") + 2 - script.find('\n') - 1));
    expectFramesAndTheirFragments(database, "database");
    expectFramesAndTheirFragments(binary, "binary bundle");
    expectFramesAndTheirFragments(json, "json bundle");
    // The bundles chunk alike; the database cuts its planes for picking.
    EXPECT_EQ(binary.frames, json.frames);
    // Equal bytes are expected, not just equal geometry. A step that makes the packets depend on
    // the container or on an earlier save by the same exporter would show up here.
    EXPECT_EQ(binary.fragments, json.fragments);
    EXPECT_EQ(json.frames, scripted.frames);
    EXPECT_EQ(json.fragments, scripted.fragments);

    for (const Packets* output : {&database, &binary, &json})
    {
        EXPECT_EQ(7, output->info["particleTraceStepCount"]);
        EXPECT_EQ(3, output->info["frameCount"]);
        // The angle is compared with a small tolerance, while direction and eye position have to
        // come through exactly.
        EXPECT_NEAR(40.0, output->info["defaultCamera"]["fieldOfViewYDeg"].get<double>(), 1e-4);
        EXPECT_EQ(-1.0, output->info["defaultCamera"]["direction"]["z"]);
        EXPECT_EQ(10.0, output->info["defaultCamera"]["eye"]["z"]);
        EXPECT_EQ(1u, output->info["cuttingPlaneInfoArr"].size());
        EXPECT_EQ(3u, output->info["partInfoArr"].size());
    }
    // The folder and the binary bundle name frame 0 here, and the folder has the low resolution
    // grid directory checked at the end of the test. A script bundle answers -1 instead.
    EXPECT_EQ(0, database.info["hasLowResGridForFrameIndex"]);
    EXPECT_EQ(0, binary.info["hasLowResGridForFrameIndex"]);
    EXPECT_EQ(-1, json.info["hasLowResGridForFrameIndex"]);
    // Parts, the cutting plane and the isosurface all have chunks.
    std::set<int> objectTypes;
    zvlwpx::PktFrame first;
    // Decoding the first frame of one output is enough for the object types, since the bundles
    // were found equal above.
    std::string why;
    ASSERT_TRUE(wpxtest::decodeExactly(binary.frames.at(0), &wpxtest::readFrame, &first, &why)) << why;
    for (const zvlwpx::PktChunk& chunk : first.chunkArr) objectTypes.insert(static_cast<int>(chunk.objectType));
    EXPECT_EQ(std::set<int>({0, 1, 2}), objectTypes);
    EXPECT_TRUE(std::filesystem::exists(folder + "/db/query/geoPartChunkIndex.dat"));
    EXPECT_TRUE(std::filesystem::exists(folder + "/db/query/objElementData_type1_index0.dat"));
    EXPECT_TRUE(std::filesystem::exists(folder + "/db/lowResGridDirectory.dat"));
}

// Each of the three outputs is written by the kit's write rule: the folder
// database as a new folder that replaces the output folder whole (every
// failing step, a target that is no folder, a link), each bundle as a file
// of its own. A failure answers false, logs the reason once and leaves the
// path as it was.
TEST(ExportConstantRemoteModel, EveryOutputPassesTheWriteFailureTable)
{
    // One model and one exporter serve the whole table, so a failed save must also leave the
    // exporter able to save the next time. The cutting plane is needed for the query file that the
    // database check looks for.
    RemoteModel m("remote-rule", true);
    qln::exp::ExportConstantRemoteModel exporter;
    exporter.setModel(m.model.p());
    enum Output
    {
        DATABASE,
        BINARY,
        SCRIPT
    };
    for (const Output output : {DATABASE, BINARY, SCRIPT})
    {
        qlntest::WriteFailureTableOptions options;
        options.targetName = output == DATABASE ? "db" : output == BINARY ? "model.wpx" : "model.js";
        // Tells the table to treat the target as a folder, with the cases that only make sense for
        // one.
        options.folderTarget = output == DATABASE;
        qlntest::RunWriteFailureTable(
            output == DATABASE ? "web export database" : output == BINARY ? "binary web bundle" : "script web bundle",
            [&](const std::string& target) {
                // Opened anew for each save, so the outcome carries the errors of that save alone.
                logtest::CaptureAllLevels capture("qln.zvl.wpx");
                qlntest::WriteOutcome outcome;
                const Str path(target.c_str());
                outcome.ok = output == DATABASE ? exporter.save(path)
                                                : output == BINARY ? exporter.saveBinBundle(path)
                                                                   : exporter.saveJsBundle(path);
                for (const zvl::LogEvent& event : capture.events())
                {
                    // Each error goes on a line of its own, so that a reason logged twice stays
                    // visible as two lines. Messages below error level are not part of the
                    // outcome.
                    if (event.level() == zvl::Logger::LL_ERROR) outcome.error += event.message().toStdString() + "\n";
                }
                // A save that answers true is read back as well; the result alone would not show
                // an incomplete database.
                if (outcome.ok && output == DATABASE)
                {
                    EXPECT_EQ(3u, folderPackets(target).frames.size());
                    EXPECT_TRUE(std::filesystem::exists(target + "/query/objElementData_type1_index0_index.dat"));
                }
                if (outcome.ok && output == BINARY)
                {
                    EXPECT_EQ(3u, binBundlePackets(target).frames.size());
                }
                return outcome;
            },
            options);
    }
}

// An output folder that is written again is replaced as a whole by the new
// database, but what the export does not write (a page of the host's, a
// query file of a plane the model no longer has) stays in it.
TEST(ExportConstantRemoteModel, AFolderWrittenAgainKeepsTheFilesTheExportDoesNotWrite)
{
    // Without features the model has no cutting plane, so the export itself writes no query file
    // of a plane and the one placed by hand below can only survive by being kept.
    RemoteModel m("remote-again", false);
    qln::exp::ExportConstantRemoteModel exporter;
    exporter.setModel(m.model.p());
    const std::string parent = remoteFolder("again");
    const std::string folder = parent + "/db";
    ASSERT_TRUE(exporter.save(Str(folder.c_str())));
    // Taken before the file is overwritten with "stale", so the second save has to bring back
    // exactly these bytes.
    const std::string frames = remoteText(folder + "/frameData.dat");
    std::filesystem::create_directories(folder + "/viewer");
    // Each stream is a temporary that closes at the end of its statement, so the files are
    // complete on disk before the next save starts.
    std::ofstream(folder + "/index.html") << "the host's page";
    std::ofstream(folder + "/viewer/app.js") << "the host's viewer";
    // A file stream makes no folders, so this relies on the first save having made the query
    // folder even for a model without planes.
    std::ofstream(folder + "/query/objElementData_type1_index4.dat") << "an earlier plane";
    std::ofstream(folder + "/frameData.dat") << "stale";

    ASSERT_TRUE(exporter.save(Str(folder.c_str())));
    EXPECT_EQ(frames, remoteText(folder + "/frameData.dat")) << "written anew";
    EXPECT_EQ("the host's page", remoteText(folder + "/index.html"));
    EXPECT_EQ("the host's viewer", remoteText(folder + "/viewer/app.js"));
    EXPECT_EQ("an earlier plane", remoteText(folder + "/query/objElementData_type1_index4.dat"));
    // The parent is searched, not the folder itself, since a new or a set-aside folder would stand
    // beside the target.
    EXPECT_EQ(std::vector<std::string>(), qlntest::wft::leftovers(parent)) << "no temporary or earlier folder left";
}

TEST(ExportConstantRemoteModel, DatabaseAndBundlesAgreeWithoutCuttingPlanes)
{
    RemoteModel m("remote-agree", false);
    const std::string folder = remoteFolder("agree");
    qln::exp::ExportConstantRemoteModel exporter;
    exporter.setModel(m.model.p());
    ASSERT_TRUE(exporter.save(Str((folder + "/db").c_str())));
    ASSERT_TRUE(exporter.saveBinBundle(Str((folder + "/model.wpx").c_str())));
    const Packets database = folderPackets(folder + "/db");
    const Packets binary = binBundlePackets(folder + "/model.wpx");
    // With no plane to cut for picking, the folder database must hold the same bytes as the
    // bundle, in frames and in fragments.
    EXPECT_EQ(database.frames, binary.frames);
    EXPECT_EQ(database.fragments, binary.fragments);
    // Saving again reuses the folder and writes the same.
    ASSERT_TRUE(exporter.save(Str((folder + "/db").c_str())));
    EXPECT_EQ(database.frames, folderPackets(folder + "/db").frames);
    // What an exporter writes when nothing was set: a step count of 0, and no "defaultCamera" key
    // at all instead of an invented viewpoint.
    EXPECT_EQ(0, database.info["particleTraceStepCount"]);
    EXPECT_EQ(0u, database.info.count("defaultCamera"));
}

TEST(ExportConstantRemoteModel, StepCountKeepsItsLow32Bits)
{
    RemoteModel m("remote-steps", false);
    const std::string folder = remoteFolder("steps");
    const struct
    {
        uint64_t count;
        // 2^32 + 5 keeps 5 in its low 32 bits. 2^31 reads as -2147483648 and 2^32 - 1 as -1 there,
        // so neither is passed on and the description keeps 0. Where size_t has 32 bits, the cast
        // below already cuts the counts, with the same expected values.
        int written;
    } cases[] = {{7, 7}, {(uint64_t(1) << 32) + 5, 5}, {uint64_t(1) << 31, 0}, {(uint64_t(1) << 32) - 1, 0}};
    for (const auto& c : cases)
    {
        // A new exporter for each case: with a shared one, a count that is not passed on could
        // leave the value of the case before it, and the expected 0 would prove nothing.
        qln::exp::ExportConstantRemoteModel exporter;
        exporter.setModel(m.model.p());
        exporter.setDefaultParticleTraceStepCount(static_cast<size_t>(c.count));
        const std::string path = folder + "/steps.json";
        ASSERT_TRUE(exporter.saveJsBundle(Str(path.c_str())));
        EXPECT_EQ(c.written, scriptBundlePackets(remoteText(path)).info["particleTraceStepCount"]) << c.count;
    }
}

TEST(ExportConstantRemoteModel, OrthographicCameraGivesFrustumHeightAndTheLastCameraHolds)
{
    RemoteModel m("remote-ortho", false);
    const std::string path = remoteFolder("ortho") + "/model.json";
    qln::exp::ExportConstantRemoteModel exporter;
    exporter.setModel(m.model.p());
    const zvl::ref<zvl::Camera> perspective = lookingDown(true);
    const zvl::ref<zvl::Camera> ortho = lookingDown(false);
    // The perspective camera is set first so that a leftover of it would show: its
    // "fieldOfViewYDeg" must be gone once the orthographic camera has replaced it.
    exporter.setDefaultCamera(vis::Camera(perspective.p()));
    exporter.setDefaultCamera(vis::Camera(ortho.p()));
    ASSERT_TRUE(exporter.saveJsBundle(Str(path.c_str())));
    const nlohmann::json camera = scriptBundlePackets(remoteText(path)).info["defaultCamera"];
    EXPECT_EQ(0u, camera.count("fieldOfViewYDeg"));
    // The height of the orthographic box: 3 - (-3) = 6.
    EXPECT_DOUBLE_EQ(6.0, camera["frontPlaneFrustumHeight"].get<double>());
}

} // namespace

namespace {

// What the viewer draws, read back from the packets alone and held against
// what the display draws: every triangle of every visible part once per
// frame and mirror copy, the isovolume's triangles once per frame, and the
// particle traces point by point.

using RemoteTriangle = std::array<zvl::Vec3d, 3>;
// Column by column, as the transformation fragments hold them.
using RemoteMatrix = std::array<double, 16>;

RemoteMatrix remoteIdentity()
{
    // The braces set all 16 values to zero before the diagonal is filled; without them the other
    // values would be undefined.
    RemoteMatrix m{};
    m[0] = m[5] = m[10] = m[15] = 1.0;
    return m;
}

// With columns stored one after the other, the value of row r and column c is at 4 * c + r, which
// puts the translation at 12, 13 and 14. The bottom row is not read, so only affine matrices are
// applied correctly, as mirror passes are.
zvl::Vec3d remoteApply(const RemoteMatrix& m, const zvl::Vec3d& p)
{
    return zvl::Vec3d(m[0] * p.x() + m[4] * p.y() + m[8] * p.z() + m[12],
                      m[1] * p.x() + m[5] * p.y() + m[9] * p.z() + m[13],
                      m[2] * p.x() + m[6] * p.y() + m[10] * p.z() + m[14]);
}

// A missing fragment is reported and answered by an empty one, so the caller goes on without a
// lookup that fails hard; its own size checks then fail too.
zvlwpx::PktFragment remoteFragment(const Packets& packets, int index)
{
    zvlwpx::PktFragment fragment;
    const auto found = packets.fragments.find(static_cast<uint32_t>(index));
    EXPECT_TRUE(found != packets.fragments.end()) << "fragment " << index;
    if (found == packets.fragments.end()) return fragment;
    std::string why;
    EXPECT_TRUE(wpxtest::decodeExactly(found->second, &wpxtest::readFragment, &fragment, &why)) << why;
    return fragment;
}

std::vector<float> remoteFloats(const zvlwpx::PktFragment& fragment)
{
    std::vector<float> values;
    // A rest of fewer than four bytes is dropped without a word, so callers compare the number of
    // values with what they expect.
    wpxtest::Cursor in(fragment.dataArr);
    while (in.remaining() >= 4) values.push_back(in.f32());
    return values;
}

zvlwpx::PktFrame remoteFrame(const Packets& packets, uint32_t frameIndex)
{
    zvlwpx::PktFrame frame;
    std::string why;
    // A frame that is not in the map makes at() throw, which ends the test as a failure.
    EXPECT_TRUE(wpxtest::decodeExactly(packets.frames.at(frameIndex), &wpxtest::readFrame, &frame, &why)) << why;
    return frame;
}

// The polygons of a chunk in model coordinates (its transformation applied)
// and the transformation itself.
struct RemotePolygons
{
    // Stays the identity when a chunk names no transformation, which passOf then recognizes as the
    // plain pass.
    RemoteMatrix transformation = remoteIdentity();
    std::vector<std::vector<zvl::Vec3d>> polygons;
};

// Rebuilds a chunk as a viewer would: positions are restored from their fragment, the connectivity
// picks them polygon by polygon, and the chunk's transformation is applied to each corner. The
// transformation is returned as well, so that the caller can tell which mirror pass the chunk
// belongs to.
RemotePolygons remotePolygons(const Packets& packets, const zvlwpx::PktChunk& chunk)
{
    RemotePolygons result;
    if (chunk.transformationFragmentIdx >= 0)
    {
        const std::vector<float> values = remoteFloats(remoteFragment(packets, chunk.transformationFragmentIdx));
        EXPECT_EQ(16u, values.size());
        for (size_t i = 0; i < 16 && i < values.size(); ++i) result.transformation[i] = values[i];
    }
    const std::vector<zvl::Vec3f> positions = wpxtest::restoreVec3(remoteFragment(packets, chunk.vertexArrFragmentIdx));
    const std::vector<uint32_t> connects = chunktest::DecodedIndices(remoteFragment(packets, chunk.connectsFragmentIdx));
    std::vector<uint32_t> counts;
    // A fixed node count replaces the list of counts: 12 indices at 3 nodes each give 4 polygons.
    // With 13 indices the division still gives 4, the walk below stops at 12, and the comparison
    // after it reports the odd one.
    if (chunk.fixedNodesPerPrimitive > 0)
        counts.assign(connects.size() / static_cast<size_t>(chunk.fixedNodesPerPrimitive),
                      static_cast<uint32_t>(chunk.fixedNodesPerPrimitive));
    else
        counts = chunktest::DecodedIndices(remoteFragment(packets, chunk.nodesPerPrimitiveArrFragmentIdx));
    // Runs on through the connectivity over all polygons, since each polygon starts where the one
    // before it ended.
    size_t at = 0;
    for (uint32_t count : counts)
    {
        std::vector<zvl::Vec3d> polygon;
        for (uint32_t k = 0; k < count && at < connects.size(); ++k, ++at)
        {
            EXPECT_LT(connects[at], positions.size());
            // A bad index has already been reported; skipping it keeps the test from reading past
            // the positions.
            if (connects[at] < positions.size())
                polygon.push_back(remoteApply(result.transformation, zvl::Vec3d(positions[connects[at]])));
        }
        result.polygons.push_back(polygon);
    }
    EXPECT_EQ(connects.size(), at) << "node counts and connectivity disagree";
    return result;
}

// The primitives of N corners a display object draws (3 triangles, 2
// segments): the primitive sets of that type of its visible render parts,
// each render part's transformation applied.
template <size_t N, typename DisplayObject>
std::vector<std::array<zvl::Vec3d, N>> remoteDrawnPrimitives(const DisplayObject& object)
{
    // The corner count chooses the primitive type, so N has to be 3 or 2. Sets of other types,
    // strips among them, are passed over by the comparison below.
    const zvl::PrimitiveType type = N == 3 ? zvl::PT_TRIANGLES : zvl::PT_LINES;
    std::vector<std::array<zvl::Vec3d, N>> primitives;
    zvl::ref<zvl::ModelBasicList> list = new zvl::ModelBasicList;
    // The display object fills the list with the render parts it would draw now, so the expected
    // geometry comes from the display side and not from the exporter.
    object.AppendVisiblePartsToModel(list.p());
    zvl::Collection<zvl::Part> parts;
    list->allParts(&parts);
    for (size_t p = 0; p < parts.size(); ++p)
    {
        const zvl::DrawableGeo* geo = parts[p]->drawable();
        if (!geo || geo->vertexArray().isNull()) continue;
        const zvl::Array<zvl::Vec3f>& vertices = *geo->vertexArray();
        const zvl::Transform* transform = parts[p]->transform();
        for (size_t s = 0; s < geo->primitiveSetCount(); ++s)
        {
            const zvl::PrimitiveSet* set = geo->primitiveSet(s);
            if (!set || set->primitiveType() != type) continue;
            // Stops before an incomplete last primitive: of 7 indices with N = 3, those at 0 to 2
            // and 3 to 5 are used and the last is left.
            for (size_t t = 0; t + N <= set->indexCount(); t += N)
            {
                std::array<zvl::Vec3d, N> primitive;
                for (size_t c = 0; c < N; ++c)
                {
                    const zvl::Vec3d v(vertices[set->index(t + c)]);
                    // Brings the corner into model coordinates, the same space remotePolygons
                    // answers in. The vertex is widened to double first, so the transformation
                    // adds no single-precision rounding.
                    primitive[c] = transform ? transform->worldTransform().transformPoint(v) : v;
                }
                primitives.push_back(primitive);
            }
        }
    }
    return primitives;
}

template <typename DisplayObject>
std::vector<RemoteTriangle> remoteDrawnTriangles(const DisplayObject& object)
{
    return remoteDrawnPrimitives<3>(object);
}

template <typename DisplayObject>
std::vector<std::array<zvl::Vec3d, 2>> remoteDrawnSegments(const DisplayObject& object)
{
    return remoteDrawnPrimitives<2>(object);
}

double remoteArea(const zvl::Vec3d& a, const zvl::Vec3d& b, const zvl::Vec3d& c)
{
    // Half the length of the cross product: (0, 0, 0), (2, 0, 0) and (0, 1, 0) give 0.5 * 2 = 1.
    // The corner order does not matter, so mirrored triangles have the same area.
    return 0.5 * (b - a).cross(c - a).length();
}

// Points of a triangle set, near-equal ones merged (a feature's corner is
// found from several edges, with different rounding).
class RemotePoints
{
public:
    // The cell size must not be below the largest tolerance given to find, which looks no further
    // than the neighbouring cells. The users here take 1e-3 for both.
    explicit RemotePoints(double cell) : m_cell(cell) {}

    // The id of the point within tolerance of p nearest to it, or none.
    size_t find(const zvl::Vec3d& p, double tolerance) const
    {
        size_t nearest = NONE;
        // Starts at the tolerance and shrinks with each nearer point. The comparison is strict, so
        // a point at exactly the tolerance is not found.
        double distance = tolerance;
        const std::array<long long, 3> at = cellOf(p);
        // A point within tolerance may lie just across a cell border, so the 27 cells around p are
        // searched and not only its own.
        for (long long dx = -1; dx <= 1; ++dx)
            for (long long dy = -1; dy <= 1; ++dy)
                for (long long dz = -1; dz <= 1; ++dz)
                {
                    const auto found = m_cells.find({at[0] + dx, at[1] + dy, at[2] + dz});
                    if (found == m_cells.end()) continue;
                    for (size_t id : found->second)
                    {
                        const double d = (m_points[id] - p).length();
                        if (d < distance)
                        {
                            distance = d;
                            nearest = id;
                        }
                    }
                }
        return nearest;
    }
    // Answers the id of a point already there within the merge tolerance, otherwise that of the
    // new point. Merging goes by the first point added: it keeps its position, and later ones take
    // over its id.
    size_t add(const zvl::Vec3d& p, double mergeTolerance)
    {
        const size_t existing = find(p, mergeTolerance);
        if (existing != NONE) return existing;
        // The size before the append is the id of the new point, so the cell has to be filled
        // before the point is added.
        m_cells[cellOf(p)].push_back(m_points.size());
        m_points.push_back(p);
        return m_points.size() - 1;
    }
    size_t size() const { return m_points.size(); }

    static constexpr size_t NONE = static_cast<size_t>(-1);

private:
    std::array<long long, 3> cellOf(const zvl::Vec3d& p) const
    {
        // Rounding down keeps the cells equally wide across zero: with a cell of 0.001, x = 0.0004
        // is in cell 0 and x = -0.0004 in cell -1.
        return {static_cast<long long>(std::floor(p.x() / m_cell)), static_cast<long long>(std::floor(p.y() / m_cell)),
                static_cast<long long>(std::floor(p.z() / m_cell))};
    }

    double m_cell;
    // A point's place here is its id. Points are only ever appended, so ids handed out stay valid.
    std::vector<zvl::Vec3d> m_points;
    std::map<std::array<long long, 3>, std::vector<size_t>> m_cells;
};

// Each expected triangle lies in exactly one decoded polygon, and each
// polygon is made of expected triangles alone (its area is theirs). A
// decoded corner stands for the expected corner nearest to it, which must
// lie within the quantisation of the positions. Triangles without area
// (an isovolume has slivers where its surface passes close by a node) draw
// nothing and are left out on both sides.
void expectCoveredOnce(const std::vector<RemoteTriangle>& expected,
                       const std::vector<std::vector<zvl::Vec3d>>& polygons, const std::string& what)
{
    // Serves as the cell size and as the search radius for decoded corners. It is a hundred times
    // the 1e-5 used to merge expected corners, so rounding and quantisation are kept apart.
    const double tolerance = 1e-3;
    const double noArea = 1e-6;
    RemotePoints points(tolerance);
    std::vector<std::array<size_t, 3>> triangles;
    std::vector<double> areas;
    for (const RemoteTriangle& t : expected)
    {
        const double area = remoteArea(t[0], t[1], t[2]);
        // The corners of slivers are added too, before the sliver itself is dropped in the next
        // step. A decoded polygon that touches such a corner so still finds a point for it.
        const std::array<size_t, 3> ids = {points.add(t[0], 1e-5), points.add(t[1], 1e-5), points.add(t[2], 1e-5)};
        if (area < noArea || ids[0] == ids[1] || ids[1] == ids[2] || ids[0] == ids[2]) continue;
        triangles.push_back(ids);
        areas.push_back(area);
    }
    // Sized only now that all points are known. It leads from a corner to the triangles using it,
    // which spares a search through all triangles for each polygon.
    std::vector<std::vector<size_t>> trianglesAtPoint(points.size());
    for (size_t t = 0; t < triangles.size(); ++t)
        for (size_t id : triangles[t]) trianglesAtPoint[id].push_back(t);

    // Counts, per expected triangle, the decoded polygons that contain it; the goal is exactly one
    // for each.
    std::vector<int> claims(triangles.size(), 0);
    for (size_t p = 0; p < polygons.size(); ++p)
    {
        const std::vector<zvl::Vec3d>& polygon = polygons[p];
        ASSERT_GE(polygon.size(), 3u) << what << " polygon " << p;
        double polygonArea = 0.0;
        // Adds up the fan from the first corner, which gives the area of a flat convex polygon: a
        // unit square splits into two triangles of 0.5 and gives 1.
        for (size_t k = 1; k + 1 < polygon.size(); ++k) polygonArea += remoteArea(polygon[0], polygon[k], polygon[k + 1]);
        if (polygonArea < noArea) continue;
        std::set<size_t> corners;
        for (const zvl::Vec3d& v : polygon)
        {
            const size_t nearest = points.find(v, tolerance);
            ASSERT_NE(RemotePoints::NONE, nearest) << what << " polygon " << p << ": a corner no drawn triangle has";
            corners.insert(nearest);
        }
        double coveredArea = 0.0;
        std::set<size_t> inside;
        // A triangle belongs to the polygon when all three of its corners are corners of the
        // polygon. For a quad 0, 1, 2, 3 drawn as (0, 1, 2) and (0, 2, 3), each triangle is met
        // from three corners, and the set keeps it once, so its area is added once.
        for (size_t id : corners)
            for (size_t t : trianglesAtPoint[id])
                if (corners.count(triangles[t][0]) && corners.count(triangles[t][1]) && corners.count(triangles[t][2]))
                    inside.insert(t);
        for (size_t t : inside)
        {
            coveredArea += areas[t];
            ++claims[t];
        }
        // Compares the areas, as a polygon could have only known corners and still span a region
        // that is not drawn. The margin is 1e-3 up to an area of 1 and grows with it beyond: 4e-3
        // for an area of 4.
        EXPECT_NEAR(polygonArea, coveredArea, 1e-3 * std::max(1.0, polygonArea)) << what << " polygon " << p;
    }
    // The totals are reported once at the end; a wrong chunk would otherwise give one failure for
    // each of its triangles.
    size_t missing = 0, repeated = 0;
    for (int c : claims)
    {
        if (c == 0) ++missing;
        if (c > 1) ++repeated;
    }
    EXPECT_EQ(0u, missing) << what << ": drawn triangles no chunk covers, of " << triangles.size();
    EXPECT_EQ(0u, repeated) << what << ": drawn triangles covered more than once";
}

// The decoded segments are the expected ones, each once (endpoints within
// the quantisation, in either order).
void expectSegmentsOnce(const std::vector<std::array<zvl::Vec3d, 2>>& expected,
                        const std::vector<std::vector<zvl::Vec3d>>& decoded, const std::string& what)
{
    RemotePoints points(1e-3);
    // A balance per segment: expected ones add 1, decoded ones take 1 away. The smaller id comes
    // first in the key, so the direction of a segment does not matter.
    std::map<std::pair<size_t, size_t>, int> counts;
    for (const auto& segment : expected)
    {
        const size_t a = points.add(segment[0], 1e-5), b = points.add(segment[1], 1e-5);
        ++counts[std::make_pair(std::min(a, b), std::max(a, b))];
    }
    for (size_t d = 0; d < decoded.size(); ++d)
    {
        ASSERT_EQ(2u, decoded[d].size()) << what << " segment " << d;
        const size_t a = points.find(decoded[d][0], 1e-3), b = points.find(decoded[d][1], 1e-3);
        ASSERT_NE(RemotePoints::NONE, a) << what << " segment " << d << ": an end no drawn segment has";
        ASSERT_NE(RemotePoints::NONE, b) << what << " segment " << d << ": an end no drawn segment has";
        // A decoded pair that joins two known points but is no drawn segment makes a new entry
        // with -1, so it is counted as wrong below as well.
        --counts[std::make_pair(std::min(a, b), std::max(a, b))];
    }
    size_t wrong = 0;
    for (const auto& entry : counts) wrong += entry.second != 0 ? 1 : 0;
    EXPECT_EQ(0u, wrong) << what << ": segments missing or repeated, of " << expected.size();
}

// The chunk model through the grid API with three states of displacement
// and node fringes: the shell flat shaded (split at its fold), the block in
// the style of the case, the beams and points drawn as lines; mirrored
// through x = -1 with a master plane z = -3; an isovolume of the node scalar
// over the block; two particle trace groups in the steady flow through the
// block, the first coloured by the node scalar.
struct CoveredModel
{
    PtrRef<ug::DataSourceKRF> source = new ug::DataSourceKRF(3);
    PtrRef<ug::UnstructGridModel> model = new ug::UnstructGridModel;
    PtrRef<ug::Isovolume> isovolume = new ug::Isovolume;
    PtrRef<ug::ParticleTraceGroup> coloured = new ug::ParticleTraceGroup;
    PtrRef<ug::ParticleTraceGroup> plain = new ug::ParticleTraceGroup;

    // Only the draw style of the block changes from case to case; shell, mirroring, isovolume and
    // traces stay the same, so a failure in one case alone points to that style.
    CoveredModel(const std::string& name, ug::PartSettings::DrawStyle blockStyle)
    {
        chunktest::ChunkModelSpec spec;
        spec.states = 3;
        // Gives the test file the vector result that both trace groups follow below.
        spec.velocities = true;
        const KRStringArray files = chunktest::ChunkModelFile(name, spec);
        EXPECT_TRUE(source->open(Str(~files[0]), nullptr));
        model->setDataSource(source.p());
        model->modelSpec().setStateIds({1, 2, 3});
        model->modelSpec().setFringesResultId(1);
        // Displacements make the geometry differ from state to state, so a frame exported with the
        // positions of another one is noticed.
        model->modelSpec().setDisplacementResultId(4);
        model->partSettings(0, 1)->setSmoothShading(false);
        model->partSettings(0, 2)->setDrawStyle(blockStyle);
        ug::MirrorSettings& mirror = model->mirrorSettings();
        mirror.enableMirroring(true);
        mirror.setReflective(true);
        // One pass gives one copy through the first plane. Together with the master plane that
        // makes four transformations, those of coveredPasses; the second plane adds none to them.
        mirror.setNumberOfMirrorPasses(1);
        // The plane's four numbers are a, b, c and d of ax + by + cz + d = 0: x + 1 = 0 is x = -1,
        // and the master plane below, z + 3 = 0, is z = -3.
        mirror.setFirstPlane(Plane(1, 0, 0, 1));
        mirror.setSecondPlane(Plane(0, 1, 0, 0));
        mirror.setMasterPlane(Plane(0, 0, 1, 3));
        // Block nodes hold 1.35 .. 1.52 in state 1, one more each state:
        // part of the block, all of it, part of it again.
        isovolume->setIsoScalarResultId(1);
        // In state 1 the minimum 1.40 cuts the range 1.35 to 1.52 from below. State 2, with 2.35
        // to 2.52, lies wholly inside. In state 3 the maximum 3.47 cuts 3.35 to 3.52 from above.
        isovolume->setMinimumIsoValue(1.40);
        isovolume->setMaximumIsoValue(3.47);
        model->addIsovolume(isovolume.p());
        coloured->setVectorResultId(5);
        coloured->setMapScalarResultId(1);
        coloured->setSeedPoints({{0.25, 20.25, 0.6}, {0.5, 21.0, 0.6}});
        model->addParticleTraceGroup(coloured.p());
        plain->setVectorResultId(5);
        // This group maps no scalar, so its traces must come out without an image and without
        // texture coordinates.
        plain->setVisualizationStyle(ug::ParticleTraceGroup::LINES);
        plain->setSeedPoints({{0.75, 20.5, 0.8}});
        model->addParticleTraceGroup(plain.p());
        EXPECT_TRUE(model->updateVisualization(ug::UnstructGridModel::FULL_UPDATE, nullptr, nullptr));
        EXPECT_EQ(3u, model->frameCount());
    }
};

// The plain pass, the mirror through x = -1, the master reflection through
// z = -3 and both, worked out by hand.
std::vector<RemoteMatrix> coveredPasses()
{
    RemoteMatrix first = remoteIdentity();
    // Mirroring through x = -1 is x' = -x - 2: the plane itself stays at -1, and x = 0 goes to -2.
    // In the same way the master reflection is z' = -z - 6, which keeps z = -3.
    first[0] = -1.0;
    first[12] = -2.0;
    RemoteMatrix master = remoteIdentity();
    master[10] = -1.0;
    master[14] = -6.0;
    RemoteMatrix both = first;
    both[10] = -1.0;
    both[14] = -6.0;
    return {remoteIdentity(), first, master, both};
}

// Answers the place in the list of the pass that matches, or the list's size when none does, so
// callers have to check the range before they use it as an index.
size_t passOf(const RemoteMatrix& transformation, const std::vector<RemoteMatrix>& passes)
{
    for (size_t p = 0; p < passes.size(); ++p)
    {
        bool same = true;
        // A small tolerance, since the values went through single precision on their way into the
        // fragment.
        for (size_t i = 0; i < 16; ++i) same = same && std::fabs(transformation[i] - passes[p][i]) < 1e-5;
        if (same) return p;
    }
    return passes.size();
}

// Compares one frame part by part and, within a part, pass by pass. The display is asked once per
// part for what it draws; the chunks are sorted into the passes by their transformation, and each
// pass is held against the drawn primitives moved by the matrix worked out by hand.
void expectPartsCoveredPerPass(const Packets& packets, KRFrameSet& frameSet, uint32_t f, const std::string& what)
{
    const std::vector<RemoteMatrix> passes = coveredPasses();
    const zvlwpx::PktFrame frame = remoteFrame(packets, f);
    KRFrame* krFrame = frameSet.GetFrame(static_cast<int>(f));
    ASSERT_TRUE(krFrame);
    // Chunks number the visible parts only, so this counter advances just for parts that are not
    // skipped. With the parts visible, hidden, visible, the third has k = 2 but ordinal 1.
    int ordinal = 0;
    size_t drawnInFrame = 0;
    for (int k = 0; k < krFrame->GetNumParts(); ++k)
    {
        KRPart* part = krFrame->GetPart(k);
        if (!part || !part->GetPartAttributes() || !part->GetPartAttributes()->GetPartAttributes().GetVisible())
            continue;
        const std::vector<RemoteTriangle> drawn = remoteDrawnTriangles(*part);
        // Keeps the test from passing on nothing: with no triangles on either side, all the
        // comparisons below would agree.
        drawnInFrame += drawn.size();
        // A part drawn as lines, points or outline goes out as its render
        // parts: its segments are checked as well.
        const KRDrawStyle style = part->GetPartAttributes()->GetPartAttributes().GetDrawStyle();
        const bool renderParts = style != KR_DRAWSTYLE_SURFACE && style != KR_DRAWSTYLE_HIDDEN_LINES;
        const std::vector<std::array<zvl::Vec3d, 2>> drawnSegments =
                renderParts ? remoteDrawnSegments(*part) : std::vector<std::array<zvl::Vec3d, 2>>();
        // Indexed by pass first, then by polygon, then by corner.
        std::vector<std::vector<std::vector<zvl::Vec3d>>> decoded(passes.size());
        std::vector<std::vector<std::vector<zvl::Vec3d>>> decodedSegments(passes.size());
        for (const zvlwpx::PktChunk& chunk : frame.chunkArr)
        {
            // Outline mesh chunks hold edges laid over a part's faces, not faces, so they have no
            // place in either comparison.
            if (chunk.objectType != zvlwpx::PktObjectType::PART || chunk.objectIndex != ordinal || chunk.isOutlineMesh)
                continue;
            const bool segments = chunk.fixedNodesPerPrimitive == 2;
            // Drops chunks of single points, and segments where the part's style does not ask for
            // them. A count of 0 or below means that the chunk lists its counts per polygon, so it
            // passes.
            if ((chunk.fixedNodesPerPrimitive > 0 && chunk.fixedNodesPerPrimitive < 3) && !(segments && renderParts))
                continue;
            RemotePolygons polygons = remotePolygons(packets, chunk);
            const size_t pass = passOf(polygons.transformation, passes);
            ASSERT_LT(pass, passes.size()) << what << " part " << k << ": a transformation of no mirror pass";
            for (auto& polygon : polygons.polygons)
                (segments ? decodedSegments : decoded)[pass].push_back(std::move(polygon));
        }
        for (size_t p = 0; p < passes.size(); ++p)
        {
            const std::string pass =
                    what + " frame " + std::to_string(f) + " part " + std::to_string(k) + " pass " + std::to_string(p);
            // Copied for each pass because the corners are moved in place; reusing one list would
            // pile the mirror passes on top of each other.
            std::vector<RemoteTriangle> expected = drawn;
            for (RemoteTriangle& t : expected)
                for (zvl::Vec3d& v : t) v = remoteApply(passes[p], v);
            expectCoveredOnce(expected, decoded[p], pass);
            if (!renderParts) continue;
            std::vector<std::array<zvl::Vec3d, 2>> expectedSegments = drawnSegments;
            for (auto& segment : expectedSegments)
                for (zvl::Vec3d& v : segment) v = remoteApply(passes[p], v);
            // An empty list would make the segment comparison pass without a single segment
            // checked.
            EXPECT_FALSE(expectedSegments.empty()) << pass;
            expectSegmentsOnce(expectedSegments, decodedSegments[p], pass);
        }
        ++ordinal;
    }
    EXPECT_GT(drawnInFrame, 0u) << what;
}

// The isovolume is held against the display without any mirror pass. Its chunks' transformations
// are applied, so a mirrored copy would put corners where nothing is drawn and fail.
void expectIsovolumeCovered(const Packets& packets, KRFrameSet& frameSet, uint32_t f, const std::string& what)
{
    const zvlwpx::PktFrame frame = remoteFrame(packets, f);
    KRFrame* krFrame = frameSet.GetFrame(static_cast<int>(f));
    ASSERT_TRUE(krFrame);
    ASSERT_EQ(1, krFrame->GetNumIsoVolumes());
    const std::vector<RemoteTriangle> drawn = remoteDrawnTriangles(*krFrame->GetIsoVolume(0));
    // The bounds were chosen to leave something of the block in each of the three states, so an
    // empty isovolume means a broken model and not a valid case.
    EXPECT_FALSE(drawn.empty()) << what << " frame " << f;
    std::vector<std::vector<zvl::Vec3d>> decoded;
    for (const zvlwpx::PktChunk& chunk : frame.chunkArr)
    {
        if (chunk.objectType != zvlwpx::PktObjectType::ISOVOLUME) continue;
        EXPECT_EQ(0, chunk.objectIndex);
        if (chunk.fixedNodesPerPrimitive > 0 && chunk.fixedNodesPerPrimitive < 3) continue;
        RemotePolygons polygons = remotePolygons(packets, chunk);
        for (auto& polygon : polygons.polygons) decoded.push_back(std::move(polygon));
    }
    expectCoveredOnce(drawn, decoded, what + " isovolume frame " + std::to_string(f));
}

// Walks the groups in the order they were added and their traces in order, and expects the frame's
// records in that same sequence. Positions, times and texture coordinates are each checked against
// the trace data of the grid API.
void expectTracesPointByPoint(const Packets& packets, CoveredModel& m, uint32_t f, const std::string& what)
{
    const zvlwpx::PktFrame frame = remoteFrame(packets, f);
    const KRColorLegend* legend =
            m.model->internal_krFrameSet()->GetColorLegend(KRLegendType(0), KRResultID(1, -1));
    ASSERT_TRUE(legend);
    // The order must be that of the addParticleTraceGroup calls, since the place in this list is
    // compared with the record's group index.
    const ug::ParticleTraceGroup* groups[] = {m.coloured.p(), m.plain.p()};
    // Starting values beyond any time stamp, so the first one replaces both.
    double lo = 1e300, hi = -1e300;
    // Counts on across both groups. After the loops it must equal the number of records, which
    // shows that no extra trace was written.
    size_t decodedTrace = 0;
    for (uint16_t g = 0; g < 2; ++g)
    {
        std::vector<ug::ParticleTraceData> traces;
        groups[g]->traceData(f, &traces);
        ASSERT_FALSE(traces.empty()) << what << " group " << g;
        for (const ug::ParticleTraceData& trace : traces)
        {
            SCOPED_TRACE(what + " frame " + std::to_string(f) + " group " + std::to_string(g));
            ASSERT_LT(decodedTrace, frame.particleTraceArr.size());
            const zvlwpx::PktParticleTrace& record = frame.particleTraceArr[decodedTrace++];
            EXPECT_EQ(g, record.groupIndex);
            const std::vector<Vec3d> positions = trace.positions();
            const std::vector<zvl::Vec3f> decoded =
                    wpxtest::restoreVec3(remoteFragment(packets, record.positionArrFragmentIdx));
            // The sizes must agree before the points are compared by index; a trace that was
            // thinned out fails here.
            ASSERT_EQ(positions.size(), decoded.size());
            ASSERT_GT(positions.size(), 1u) << "the trace went nowhere";
            for (int a = 0; a < 3; ++a)
            {
                // Positions are quantised per axis over the extent of the trace, so the margin is
                // taken per axis as well, instead of one fixed number for all.
                const float step = chunktest::QuantisationStep(decoded, a);
                for (size_t p = 0; p < positions.size(); ++p)
                    EXPECT_NEAR(positions[p][a], decoded[p][a], step) << "point " << p << " axis " << a;
            }
            const std::vector<double> times = trace.timeStamps();
            ASSERT_EQ(positions.size(), times.size());
            const std::vector<float> decodedTimes = remoteFloats(remoteFragment(packets, record.timeArrFragmentIdx));
            ASSERT_EQ(times.size(), decodedTimes.size());
            for (size_t p = 0; p < times.size(); ++p)
            {
                // Times are not quantised: the same double turned into a float must give exactly
                // the same value.
                EXPECT_EQ(static_cast<float>(times[p]), decodedTimes[p]) << "point " << p;
                lo = std::min(lo, times[p]);
                hi = std::max(hi, times[p]);
            }
            if (g == 1)
            {
                // Not coloured: no image, no coordinates.
                EXPECT_EQ(-1, record.textureImageFragmentIdx);
                EXPECT_EQ(-1, record.texCoordArrFragmentIdx);
                continue;
            }
            EXPECT_GE(record.textureImageFragmentIdx, 0);
            const std::vector<double> values = trace.scalarValues();
            ASSERT_EQ(positions.size(), values.size());
            const std::vector<uint32_t> words =
                    chunktest::DecodedIndices(remoteFragment(packets, record.texCoordArrFragmentIdx));
            ASSERT_EQ(values.size(), words.size());
            for (size_t p = 0; p < values.size(); ++p)
            {
                // A word turns into a coordinate by a division by 32000, after 33000 is taken off
                // words from 33000 up: 16000 and 49000 both give 0.5.
                const float u = words[p] >= 33000 ? (words[p] - 33000) / 32000.0f : words[p] / 32000.0f;
                // The legend of the display model says which colour position the value has, so the
                // trace in the viewer takes the same colour as on the display.
                EXPECT_NEAR(legend->mapToTextureCoord(values[p]).x(), u, 1e-4) << "point " << p;
            }
        }
    }
    EXPECT_EQ(decodedTrace, frame.particleTraceArr.size()) << what;
    // The time range of the frame spans both groups, which is why lo and hi are gathered over the
    // coloured and the plain traces alike.
    EXPECT_EQ(static_cast<float>(lo), frame.particleTraceMinTime) << what;
    EXPECT_EQ(static_cast<float>(hi), frame.particleTraceMaxTime) << what;
}

TEST(ExportConstantRemoteModel, ChunksCoverWhatTheDisplayDrawsInEveryOutput)
{
    const struct
    {
        const char* name;
        ug::PartSettings::DrawStyle blockStyle;
    } cases[] = {{"surface", ug::PartSettings::SURFACE},
                 {"mesh", ug::PartSettings::SURFACE_MESH},
                 {"hidden-lines", ug::PartSettings::HIDDEN_LINES_REMOVED},
                 {"lines", ug::PartSettings::LINES}};
    // Each style gets a model, a folder and an exporter of its own, so no chunk or setting can
    // come over from the style before it.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        CoveredModel m(std::string("remote-covered-") + c.name, c.blockStyle);
        const std::string folder = remoteFolder(std::string("covered-") + c.name);
        qln::exp::ExportConstantRemoteModel exporter;
        exporter.setModel(m.model.p());
        ASSERT_TRUE(exporter.save(Str((folder + "/db").c_str())));
        ASSERT_TRUE(exporter.saveBinBundle(Str((folder + "/model.wpx").c_str())));
        ASSERT_TRUE(exporter.saveJsBundle(Str((folder + "/model.json").c_str())));
        // Read back once from disk and then used for all frames. From here on the only link to the
        // exporter is what the files hold.
        const Packets outputs[] = {folderPackets(folder + "/db"), binBundlePackets(folder + "/model.wpx"),
                                   scriptBundlePackets(remoteText(folder + "/model.json"))};
        const char* const names[] = {"database", "binary bundle", "json bundle"};
        // The frame set that the model displays; it must not be updated between the saves and the
        // comparisons, or expected and exported geometry would belong to different states.
        KRFrameSet& frameSet = *m.model->internal_krFrameSet();
        for (size_t o = 0; o < 3; ++o)
        {
            expectFramesAndTheirFragments(outputs[o], names[o]);
            for (uint32_t f = 0; f < 3; ++f)
            {
                expectPartsCoveredPerPass(outputs[o], frameSet, f, names[o]);
                expectIsovolumeCovered(outputs[o], frameSet, f, names[o]);
                expectTracesPointByPoint(outputs[o], m, f, names[o]);
            }
        }
        // Without cutting planes all three carry the same packets.
        EXPECT_EQ(outputs[0].frames, outputs[1].frames);
        EXPECT_EQ(outputs[0].fragments, outputs[1].fragments);
        EXPECT_EQ(outputs[1].frames, outputs[2].frames);
    }
}

} // namespace
