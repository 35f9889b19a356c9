#pragma once

// The private object of ExportWavefrontObj: the model and frame, and the
// working state of one save (file names, the materials met so far, the
// running vertex, normal and texture numbers, and the lists of the group
// being written, kept between groups for their capacity).

#include "qlnExpExportWavefrontObj.h"

#include "qlnColor.h"
#include "qlnImage.h"
#include "qlnPtrRef.h"
#include "qlnVector.h"

#include "Foundation/KRONumberLines.h"

#include "zvlFileWriteGroup.h"
#include "zvlFileWriter.h"

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace qln {
namespace ug {
class DataSourceDirectory;
class PartSettings;
class VisualizationPartQuery;
} // namespace ug

namespace exp {

// Hands the formatted lines to a file of the export's group; the file
// writer keeps the first failure, and the group reports it. A group that
// failed (a texture refused, say) has dropped its files: nothing is handed
// on then.
struct ObjFileSink
{
    zvl::FileWriteGroup* group;
    zvl::FileWriter* file;
    bool Write(const unsigned char* data, int size)
    {
        return !group->failed() && file->write(data, static_cast<size_t>(size));
    }
};

class ExportWavefrontObjPrivate
{
public:
    ExportWavefrontObjPrivate(ug::UnstructGridModel* model, size_t frameIndex) : m_model(model), m_frameIndex(frameIndex)
    {
    }

    bool save(const Str& fileName);

    // "Color_" and the packed channels (each times 255, truncated) as an
    // unsigned decimal: opaque red is Color_4278190335.
    static std::string colorName(const Color4f& color);
    // Replaces the legend image of width w by a w x w image: its first rows
    // copy row 0 of the input, the last round((h - 1) w / h) rows copy row 1.
    // False (image unchanged) for an empty image.
    static bool createSquareTexture(Image* image);
    // The name that the MTL file, the texture materials and their pictures
    // take after the OBJ file's name: that name without its last extension
    // (result.final.obj gives result.final, so two exports into one folder
    // keep their own materials), each blank, control character and '#'
    // made '_', since OBJ readers split their lines at blanks and take a
    // '#' for a comment: "my model.obj" names my_model.mtl.
    static std::string materialBaseName(const std::string& objName);

private:
    typedef KRNumberLines<ObjFileSink> Lines;
    // A failed write sticks in the lines: the flush that ends each file
    // reports it, so a line's own answer may be dropped.
    static void objEndLine(Lines& lines) { static_cast<void>(lines.EndLine()); }
    struct TextureMaterial
    {
        std::string pngName;
        PtrRef<Image> image;
    };

    bool hasVisibleGeometry(const ug::DataSourceDirectory& directory, bool* missingSettings) const;
    bool hasVisibleCuttingPlanes() const;
    static bool hasVisibleTriangles(const ug::PartSettings* partSettings, const ug::VisualizationPartQuery* query);
    bool currentStateId(int* stateId) const;
    // The OBJ file, the textures as they are met and the MTL file, into
    // the group of this save; false once the group failed.
    bool writeFiles(const ug::DataSourceDirectory& directory, int stateId, const std::string& objPath,
                    const std::string& mtlName);

    // Whether the frame's part has values of its fringes result.
    bool partShowsFringes(size_t geometryIndex, int partId) const;
    void writePartSurface(Lines& obj, size_t geometryIndex, int partId, const std::string& partName,
                          const ug::PartSettings& settings);
    void writeCutSurfaces(Lines& obj, size_t geometryIndex, int partId, const std::string& partName,
                          const ug::PartSettings& settings, int stateId);
    void writeGroupLine(Lines& obj, size_t geometryIndex, int partId, const std::string& partName,
                        const size_t* cuttingPlaneIndex);
    std::string colorMaterial(const Color4f& color);
    std::string textureMaterialName(int resultId) const;
    // Writes the legend PNG into the group the first time a result is met.
    void addTextureMaterial(int resultId, Image* legendImage);
    void writeMaterials(Lines& mtl) const;
    void writeVertices(Lines& obj, const std::vector<Vec3d>& vertices);
    void writeTextureCoordinates(Lines& obj, const std::vector<Vec2f>& coordinates);
    void writeNormals(Lines& obj, const std::vector<Vec3d>& normals);
    void writeTriangles(Lines& obj, const std::vector<unsigned int>& indices, uint32_t vertexOffset,
                        const uint32_t* normalOffset, const uint32_t* textureOffset);

    PtrRef<ug::UnstructGridModel> m_model;
    size_t m_frameIndex;

    // One save's state.
    std::string m_directory;
    std::string m_baseName;
    std::map<std::string, Color4f> m_colorMaterials;
    std::map<int, TextureMaterial> m_textureMaterials;
    uint32_t m_vertexOffset = 0;
    uint32_t m_normalOffset = 0;
    uint32_t m_textureOffset = 0;
    // The files of the save under way.
    zvl::FileWriteGroup* m_group = nullptr;
    std::vector<unsigned int> m_indices;
    std::vector<Vec3d> m_vertices;
    std::vector<Vec3d> m_normals;
    std::vector<Vec2f> m_textureCoordinates;
    std::vector<double> m_scalars;
};

} // namespace exp
} // namespace qln
