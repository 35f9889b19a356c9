// The markup stand-in keeps each part's creation arguments as given; the
// scene model it hands to views is empty, since nothing draws markup here.

#include "qlnVisMarkupModel.h"

#include "qlnVisFont.h"
#include "zvlModelBasicList.h"

namespace qln {
namespace vis {

MarkupPartTriangles* MarkupPartTriangles::create(const std::vector<Vec3d>& vertices, const Color3f& color,
                                                 float opacity, float shrinkFactor, float depthOffset)
{
    MarkupPartTriangles* part = new MarkupPartTriangles;
    part->m_vertices = vertices;
    part->m_color = color;
    part->m_floats = {opacity, shrinkFactor, depthOffset};
    return part;
}

MarkupPartLines* MarkupPartLines::create(const std::vector<Vec3d>& vertices, const Color3f& color, float lineWidth,
                                         bool drawOnTop, float depthOffset)
{
    MarkupPartLines* part = new MarkupPartLines;
    part->m_vertices = vertices;
    part->m_color = color;
    part->m_floats = {lineWidth, depthOffset};
    part->m_bools = {drawOnTop};
    return part;
}

MarkupPartLines* MarkupPartLines::create(const Vec3d& from, const Vec3d& to, const Color3f& color, float lineWidth,
                                         bool drawOnTop, float depthOffset)
{
    return create(std::vector<Vec3d>{from, to}, color, lineWidth, drawOnTop, depthOffset);
}

MarkupPartPoints* MarkupPartPoints::create(const Vec3d& point, const Color3f& color, float pointSize, bool drawOnTop,
                                           float depthOffset)
{
    MarkupPartPoints* part = new MarkupPartPoints;
    part->m_vertices = {point};
    part->m_color = color;
    part->m_floats = {pointSize, depthOffset};
    part->m_bools = {drawOnTop};
    return part;
}

MarkupPartLabels* MarkupPartLabels::create(const Vec3d& position, const Str& text, LabelDrawMode drawMode)
{
    MarkupPartLabels* part = new MarkupPartLabels;
    part->m_vertices = {position};
    part->m_text = text;
    part->m_drawMode = drawMode;
    return part;
}

void MarkupPartLabels::setFont(Font* font)
{
    m_font = font;
}

MarkupModel::MarkupModel() : m_zvlModel(new zvl::ModelBasicList) {}

MarkupModel::~MarkupModel() = default;

void MarkupModel::addPart(MarkupPart* part)
{
    if (part) m_parts.push_back(PtrRef<MarkupPart>(part));
}

void MarkupModel::removeAllParts()
{
    m_parts.clear();
}

BoundingBox MarkupModel::boundingBox()
{
    BoundingBox box;
    for (const PtrRef<MarkupPart>& part : m_parts)
        for (const Vec3d& v : part->vertices()) box.add(v);
    return box;
}

zvl::Model* MarkupModel::internal_zvlModel()
{
    return m_zvlModel.p();
}

} // namespace vis
} // namespace qln
