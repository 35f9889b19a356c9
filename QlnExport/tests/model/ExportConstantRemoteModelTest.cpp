// A native-format model shown through the grid API, exported as a folder
// database, a binary bundle and script bundles, and read back with the web
// export's own reader and a JSON parser.

#include "../../../LibUnstructWpx/tests/Chunks/ChunkTestModel.h"
#include "../../../LibUnstructWpx/tests/WpxPacketReader.h"

#include "qlnExpExportConstantRemoteModel.h"

#include "qlnUgCuttingPlane.h"
#include "qlnUgDataSourceKRF.h"
#include "qlnUgIsosurface.h"
#include "qlnUgModelSpec.h"
#include "qlnUgUnstructGridModel.h"

#include "qlnPtrRef.h"
#include "qlnVisCamera.h"
#include "zvlCamera.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <set>
#include <string>

using namespace qln;

namespace {

std::string remoteFolder(const std::string& name)
{
    const std::filesystem::path folder = std::filesystem::path(::testing::TempDir()) / ("remote-" + name);
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder.string();
}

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

    RemoteModel(const std::string& name, bool features)
    {
        chunktest::ChunkModelSpec spec;
        spec.states = 3;
        const KRStringArray files = chunktest::ChunkModelFile(name, spec);
        EXPECT_TRUE(source->open(Str(~files[0]), nullptr));
        model->setDataSource(source.p());
        model->modelSpec().setStateIds({1, 2, 3});
        model->modelSpec().setFringesResultId(1);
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
        EXPECT_TRUE(model->updateVisualization(ug::UnstructGridModel::FULL_UPDATE, nullptr, nullptr));
        EXPECT_EQ(3u, model->frameCount());
    }
};

// The frames and fragments of one output as encoded packets.
struct Packets
{
    std::map<uint32_t, wpxtest::Bytes> frames;
    std::map<uint32_t, wpxtest::Bytes> fragments;
    nlohmann::json info;
};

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

Packets scriptBundlePackets(const std::string& objectText)
{
    Packets packets;
    wpxtest::ScriptBundle bundle;
    std::string why;
    EXPECT_TRUE(wpxtest::readScriptBundleObject(objectText, &bundle, &why)) << why;
    bool ok = true;
    for (size_t i = 0; i < bundle.object["frameArr"].size(); ++i)
        packets.frames[static_cast<uint32_t>(i)] = wpxtest::base64Decode(bundle.object["frameArr"][i], &ok);
    for (size_t i = 0; i < bundle.object["fragmentArr"].size(); ++i)
        if (!bundle.object["fragmentArr"][i].is_null())
            packets.fragments[static_cast<uint32_t>(i)] = wpxtest::base64Decode(bundle.object["fragmentArr"][i], &ok);
    EXPECT_TRUE(ok);
    packets.info = bundle.object["modelInfo"];
    return packets;
}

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
    ASSERT_EQ(3u, packets.frames.size()) << output;
    const int fragmentCount = packets.info["fragmentCount"];
    std::set<uint32_t> named;
    for (const auto& entry : packets.frames)
    {
        zvlwpx::PktFrame frame;
        std::string why;
        ASSERT_TRUE(wpxtest::decodeExactly(entry.second, &wpxtest::readFrame, &frame, &why)) << output << why;
        EXPECT_EQ(entry.first, frame.frameIndex);
        for (const zvlwpx::PktChunk& c : frame.chunkArr)
            for (int i : {c.vertexArrFragmentIdx, c.normalArrFragmentIdx, c.texCoordArrFragmentIdx,
                          c.nodesPerPrimitiveArrFragmentIdx, c.connectsFragmentIdx, c.textureImageFragmentIdx,
                          c.transformationFragmentIdx})
            {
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
        EXPECT_EQ(entry.first, fragment.fragmentIdx);
    }
}

zvl::ref<zvl::Camera> lookingDown(bool perspective)
{
    zvl::ref<zvl::Camera> camera = new zvl::Camera;
    camera->setViewport(0, 0, 200, 100);
    // Eye at (3, 2, 10) looking along -z, up +y.
    zvl::Mat4d view;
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
    qln::exp::ExportConstantRemoteModel exporter;
    EXPECT_EQ(2, qln::exp::ExportConstantRemoteModel::dataFormatVersion());
    EXPECT_FALSE(exporter.save(Str(folder.c_str())));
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
    exporter.setDefaultCamera(vis::Camera(camera.p()));
    ASSERT_TRUE(exporter.save(Str((folder + "/db").c_str())));
    ASSERT_TRUE(exporter.saveBinBundle(Str((folder + "/model.wpx").c_str())));
    ASSERT_TRUE(exporter.saveJsBundle(Str((folder + "/model.json").c_str())));
    ASSERT_TRUE(exporter.saveJsBundle(Str((folder + "/model.js").c_str())));

    const Packets database = folderPackets(folder + "/db");
    const Packets binary = binBundlePackets(folder + "/model.wpx");
    const Packets json = scriptBundlePackets(remoteText(folder + "/model.json"));
    const std::string script = remoteText(folder + "/model.js");
    const Packets scripted = scriptBundlePackets(script.substr(script.find('\n') + 1, script.find("\n}\n") + 2 - script.find('\n') - 1));
    expectFramesAndTheirFragments(database, "database");
    expectFramesAndTheirFragments(binary, "binary bundle");
    expectFramesAndTheirFragments(json, "json bundle");
    // The bundles chunk alike; the database cuts its planes for picking.
    EXPECT_EQ(binary.frames, json.frames);
    EXPECT_EQ(binary.fragments, json.fragments);
    EXPECT_EQ(json.frames, scripted.frames);
    EXPECT_EQ(json.fragments, scripted.fragments);

    for (const Packets* output : {&database, &binary, &json})
    {
        EXPECT_EQ(7, output->info["particleTraceStepCount"]);
        EXPECT_EQ(3, output->info["frameCount"]);
        EXPECT_NEAR(40.0, output->info["defaultCamera"]["fieldOfViewYDeg"].get<double>(), 1e-4);
        EXPECT_EQ(-1.0, output->info["defaultCamera"]["direction"]["z"]);
        EXPECT_EQ(10.0, output->info["defaultCamera"]["eye"]["z"]);
        EXPECT_EQ(1u, output->info["cuttingPlaneInfoArr"].size());
        EXPECT_EQ(3u, output->info["partInfoArr"].size());
    }
    EXPECT_EQ(0, database.info["hasLowResGridForFrameIndex"]);
    EXPECT_EQ(0, binary.info["hasLowResGridForFrameIndex"]);
    EXPECT_EQ(-1, json.info["hasLowResGridForFrameIndex"]);
    // Parts, the cutting plane and the isosurface all have chunks.
    std::set<int> objectTypes;
    zvlwpx::PktFrame first;
    std::string why;
    ASSERT_TRUE(wpxtest::decodeExactly(binary.frames.at(0), &wpxtest::readFrame, &first, &why)) << why;
    for (const zvlwpx::PktChunk& chunk : first.chunkArr) objectTypes.insert(static_cast<int>(chunk.objectType));
    EXPECT_EQ(std::set<int>({0, 1, 2}), objectTypes);
    EXPECT_TRUE(std::filesystem::exists(folder + "/db/query/geoPartChunkIndex.dat"));
    EXPECT_TRUE(std::filesystem::exists(folder + "/db/query/objElementData_type1_index0.dat"));
    EXPECT_TRUE(std::filesystem::exists(folder + "/db/lowResGridDirectory.dat"));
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
    EXPECT_EQ(database.frames, binary.frames);
    EXPECT_EQ(database.fragments, binary.fragments);
    // Saving again reuses the folder and writes the same.
    ASSERT_TRUE(exporter.save(Str((folder + "/db").c_str())));
    EXPECT_EQ(database.frames, folderPackets(folder + "/db").frames);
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
        int written;
    } cases[] = {{7, 7}, {(uint64_t(1) << 32) + 5, 5}, {uint64_t(1) << 31, 0}, {(uint64_t(1) << 32) - 1, 0}};
    for (const auto& c : cases)
    {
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
    exporter.setDefaultCamera(vis::Camera(perspective.p()));
    exporter.setDefaultCamera(vis::Camera(ortho.p()));
    ASSERT_TRUE(exporter.saveJsBundle(Str(path.c_str())));
    const nlohmann::json camera = scriptBundlePackets(remoteText(path)).info["defaultCamera"];
    EXPECT_EQ(0u, camera.count("fieldOfViewYDeg"));
    EXPECT_DOUBLE_EQ(6.0, camera["frontPlaneFrustumHeight"].get<double>());
}

} // namespace
