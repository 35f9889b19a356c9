// The compact geometry file of one model frame. A counting pass over every
// part of every geometry asks the visualization query which of triangles,
// lines and points the part shows, so the header can carry the record count;
// the writing pass asks again and streams each record through the shared
// record writer, which buffers the 4-byte values and writes the file by the
// kit's write rule: a save that fails, or finds nothing to write, leaves
// the target as it was and logs why. Only one record's lists are held at a
// time.

#include "qlnExpExportQgeo.h"

#include "qlnUgDataSource.h"
#include "qlnUgDataSourceDirectory.h"
#include "qlnUgPartInfo.h"
#include "qlnUgPartSettings.h"
#include "qlnUgUnstructGridModel.h"
#include "qlnUgVisualizationPartQuery.h"

#include "Support/qlnExpWriteFailure_p.h"

#include "zvlAssert.h"
#include "zvlQgeoWriter.h"

#include <cstdint>
#include <vector>

namespace qln {
namespace exp {

class ExportQgeoPrivate
{
public:
    ExportQgeoPrivate(ug::UnstructGridModel* model, size_t frameIndex) : m_model(model), m_frameIndex(frameIndex) {}

    bool save(const Str& fileName);

private:
    void writePart(zvl::QgeoWriter* writer, size_t geometryIndex, int partId);

    ug::UnstructGridModel* m_model;
    size_t m_frameIndex;
    // The lists of the record being written, kept for their capacity.
    std::vector<unsigned int> m_indices;
    std::vector<Vec3d> m_vertices;
};

namespace {

void qgeoWriteVertices(zvl::QgeoWriter* writer, const std::vector<Vec3d>& vertices)
{
    for (const Vec3d& v : vertices)
        writer->writeVertex(static_cast<float>(v.x()), static_cast<float>(v.y()), static_cast<float>(v.z()));
}

} // namespace

bool ExportQgeoPrivate::save(const Str& fileName)
{
    // A model without a data source has no parts to list; refused before
    // the file is touched.
    const ug::DataSource* source = m_model ? m_model->dataSource() : nullptr;
    const ug::DataSourceDirectory* directory = source ? source->directory() : nullptr;
    ZVL_ASSERT_RETURN(directory, false);

    const size_t geometryCount = directory->geometryCountPerState();
    int32_t recordCount = 0;
    for (size_t g = 0; g < geometryCount; ++g)
    {
        for (const ug::PartInfo& info : directory->partInfos(g))
        {
            ug::VisualizationPartQuery query(m_model, m_frameIndex, g, info.id());
            recordCount += (query.hasTriangles() ? 1 : 0) + (query.hasLines() ? 1 : 0) + (query.hasPoints() ? 1 : 0);
        }
    }
    // Nothing to write: the file is not touched.
    if (recordCount < 1) return false;

    const std::string target = fileName.toUtf8();
    zvl::QgeoWriter writer;
    if (writer.open(target))
    {
        writer.writeHeader(recordCount);
        for (size_t g = 0; g < geometryCount; ++g)
            for (const ug::PartInfo& info : directory->partInfos(g)) writePart(&writer, g, info.id());
        if (writer.commit()) return true;
    }
    logWriteFailure("the compact geometry file", target, writer.errorText(), ZVL_CODE_LOCATION);
    return false;
}

void ExportQgeoPrivate::writePart(zvl::QgeoWriter* writer, size_t geometryIndex, int partId)
{
    ug::VisualizationPartQuery query(m_model, m_frameIndex, geometryIndex, partId);
    const bool triangles = query.hasTriangles();
    const bool lines = query.hasLines();
    const bool points = query.hasPoints();
    if (!triangles && !lines && !points) return;

    const ug::PartSettings* settings = m_model->partSettings(geometryIndex, partId);
    const Color3f color = settings ? settings->color() : Color3f(1.0f, 1.0f, 1.0f);
    const float opacity = settings ? settings->opacity() : 1.0f;
    const int32_t packed = zvl::QgeoWriter::packColor(color.r(), color.g(), color.b(), opacity);

    auto writeIndexed = [&](int32_t nodesPerPrimitive) {
        writer->writeRecordHead(partId, packed, static_cast<int32_t>(m_vertices.size()),
                                static_cast<int32_t>(m_indices.size() / nodesPerPrimitive), nodesPerPrimitive);
        qgeoWriteVertices(writer, m_vertices);
        const size_t indexCount = m_indices.size() / nodesPerPrimitive * nodesPerPrimitive;
        for (size_t i = 0; i < indexCount; ++i) writer->write(static_cast<int32_t>(m_indices[i]));
    };

    if (triangles)
    {
        query.visibleIndexedTriangles(&m_indices, &m_vertices);
        ZVL_ASSERT_AS(!m_indices.empty(), "triangleIndices.size() > 0");
        writeIndexed(zvl::QgeoWriter::TRIANGLES);
    }
    if (lines)
    {
        query.visibleIndexedLines(&m_indices, &m_vertices);
        ZVL_ASSERT_AS(!m_indices.empty(), "lineIndices.size() > 0");
        writeIndexed(zvl::QgeoWriter::LINES);
    }
    if (points)
    {
        query.visiblePoints(&m_vertices);
        ZVL_ASSERT_AS(!m_vertices.empty(), "pointNodes.size() > 0");
        const int32_t count = static_cast<int32_t>(m_vertices.size());
        writer->writeRecordHead(partId, packed, count, count, zvl::QgeoWriter::POINTS);
        qgeoWriteVertices(writer, m_vertices);
        for (int32_t i = 0; i < count; ++i) writer->write(i);
    }
}

ExportQgeo::ExportQgeo(ug::UnstructGridModel* model, size_t frameIndex)
    : m_pimpl(new ExportQgeoPrivate(model, frameIndex))
{
}

ExportQgeo::~ExportQgeo() = default;

bool ExportQgeo::save(const Str& fileName)
{
    return m_pimpl->save(fileName);
}

} // namespace exp
} // namespace qln
