// The OBJ export streams group by group: per part a query hands out the
// drawn triangles with their vertices, normals and (with fringes) texture
// coordinates, the lines are formatted straight into one buffer by the kit's
// number-line writer ("%g" text in any locale, no string per number) and the
// buffer goes to the file a few kilobytes at a time. Materials are collected
// while the groups are written (a colour by its packed name, a texture by
// its result, its legend PNG written when first met) and listed in the MTL
// file at the end.
//
// The OBJ file, its MTL file and its PNGs are one group of the kit's write
// rule: each is written beside its target, and they take their places only
// when all were written, the OBJ file last. A failure anywhere (a write, a
// texture that cannot be encoded, a close, a rename) leaves every target as
// it was, answers false and logs the reason once.

#include "Obj/qlnExpExportWavefrontObj_p.h"

#include "qlnUgConvert_p.h"
#include "qlnUgCuttingPlane.h"
#include "qlnUgCuttingPlaneData.h"
#include "qlnUgDataSource.h"
#include "qlnUgDataSourceDirectory.h"
#include "qlnUgModelSpec.h"
#include "qlnUgPartInfo.h"
#include "qlnUgPartSettings.h"
#include "qlnUgUnstructGridModel.h"
#include "qlnUgVisualizationPartQuery.h"

#include "qlnCoreComponent.h"
#include "qlnFileSystem.h"
#include "qlnImageIoPng.h"

#include "DisplayModel/KROFrame.h"
#include "DisplayModel/KROFrameSet.h"
#include "DisplayParts/KROPart.h"
#include "Foundation/KROIdentifiers.h"
#include "DataModel/KROImage.h"
#include "KROColorLegend.h"

#include "Support/qlnExpWriteFailure_p.h"

#include "zvlAssert.h"
#include "zvlFileSystem.h"

#include <algorithm>
#include <cstdint>
#include <cmath>
#include <cstring>

namespace qln {
namespace exp {

namespace {

// Surface, surface with mesh, surface with outline mesh.
bool objIsSurfaceStyle(ug::PartSettings::DrawStyle style)
{
    // The test goes by number: it holds as long as the three surface styles have the enumerator
    // values 0 to 2, so reordering DrawStyle would change which parts are exported.
    return static_cast<int>(style) >= 0 && static_cast<int>(style) <= 2;
}

// Maps a colour channel from 0..1 to 0..255 by cutting off the fraction: 0.5 gives 127.5 and so
// 127.
uint32_t objChannel(float value)
{
    const float scaled = value * 255.0f;
    // Written as a negated comparison so that NaN, which compares false, ends here as 0 together
    // with the negative values; converting either to an unsigned integer would be undefined.
    if (!(scaled >= 0.0f)) return 0u;
    // The upper bound is tested before the cast, so infinity and over-bright values become 255 and
    // cannot spill into the neighbouring channel when colorName packs them.
    return scaled >= 255.0f ? 255u : static_cast<uint32_t>(scaled);
}

// A line break in a name would end the group line and leave the rest of
// the name as a statement of its own.
std::string objGroupName(const Str& name)
{
    // Replaced byte by byte, so a CR LF pair becomes two blanks; bytes of multi-byte UTF-8
    // characters are never equal to either and stay intact.
    std::string text = name.toUtf8();
    std::replace(text.begin(), text.end(), '\n', ' ');
    std::replace(text.begin(), text.end(), '\r', ' ');
    return text;
}

} // namespace

// Gives the stem shared by the MTL file, the texture materials and the PNG files. Blanks, control
// characters and '#' become underscores, because OBJ and MTL statements split at blanks and '#'
// starts a comment: "my part#1.obj" gives "my_part_1". The OBJ file itself keeps the name the
// caller chose.
std::string ExportWavefrontObjPrivate::materialBaseName(const std::string& objName)
{
    std::string name = zvl::FileSystem::nameWithoutExtension(objName);
    for (char& c : name)
    {
        // Compared as unsigned: where char is signed, the bytes of a UTF-8 character above 0x7f
        // are negative and would pass as control characters.
        const unsigned char u = static_cast<unsigned char>(c);
        if (u <= ' ' || u == 0x7f || c == '#') c = '_';
    }
    return name;
}

// The name is the colour itself, so equal colours share one material without a search. Red fills
// the top byte and alpha the lowest: opaque red is 0xFF0000FF, named "Color_4278190335". Colours
// that differ by less than a channel step can fall on the same name.
std::string ExportWavefrontObjPrivate::colorName(const Color4f& color)
{
    const uint32_t packed = (objChannel(color.r()) << 24) | (objChannel(color.g()) << 16) |
                            (objChannel(color.b()) << 8) | objChannel(color.a());
    return "Color_" + std::to_string(packed);
}

// Rebuilds the legend picture in place as width x width pixels, using its first two rows: the
// upper part repeats row 0, the rest row 1. With width 8 and height 2, split is 4, so rows 0 to 3
// copy row 0 and rows 4 to 7 copy row 1.
bool ExportWavefrontObjPrivate::createSquareTexture(Image* image)
{
    ZVL_ASSERT_RETURN(image, false);
    const unsigned int width = image->width();
    const unsigned int height = image->height();
    ZVL_ASSERT_RETURN(width > 0, false);
    ZVL_ASSERT_RETURN(height > 0, false);
    const uint8_t* pixels = image->rawPointer();
    // The loop below reads whole rows through the raw pointer, so the picture must really hold
    // width times height pixels. The product is widened to size_t before multiplying.
    if (!pixels || image->pixelCount() < static_cast<size_t>(width) * height) return false;

    // The share of rows taken from row 1 is (height - 1) / height of the width, rounded: width 5
    // and height 2 give 2.5 and so 3, leaving 2 rows for row 0. Height 1 gives 0, so row 0 fills
    // the square.
    const double split = std::round((height - 1) * (static_cast<double>(width) / height));
    // Capped at the width, since the loop subtracts it from the width in unsigned arithmetic,
    // where a larger value would wrap around.
    const size_t lastRows = std::min(static_cast<size_t>(split), static_cast<size_t>(width));
    const size_t rowBytes = static_cast<size_t>(width) * 4;
    std::vector<uint8_t> square(rowBytes * width);
    for (size_t row = 0; row < width; ++row)
    {
        // Row 1 exists whenever lastRows > 0 (height 1 gives none).
        const uint8_t* source = pixels + (row < width - lastRows ? 0 : rowBytes);
        std::memcpy(square.data() + row * rowBytes, source, rowBytes);
    }
    // The image is replaced after the copying is done: the source rows point into its own pixels,
    // which is why the square is built in a separate buffer.
    image->setFromRgba(square.data(), width, width);
    return true;
}

// Both the check before the export and writePartSurface decide with this function, so a part that
// lets the export start is also one that gets written.
bool ExportWavefrontObjPrivate::hasVisibleTriangles(const ug::PartSettings* partSettings,
                                                    const ug::VisualizationPartQuery* query)
{
    ZVL_ASSERT_RETURN(partSettings, false);
    ZVL_ASSERT_RETURN(query, false);
    return partSettings->visible() && query->hasTriangles() && objIsSurfaceStyle(partSettings->drawStyle());
}

// Asks whether a plane's surface is switched on, not whether it cuts a part; writeCutSurfaces
// finds that out per part and skips the parts without triangles.
bool ExportWavefrontObjPrivate::hasVisibleCuttingPlanes() const
{
    for (size_t k = 0; k < m_model->cuttingPlaneCount(); ++k)
    {
        const ug::CuttingPlane* plane = m_model->cuttingPlane(k);
        if (plane && plane->planeSurfaceVisible()) return true;
    }
    return false;
}

// Searches until the first thing to draw. A part without settings met before that ends the search
// with false and sets missingSettings, even if a later part could be drawn.
bool ExportWavefrontObjPrivate::hasVisibleGeometry(const ug::DataSourceDirectory& directory,
                                                   bool* missingSettings) const
{
    *missingSettings = false;
    for (size_t g = 0; g < directory.geometryCountPerState(); ++g)
    {
        for (const ug::PartInfo& info : directory.partInfos(g))
        {
            const ug::PartSettings* settings = m_model->existingPartSettings(g, info.id());
            if (!settings)
            {
                // Every listed part has settings once the model is set up;
                // without them there is nothing sound to write.
                ZVL_ASSERT_AS(settings, "partSettings");
                *missingSettings = true;
                return false;
            }
            ug::VisualizationPartQuery query(m_model.p(), m_frameIndex, g, info.id());
            if (hasVisibleTriangles(settings, &query)) return true;
        }
        // Tested after the parts of the geometry, so missing settings among them are noticed
        // first, and inside the loop, so a visible plane counts for nothing in a directory without
        // geometries.
        if (hasVisibleCuttingPlanes()) return true;
    }
    return false;
}

// Turns the frame index into the state id that the cutting plane data is asked for. With the ids
// 10, 20, 30, frame index 1 gives 20 and frame index 3 is refused.
bool ExportWavefrontObjPrivate::currentStateId(int* stateId) const
{
    const std::vector<int> stateIds = m_model->modelSpec().stateIds();
    ZVL_ASSERT_RETURN(stateIds.size() > 0, false);
    // A model with a single state answers with that state whatever the frame index is.
    if (stateIds.size() == 1)
    {
        *stateId = stateIds[0];
        return true;
    }
    ZVL_ASSERT_RETURN(m_frameIndex < stateIds.size(), false);
    *stateId = stateIds[m_frameIndex];
    return true;
}

// Runs in a fixed order: the checks that can refuse without touching the disk, the names derived
// from the target, the reset of the per-file state, the writing into a group, and the commit. The
// state lives in members, so two saves of one object must not overlap.
bool ExportWavefrontObjPrivate::save(const Str& fileName)
{
    ug::UnstructGridModel* model = m_model.p();
    // A missing model, data source or directory ends up as a null directory, so the single check
    // below covers the three.
    const ug::DataSource* source = model ? model->dataSource() : nullptr;
    const ug::DataSourceDirectory* directory = source ? source->directory() : nullptr;
    ZVL_ASSERT_RETURN(directory, false);

    // Checked before anything else: the frame must be one of the shown
    // states, and a refused export leaves no file.
    int stateId = -1;
    if (!currentStateId(&stateId)) return false;
    bool missingSettings = false;
    if (!hasVisibleGeometry(*directory, &missingSettings)) return false;

    // The folder of the OBJ file, ending in one separator; a bare file name
    // lies in the current folder.
    const Str parent = FileSystem::parentPath(fileName);
    m_directory.clear();
    // A parent equal to the name itself means that no folder was given; the prefix then stays
    // empty and the MTL and PNG files go by their bare names too.
    if (!(parent == fileName))
    {
        m_directory = FileSystem::toNativeSeparators(parent).toUtf8();
        if (m_directory.empty() || m_directory.back() != '/') m_directory += '/';
    }
    const std::string objName = FileSystem::fileName(fileName).toUtf8();
    // For "my model.obj" the base is "my_model" and the library "my_model.mtl", while the OBJ file
    // keeps its blank.
    m_baseName = materialBaseName(objName);
    const std::string mtlName = m_baseName + ".mtl";

    const std::string objPath = m_directory + objName;
    // Happens when the caller asks for a name such as "part.mtl": its base is "part" and the
    // library would be "part.mtl" again, giving two members of the group one target.
    if (mtlName == objName)
    {
        logWriteFailure("the Wavefront OBJ file", objPath, "Its material library would take the same name",
                        ZVL_CODE_LOCATION);
        return false;
    }

    // Left from an earlier save, the materials would be listed in this MTL file without their PNGs
    // being written, and the offsets would push the face indices past the lists of the new file.
    m_colorMaterials.clear();
    m_textureMaterials.clear();
    m_vertexOffset = m_normalOffset = m_textureOffset = 0;

    // The group lives on this stack frame, and m_group lends it to the writing methods for the
    // duration of writeFiles; it is reset right after, so no pointer outlives the group.
    zvl::FileWriteGroup group;
    m_group = &group;
    const bool written = writeFiles(*directory, stateId, objPath, mtlName);
    m_group = nullptr;
    m_textureMaterials.clear();
    // The commit is reached only after a complete write. A failed write and a failed commit share
    // the log line below, which takes the target and the reason from the group.
    if (written && group.commit()) return true;
    logWriteFailure("the Wavefront OBJ export file", group.errorTarget(), group.errorText(), ZVL_CODE_LOCATION);
    return false;
}

// True means that the members are fully written beside their targets; putting them in place is
// left to the commit in save.
bool ExportWavefrontObjPrivate::writeFiles(const ug::DataSourceDirectory& directory, int stateId,
                                           const std::string& objPath, const std::string& mtlName)
{
    // The OBJ file is written first, while the textures its groups name are
    // found, and takes its place after them.
    zvl::FileWriter* objFile = m_group->addFile(objPath);
    if (!objFile) return false;
    ObjFileSink objSink{m_group, objFile};
    Lines obj(objSink);
    const char* version = CoreComponent::versionString();
    objEndLine(obj.Append("# Wavefront OBJ exported by Quillon Studio Modules ").Append(version));
    objEndLine(obj);
    objEndLine(obj.Append("mtllib ").Append(mtlName));

    // The planes belong to the model and not to a part, so one answer serves the whole loop.
    const bool cut = hasVisibleCuttingPlanes();
    // The break further down leaves just the loop over the parts; this condition then ends the
    // loop over the geometries after a failure.
    for (size_t g = 0; g < directory.geometryCountPerState() && !m_group->failed(); ++g)
    {
        for (const ug::PartInfo& info : directory.partInfos(g))
        {
            const ug::PartSettings* settings = m_model->partSettings(g, info.id());
            if (!settings) continue;
            const std::string name = objGroupName(info.name());
            // Visibility governs the part's own surface alone: a hidden part still gets its cut
            // surfaces in the next step.
            if (settings->visible()) writePartSurface(obj, g, info.id(), name, *settings);
            if (cut) writeCutSurfaces(obj, g, info.id(), name, *settings, stateId);
            if (m_group->failed()) break;
        }
    }
    // The writer keeps the first failure, which the group reports.
    static_cast<void>(obj.Flush());
    // Tested after the flush, because the last buffered lines reach the file there and can still
    // fail.
    if (m_group->failed()) return false;
    // Past this point no member is dropped before the commit.

    zvl::FileWriter* mtlFile = m_group->addFile(m_directory + mtlName);
    if (!mtlFile) return false;
    ObjFileSink mtlSink{m_group, mtlFile};
    Lines mtl(mtlSink);
    objEndLine(mtl.Append("# Wavefront MTL exported by Quillon Studio Modules ").Append(version));
    writeMaterials(mtl);
    static_cast<void>(mtl.Flush());
    if (m_group->failed()) return false;
    // The OBJ file joined the group first, so its place in the order has to be moved explicitly;
    // that way it does not appear before the library and pictures it refers to.
    m_group->placeLast(objFile);
    return true;
}

// A cut surface on plane 1 gives: g GeoIndex=0 DrawStyle=Triangles PartID=3 PartName="Door"
// CuttingPlaneIdx="1". A null index marks the part's own surface and leaves the last field out.
// The name must already be free of line breaks, see objGroupName.
void ExportWavefrontObjPrivate::writeGroupLine(Lines& obj, size_t geometryIndex, int partId,
                                               const std::string& partName, const size_t* cuttingPlaneIndex)
{
    objEndLine(obj);
    obj.Append("g GeoIndex=").AppendUInt(geometryIndex).Append(" DrawStyle=Triangles PartID=").AppendInt(partId);
    obj.Append(" PartName=\"").Append(partName).Append("\"");
    if (cuttingPlaneIndex) obj.Append(" CuttingPlaneIdx=\"").AppendUInt(*cuttingPlaneIndex).Append("\"");
    objEndLine(obj);
}

// Registers the colour for the MTL file and returns the name for the usemtl line. A colour met
// again lands on the same entry, so it is listed once.
std::string ExportWavefrontObjPrivate::colorMaterial(const Color4f& color)
{
    std::string name = colorName(color);
    m_colorMaterials[name] = color;
    return name;
}

// The usemtl line, the newmtl line and the PNG name must agree, so they are all built here: base
// "car" and result 7 give "car_Scalar7" and "car_Scalar7.png".
std::string ExportWavefrontObjPrivate::textureMaterialName(int resultId) const
{
    return m_baseName + "_Scalar" + std::to_string(resultId);
}

// Registers the material of a result and writes its PNG at once. There is no return value: a
// failure is recorded in the group, where the loops of writeFiles and the final checks find it.
void ExportWavefrontObjPrivate::addTextureMaterial(int resultId, Image* legendImage)
{
    // The callers test this too, to spare themselves the legend picture; here it keeps one PNG
    // from being added to the group twice.
    if (m_textureMaterials.count(resultId) > 0) return;
    TextureMaterial material;
    material.pngName = textureMaterialName(resultId) + ".png";
    material.image = legendImage;
    m_textureMaterials[resultId] = material;

    const std::string target = m_directory + material.pngName;
    // Changes the caller's image in place, so the picture encoded below is already the square one
    // that the halved v coordinates expect.
    if (!createSquareTexture(legendImage))
    {
        m_group->fail(target, "The legend picture is empty");
        return;
    }
    zvl::FileWriter* png = m_group->addFile(target);
    Str reason;
    // A failed write of the file is the group's own; an encoding failure
    // is recorded with the codec's reason.
    if (png && !ImageIoPng::saveImageTo(*legendImage, png, &reason) && !m_group->failed())
        m_group->fail(target, reason.toStdString());
}

// Asks the engine's own part in the current frame whether it carries a scalar result. A missing
// frame set, frame or part counts as showing none.
bool ExportWavefrontObjPrivate::partShowsFringes(size_t geometryIndex, int partId) const
{
    const KRFrameSet* frameSet = m_model->internal_krFrameSet();
    // Both indices are checked here before they are narrowed to int below; the frame index is
    // covered by the frame count.
    if (!frameSet || geometryIndex > static_cast<size_t>(INT32_MAX) ||
        m_frameIndex >= static_cast<size_t>(frameSet->GetNumFrames()))
        return false;
    const KRFrame* frame = frameSet->GetFrame(static_cast<int>(m_frameIndex));
    const KRPart* part =
        frame ? frame->GetPartByID(KRPartInstanceID(-1, static_cast<int>(geometryIndex), -1, partId)) : nullptr;
    return part && part->GetScalarResult();
}

// Writes one group for the part: the material, then vertices, texture coordinates and normals,
// then the faces that refer to them. The three offsets hold how many lines of each kind the file
// already has, and they move on after the faces are written.
void ExportWavefrontObjPrivate::writePartSurface(Lines& obj, size_t geometryIndex, int partId,
                                                 const std::string& partName, const ug::PartSettings& settings)
{
    ug::VisualizationPartQuery query(m_model.p(), m_frameIndex, geometryIndex, partId);
    if (!hasVisibleTriangles(&settings, &query)) return;

    // A part that has no values of its fringes result in the frame's state
    // shows its colour, and has neither legend texture nor coordinates.
    const int resultId = settings.fringesVisible() && partShowsFringes(geometryIndex, partId)
                                 ? m_model->modelSpec().effectiveFringesResultId(geometryIndex, partId)
                                 : -1;
    // Zero is a valid result id; a negative one, from the choice above or from the model
    // specification, means the plain part colour.
    const bool textured = resultId >= 0;
    std::string material;
    if (textured)
    {
        material = textureMaterialName(resultId);
        // The first surface that shows a result supplies its legend; later ones, cut surfaces
        // included, reuse the material without building the picture again.
        if (m_textureMaterials.count(resultId) == 0)
        {
            PtrRef<Image> legend = new Image;
            query.fringesLegendTextureImage(legend.p());
            addTextureMaterial(resultId, legend.p());
        }
    }
    else
    {
        material = colorMaterial(Color4f(settings.color(), settings.opacity()));
    }

    writeGroupLine(obj, geometryIndex, partId, partName, nullptr);
    query.visibleIndexedTriangles(&m_indices, &m_vertices);
    query.visibleNodesNormals(&m_normals);
    ZVL_ASSERT_AS(m_vertices.size() == m_normals.size(), "triangleNodes.size() == normals.size()");
    ZVL_ASSERT_AS(m_indices.size() % 3 == 0, "triangleIndices.size() % 3 == 0");
    ZVL_ASSERT_AS(m_indices.size() > 0, "triangleIndices.size() > 0");
    // A usemtl statement applies to the faces that follow it, so it has to stand before the f
    // lines of this group.
    objEndLine(obj.Append("usemtl ").Append(material));
    writeVertices(obj, m_vertices);
    size_t textureCount = 0;
    if (textured)
    {
        query.visibleNodesTextureCoordinates(&m_textureCoordinates);
        writeTextureCoordinates(obj, m_textureCoordinates);
        textureCount = m_textureCoordinates.size();
    }
    writeNormals(obj, m_normals);
    // The offsets still exclude this part here. If a plain part with 4 vertices came first, index
    // 0 of a textured second part is written as 5/1/5: four vertices and normals precede it, but
    // no texture coordinates. Moving the offsets earlier would make the faces point past their own
    // lists.
    writeTriangles(obj, m_indices, m_vertexOffset, &m_normalOffset, textured ? &m_textureOffset : nullptr);
    m_textureOffset += static_cast<uint32_t>(textureCount);
    m_normalOffset += static_cast<uint32_t>(m_normals.size());
    m_vertexOffset += static_cast<uint32_t>(m_vertices.size());
}

// Writes one group per visible plane that cuts the part. Unlike the part surfaces, these groups
// have no normals, and the plane's own settings choose between a result and a colour.
void ExportWavefrontObjPrivate::writeCutSurfaces(Lines& obj, size_t geometryIndex, int partId,
                                                 const std::string& partName, const ug::PartSettings& settings,
                                                 int stateId)
{
    for (size_t k = 0; k < m_model->cuttingPlaneCount(); ++k)
    {
        ug::CuttingPlane* plane = m_model->cuttingPlane(k);
        ZVL_ASSERT_AS(plane, "cuttingPlane");
        if (!plane || !plane->planeSurfaceVisible()) continue;

        ug::CuttingPlaneData data;
        plane->partData(stateId, geometryIndex, partId, &data);
        data.allTriangles(&m_indices);
        // A plane that misses the part gives no full triangle; leaving here, before the group
        // line, avoids an empty group and an unused material.
        if (m_indices.size() < 3) continue;
        data.allVertices(&m_vertices);
        ZVL_ASSERT_AS(m_vertices.size() > 0, "vertices.size() > 0");
        // The index written is the plane's position in the model, hidden planes included: if plane
        // 0 is hidden, the first cut group carries 1.
        writeGroupLine(obj, geometryIndex, partId, partName, &k);

        const int resultId = plane->mapScalarResultId();
        const bool textured = resultId >= 0;
        std::string material;
        // The vector is a member shared with the other surfaces and may still hold the coordinates
        // of the previous one.
        m_textureCoordinates.clear();
        if (textured)
        {
            material = textureMaterialName(resultId);
            KRFrameSet* frameSet = m_model->internal_krFrameSet();
            ZVL_ASSERT_AS(frameSet, "frameSet");
            const KRColorLegend* legend =
                    frameSet ? frameSet->GetColorLegend(static_cast<KRLegendType>(0), KRResultID(resultId, -1))
                             : nullptr;
            ZVL_ASSERT_AS(legend, "legend");
            data.allScalarResults(&m_scalars);
            ZVL_ASSERT_AS(m_scalars.size() == m_vertices.size(), "scalarResults.size() == vertices.size()");
            if (legend)
            {
                // The shorter of the two lists sets the count, so a mismatch that the assertion
                // handler lets through cannot read past the scalars.
                const size_t count = std::min(m_scalars.size(), m_vertices.size());
                m_textureCoordinates.resize(count);
                for (size_t i = 0; i < count; ++i)
                {
                    float s = 0.0f, t = 0.0f;
                    legend->GetTextureCoordinates(m_scalars[i], &s, &t);
                    m_textureCoordinates[i] = Vec2f(s, t);
                }
                ZVL_ASSERT_AS(m_textureCoordinates.size() == m_vertices.size(),
                              "textureCoordinates.size() == vertices.size()");
                if (m_textureMaterials.count(resultId) == 0)
                {
                    const KRRGBImage* legendImage = legend->GetTextureImage();
                    ZVL_ASSERT_AS(legendImage, "pRGBImage");
                    PtrRef<Image> image = new Image;
                    if (legendImage) ug::Convert::toImage(*legendImage, image.p());
                    addTextureMaterial(resultId, image.p());
                }
            }
        }
        else
        {
            // The plane may borrow the colour of the part it cuts, but the opacity comes from the
            // plane in both cases.
            const Color3f rgb = plane->useSourcePartColor() ? settings.color() : plane->surfaceColor();
            material = colorMaterial(Color4f(rgb, plane->opacity()));
        }

        objEndLine(obj.Append("usemtl ").Append(material));
        writeVertices(obj, m_vertices);
        if (textured) writeTextureCoordinates(obj, m_textureCoordinates);
        // The null normal offset makes the corners read 5, or 5/1 with a texture.
        writeTriangles(obj, m_indices, m_vertexOffset, nullptr, textured ? &m_textureOffset : nullptr);
        if (textured) m_textureOffset += static_cast<uint32_t>(m_textureCoordinates.size());
        // The normal offset stays as it is, because no vn lines were written; advancing it here
        // would shift the normals of the parts that follow.
        m_vertexOffset += static_cast<uint32_t>(m_vertices.size());
    }
}

void ExportWavefrontObjPrivate::writeMaterials(Lines& mtl) const
{
    for (const auto& entry : m_colorMaterials)
    {
        objEndLine(mtl);
        objEndLine(mtl.Append("newmtl ").Append(entry.first));
        // Writes the colour's own float values; the 8-bit channels serve for the name alone.
        objEndLine(mtl.Word("Kd").Float(entry.second.r()).Float(entry.second.g()).Float(entry.second.b()));
    }
    for (const auto& entry : m_textureMaterials)
    {
        objEndLine(mtl);
        objEndLine(mtl.Append("newmtl ").Append(textureMaterialName(entry.first)));
        // The PNG is named without a folder, as it lies beside the MTL file, so the exported files
        // can be moved together.
        objEndLine(mtl.Append("map_Kd ").Append(entry.second.pngName));
    }
}

// Writes one line per vertex in list order. The faces count these lines, so leaving one out would
// shift the indices of what follows.
void ExportWavefrontObjPrivate::writeVertices(Lines& obj, const std::vector<Vec3d>& vertices)
{
    for (const Vec3d& v : vertices) objEndLine(obj.Word("v").Float(v.x()).Float(v.y()).Float(v.z()).TrailingBlank());
}

// A v of 1 is written as 0.5 and a v of 0.5 as 0.25; u is left as it is.
void ExportWavefrontObjPrivate::writeTextureCoordinates(Lines& obj, const std::vector<Vec2f>& coordinates)
{
    // The square legend repeats its colour row in the lower half: v is
    // halved to stay in it.
    for (const Vec2f& c : coordinates) objEndLine(obj.Word("vt").Float(c.x()).Float(c.y() / 2.0f).TrailingBlank());
}

// The normals follow the order of the vertices, because a face corner uses the same index for
// both.
void ExportWavefrontObjPrivate::writeNormals(Lines& obj, const std::vector<Vec3d>& normals)
{
    for (const Vec3d& n : normals) objEndLine(obj.Word("vn").Float(n.x()).Float(n.y()).Float(n.z()).TrailingBlank());
}

// One index serves the vertex, the texture coordinate and the normal of a corner, so the lists
// just written must run in parallel; the offsets alone differ. A null offset means that the
// surface has no such list.
void ExportWavefrontObjPrivate::writeTriangles(Lines& obj, const std::vector<unsigned int>& indices,
                                               uint32_t vertexOffset, const uint32_t* normalOffset,
                                               const uint32_t* textureOffset)
{
    ZVL_ASSERT_AS(indices.size() % 3 == 0, "numIndices % 3 == 0");
    // Rounds down to whole triangles: 7 indices are written as the first 6, and the loop cannot
    // read past the end.
    const size_t count = indices.size() / 3 * 3;
    for (size_t i = 0; i < count; i += 3)
    {
        obj.Word("f");
        for (size_t c = 0; c < 3; ++c)
        {
            // OBJ counts from 1 and through the whole file, while the indices start at 0 for each
            // surface: index 2 with a vertex offset of 10 becomes 13.
            const uint32_t number = indices[i + c] + 1;
            obj.UInt(number + vertexOffset);
            if (textureOffset) obj.Append("/").AppendUInt(uint32_t(number + *textureOffset));
            // Without a texture the double slash keeps the middle place empty, as in 5//5; with a
            // single slash the normal would be read as a texture coordinate.
            if (normalOffset)
                obj.Append(textureOffset ? "/" : "//").AppendUInt(uint32_t(number + *normalOffset));
        }
        objEndLine(obj);
    }
}

// Nothing is checked here: a null model or a frame index outside the states is refused by save.
ExportWavefrontObj::ExportWavefrontObj(ug::UnstructGridModel* model, size_t frameIndex)
    : m_pimpl(new ExportWavefrontObjPrivate(model, frameIndex))
{
}

// Defaulted in the source, where the private class is a complete type, as deleting it requires.
ExportWavefrontObj::~ExportWavefrontObj() = default;

bool ExportWavefrontObj::save(const Str& fileName)
{
    return m_pimpl->save(fileName);
}

} // namespace exp
} // namespace qln
