/*
 * Checks the compact geometry file that a geometry model exports, by writing it, parsing the bytes
 * back and comparing the records with the drawables of the display model. The usual path is to add
 * parts, run update(false) so that drawables are built, and then export. Since the export reads
 * the display model and not the part list, leaving out the update changes what is written. The
 * failure cases look at the return value, the logged reason and the files left on disk.
 */
#include "FileWriteFailureTable.h"
#include "GeoTestSupport.h"
#include "LogTestSupport.h"
#include "QgeoTestReader.h"
#include "qlnGeoDataIndexedPolylines.h"
#include "qlnGeoDataIndexedTriangles.h"
#include "qlnGeoDataTriangleFan.h"
#include "qlnGeoDataTriangleStrip.h"
#include "qlnGeoEffectColor.h"
#include "qlnGeoEffectOpacity.h"
#include "qlnGeoGeometryModel.h"
#include "qlnGeoGeometryModel_p.h"
#include "qlnGeoPart.h"
#include "qlnGeoPartSettings.h"
#include "qlnGeoZvlPart_p.h"
#include "zvlDrawableGeo.h"
#include "zvlModelBasicList.h"
#include "zvlPrimitiveSet.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

using namespace qln;
using namespace qln::geo;

namespace {

// The name is joined on without a separator because TempDir() already ends in one.
std::string geoExportPath(const char* name)
{
    return ::testing::TempDir() + name;
}

const std::vector<Vec3d> kGeoExportQuad = {Vec3d(0, 0, 0), Vec3d(1, 0, 0), Vec3d(1, 1, 0), Vec3d(0, 1, 0)};

// Sets the capabilities straight on the private side, so no view is needed. This comes before any
// part is added, so the drawables of later updates are built for the shader pipeline.
PtrRef<GeometryModel> geoShaderModel()
{
    PtrRef<GeometryModel> model = new GeometryModel;
    zvl::OpenGLCapabilities caps;
    caps.setSupportsShaderBasedPipeline(true);
    model->m_pimpl->setViewCapabilities(caps, false);
    return model;
}

// What the drawable draws, as triangle corners in face order.
std::vector<int32_t> geoDrawnTriangles(const zvl::DrawableGeo* geo)
{
    std::vector<int32_t> corners;
    for (size_t s = 0; s < geo->primitiveSetCount(); ++s)
    {
        const zvl::PrimitiveSet* set = geo->primitiveSet(s);
        unsigned int c[3];
        for (size_t t = 0; t < set->triangleCount(); ++t)
        {
            // Each set expands its own fan, strip or list into separate triangles here, so the
            // result compares directly with the index list of a record.
            set->triangleCorners(t, c);
            corners.insert(corners.end(), {int32_t(c[0]), int32_t(c[1]), int32_t(c[2])});
        }
    }
    return corners;
}

} // namespace

class GeoExport : public geotest::GeoTest
{
};

TEST_F(GeoExport, TriangleDrawablesAreWrittenByTheLayoutAndReadBack)
{
    PtrRef<GeometryModel> model = geoShaderModel();
    PtrRef<Part> red = new Part(new DataIndexedTriangles(kGeoExportQuad, {0, 1, 2, 0, 2, 3}));
    red->settings()->addEffect(new EffectColor(Color3f(1, 0, 0)));
    model->addPart(red.p());
    model->addPart(new Part(new DataIndexedPolylines(kGeoExportQuad, {{0, 1, 2}})));
    model->addPart(new Part(new DataTriangleFan({Vec3d(0, 0, 1), Vec3d(1, 0, 1), Vec3d(1, 1, 1), Vec3d(0, 1, 1),
                                                 Vec3d(-1, 1, 1)})));
    model->addPart(new Part(new DataTriangleStrip(kGeoExportQuad)));
    model->update(false);
    // The four parts look up to four display-model positions below, so a merge of any two would
    // make those lookups wrong; the test stops here in that case.
    ASSERT_EQ(4u, model->renderedPartCount());

    const std::string path = geoExportPath("GeoExportLayout.qgeo");
    ASSERT_TRUE(model->internal_exportGeometry(Str(path)));
    const qgeotest::QgeoFile file = qgeotest::ParseQgeo(qgeotest::ReadBytes(path));
    ASSERT_TRUE(file.valid) << file.error;
    ASSERT_EQ(3u, file.records.size()) << "triangles, fan and strip; the polylines are passed over";
    EXPECT_EQ(1, file.records[0].partId);
    EXPECT_EQ(3, file.records[1].partId) << "numbered by display-model position";
    EXPECT_EQ(4, file.records[2].partId);
    // Red sits in the highest byte and opacity in the lowest: (1, 0, 0) at full opacity packs to
    // FF 00 00 FF.
    EXPECT_EQ(0xFF0000FFu, file.records[0].color) << "opaque red";

    auto* list = static_cast<zvl::ModelBasicList*>(model->internal_zvlModel());
    // Position 1 holds the polylines, which have no record. Records 0, 1 and 2 therefore come from
    // positions 0, 2 and 3, and their part ids are those positions plus one: 1, 3 and 4.
    const size_t positions[] = {0, 2, 3};
    for (size_t r = 0; r < 3; ++r)
    {
        SCOPED_TRACE(r);
        const zvl::DrawableGeo* geo = list->part(positions[r])->drawable();
        std::vector<float> vertices;
        for (size_t v = 0; v < geo->vertexCount(); ++v)
            for (int k = 0; k < 3; ++k) vertices.push_back(geo->vertexArray()->get(v)[k]);
        EXPECT_EQ(3, file.records[r].nodesPerPrimitive) << "triangles only";
        EXPECT_EQ(0, file.records[r].normalsFlag);
        EXPECT_EQ(vertices, file.records[r].vertices);
        EXPECT_EQ(geoDrawnTriangles(geo), file.records[r].indices) << "fans and strips as triangle lists";
    }
    // Five fan vertices give three triangles, all starting at vertex 0.
    EXPECT_EQ(std::vector<int32_t>({0, 1, 2, 0, 2, 3, 0, 3, 4}), file.records[1].indices);
    // The second strip triangle is 2, 1, 3 and not 1, 2, 3, which keeps its winding the same as
    // that of the first.
    EXPECT_EQ(std::vector<int32_t>({0, 1, 2, 2, 1, 3}), file.records[2].indices);
    std::remove(path.c_str());
}

TEST_F(GeoExport, ShortAndLongIndicesGiveIdenticalFiles)
{
    // A 16-bit index reaches 65536 vertices, so 70000 make the layout choose 32-bit indices
    // although the one triangle uses just 0, 1 and 2. The cast below confirms that choice before
    // the file is written.
    std::vector<Vec3d> vertices(70000, Vec3d(1, 1, 1));
    // With all vertices equal the triangle would have no area, so two corners are moved away from
    // (1, 1, 1).
    vertices[1] = Vec3d(2, 0, 0);
    vertices[2] = Vec3d(0, 2, 0);
    PtrRef<GeometryModel> model = geoShaderModel();
    model->addPart(new Part(new DataIndexedTriangles(vertices, {0, 1, 2})));
    model->update(false);
    auto* list = static_cast<zvl::ModelBasicList*>(model->internal_zvlModel());
    ASSERT_TRUE(dynamic_cast<zvl::PrimitiveSetIndexedUInt*>(list->part(0)->drawable()->primitiveSet(0)));
    const std::string longPath = geoExportPath("GeoExportLong.qgeo");
    ASSERT_TRUE(model->internal_exportGeometry(Str(longPath)));

    // The same geometry through a 16-bit drawable.
    zvl::DrawableGeo* geo = list->part(0)->drawable();
    zvl::ref<zvl::Array<unsigned short>> shorts = new zvl::Array<unsigned short>(3);
    for (unsigned short i = 0; i < 3; ++i) (*shorts)[i] = i;
    zvl::ref<zvl::PrimitiveSetIndexedUShort> set = new zvl::PrimitiveSetIndexedUShort(zvl::PT_TRIANGLES);
    set->setIndices(shorts.p());
    // The 32-bit set has to go first, or the drawable would hold both sets and draw the triangle
    // twice. No update follows, as the swap exists in the display model alone.
    geo->removeAllPrimitiveSets();
    geo->addPrimitiveSet(set.p());
    const std::string shortPath = geoExportPath("GeoExportShort.qgeo");
    ASSERT_TRUE(model->internal_exportGeometry(Str(shortPath)));

    const std::vector<unsigned char> longBytes = qgeotest::ReadBytes(longPath);
    EXPECT_EQ(longBytes, qgeotest::ReadBytes(shortPath));
    EXPECT_TRUE(qgeotest::ParseQgeo(longBytes).valid);
    std::remove(longPath.c_str());
    std::remove(shortPath.c_str());
}

TEST_F(GeoExport, ExportWithoutUpdateWritesThePreviousDisplayModel)
{
    PtrRef<GeometryModel> model = geoShaderModel();
    model->addPart(new Part(new DataIndexedTriangles(kGeoExportQuad, {0, 1, 2})));
    model->update(false);
    // This part looks like the first, and such parts can share one drawable. A count of one record
    // would thus not prove that it was left out, which is why the indices are compared as well.
    model->addPart(new Part(new DataIndexedTriangles(kGeoExportQuad, {0, 2, 3})));
    const std::string path = geoExportPath("GeoExportPrevious.qgeo");
    ASSERT_TRUE(model->internal_exportGeometry(Str(path)));
    const qgeotest::QgeoFile file = qgeotest::ParseQgeo(qgeotest::ReadBytes(path));
    ASSERT_TRUE(file.valid) << file.error;
    ASSERT_EQ(1u, file.records.size());
    EXPECT_EQ(std::vector<int32_t>({0, 1, 2}), file.records[0].indices);
    EXPECT_EQ(0x0081A3FFu, file.records[0].color) << "the default colour, opaque";
    // Still dirty means that the export did not run the pending update on its own.
    EXPECT_TRUE(model->m_pimpl->isDirty());
    std::remove(path.c_str());
}

// A model with nothing to write answers false and leaves the path as it
// was: an earlier file keeps its bytes, and where there was none no empty
// file appears.
TEST_F(GeoExport, EmptyModelOrUnopenableFileAnswerFalse)
{
    PtrRef<GeometryModel> model = geoShaderModel();
    const std::string folder = qlntest::wft::freshFolder("GeoExport", "empty");
    EXPECT_FALSE(model->internal_exportGeometry(Str(folder + "/none.qgeo")));
    qlntest::wft::writeAll(folder + "/earlier.qgeo", "earlier");
    EXPECT_FALSE(model->internal_exportGeometry(Str(folder + "/earlier.qgeo")));
    const std::map<std::string, std::string> expected = {{"earlier.qgeo", "file earlier"}};
    EXPECT_EQ(expected, qlntest::wft::snapshot(folder));

    model->addPart(new Part(new DataIndexedTriangles(kGeoExportQuad, {0, 1, 2})));
    // With a drawable in place the next export gets as far as opening the file, so its false has
    // another cause than the two above.
    model->update(false);
    // Capturing starts just before the failing export, so the count of one covers that call's
    // messages and nothing from the setup.
    logtest::CaptureAllLevels capture("qln.comp.Geometry");
    EXPECT_FALSE(model->internal_exportGeometry(Str(folder + "/no/such/folder/x.qgeo")));
    ASSERT_EQ(1u, capture.messages().size());
    EXPECT_EQ("Cannot write the compact geometry file '" + folder + "/no/such/folder/x.qgeo': No such file or directory",
              capture.messages()[0]);
}

// A full disk used to give a short file and still true, and the file was
// written in place: every step of the write rule is checked, with the
// reason logged once and the earlier file kept.
TEST_F(GeoExport, TheFilePassesTheWriteFailureTable)
{
    PtrRef<GeometryModel> model = geoShaderModel();
    // Enough vertices for the file to take several writes of the seam.
    std::vector<Vec3d> vertices;
    std::vector<unsigned int> indices;
    // Triangles share no vertices: step i = 1 adds vertices 3, 4 and 5 with the same indices.
    // Sixty steps give 180 vertices, or 540 coordinates, and 180 indices.
    for (unsigned int i = 0; i < 60; ++i)
    {
        vertices.insert(vertices.end(), {Vec3d(i, 0, 0), Vec3d(i, 1, 0), Vec3d(i + 1, 0, 0)});
        indices.insert(indices.end(), {3 * i, 3 * i + 1, 3 * i + 2});
    }
    model->addPart(new Part(new DataIndexedTriangles(vertices, indices)));
    model->update(false);
    qgeotest::RunQgeoWriteFailureTable(
        "geometry model export", "qln.comp.Geometry",
        [&](const std::string& target) { return model->internal_exportGeometry(Str(target)); }, 1);
}

TEST_F(GeoExport, ModelInfoLines)
{
    PtrRef<GeometryModel> model = new GeometryModel;
    model->setName(Str("M"));
    EXPECT_EQ(std::string("GeometryModel - name: M\nPart count: 0 (Unique (rendered) part count: 0)\n"
                          "Zvl model: 0 parts, Face count: 0, Vert count: 0\n"),
              std::string(model->modelInfo().toUtf8()));

    // Ten parts of equal look end up in one drawable. Their vertices are appended and not shared,
    // so 10 quads of 4 vertices count 40, including the fourth corner that no triangle uses.
    for (int i = 0; i < 10; ++i) model->addPart(new Part(new DataIndexedTriangles(kGeoExportQuad, {0, 1, 2})));
    model->update(false);
    EXPECT_EQ(std::string("GeometryModel - name: M\nPart count: 10 (Unique (rendered) part count: 1)\n"
                          "Zvl model: 1 parts, Face count: 10, Vert count: 40\n"),
              std::string(model->modelInfo().toUtf8()));
}
