// Markup for picked elements. A hit item is resolved through the model's
// data source (state, geometry, part) for the data the labels read and for
// the part's transformation result; the positions that go into markup come
// from an elements query on the picked frame, so they are the positions the
// frame shows. Each call builds what it needs and adds its parts; nothing
// is kept between calls.

#include "Query/qlnUgElementHighlighter_p.h"

#include "qlnUgCheck_p.h"
#include "qlnUgDataElements.h"
#include "qlnUgDataGeometry.h"
#include "qlnUgDataNodes.h"
#include "qlnUgDataPart.h"
#include "qlnUgDataPartScalar.h"
#include "qlnUgDataResultGroup.h"
#include "qlnUgDataResultScalar.h"
#include "qlnUgDataResultTransformation.h"
#include "qlnUgDataSource.h"
#include "qlnUgDataSourceDirectory.h"
#include "qlnUgDataState.h"
#include "qlnUgElement.h"
#include "qlnUgElementsQuery.h"
#include "qlnUgModelSpec.h"
#include "qlnUgPartInfo.h"

#include "qlnVisFont.h"

#include <cfloat>

namespace qln {
namespace ug {

namespace {

// The local surface index by which an item says that it names no single surface. The label code
// then works on the whole element.
const size_t kHighlightNoSurface = 255;

// Works on its own copy and keeps the order of the points. The order matters, because the markup
// parts read the list as consecutive triangles or line segments.
std::vector<qln::Vec3d> ugHighlightMoved(std::vector<qln::Vec3d> points, const qln::Mat4d& m)
{
    for (qln::Vec3d& p : points) p.transformPoint(m);
    return points;
}

qln::Vec3d ugHighlightMoved(qln::Vec3d point, const qln::Mat4d& m)
{
    point.transformPoint(m);
    return point;
}

} // namespace

// On true, the state, geometry and part are set and partIndex is valid, but elements and nodes may
// still be null, so each caller tests the ones it uses. On false the target may be partly filled
// and must not be read.
bool ElementHighlighterPrivate::resolve(const HitItem& item, HighlightTarget* target) const
{
    const DataSource* source = model ? model->dataSource() : nullptr;
    if (!source) return false;
    const size_t stateIndex = source->stateIndex(item.stateId());
    // The item carries a state id, which the source turns into an index. An id that the source
    // does not know gives the undefined index and ends the lookup here.
    if (stateIndex == qln::UNDEFINED_SIZE_T || item.geometryIndex() == qln::UNDEFINED_SIZE_T ||
        item.itemIndex() == qln::UNDEFINED_SIZE_T)
        return false;
    target->state = source->state(stateIndex);
    if (!target->state || item.geometryIndex() >= target->state->geometryCount()) return false;
    target->geometry = target->state->geometry(item.geometryIndex());
    if (!target->geometry) return false;
    // The part is found by id. Its index is kept as well, because scalarLine uses it to find the
    // same part in a scalar result.
    target->partIndex = target->geometry->partIndex(item.partId());
    if (target->partIndex == qln::UNDEFINED_SIZE_T) return false;
    target->part = target->geometry->part(target->partIndex);
    if (!target->part) return false;
    target->elements = target->part->elements();
    target->nodes = target->part->nodes();

    const DataResultGroup* results = target->state->results(target->geometry);
    const DataResultTransformation* transformation = results ? results->transformation() : nullptr;
    // The model specification must ask for transformations and the state must hold one for the
    // index. Otherwise the target keeps the transformation it was created with.
    if (model->modelSpec().transformationResult() && transformation && item.itemIndex() < transformation->partCount())
        target->transformation = transformation->part(item.itemIndex());
    return true;
}

// Shared by addLabel and elementLabelPosition, so a label lands exactly where the public position
// query says. Without an element index, elements or nodes the answer is the undefined vector.
qln::Vec3d ElementHighlighterPrivate::labelPosition(const HitItem& item, const HighlightTarget& target) const
{
    if (!target.elements || !target.nodes || item.elementIndex() == qln::UNDEFINED_SIZE_T) return qln::UNDEFINED_VECTOR;
    ElementsQuery query(model.p(), item.frameIndex(), item.geometryIndex(), item.partId());
    const size_t e = item.elementIndex();
    const size_t k = item.elementLocalSurfaceIndex();
    const size_t surfaces = target.elements->surfacesPerElement(e);
    // With 6 surfaces and a local surface index of 2, the position is the centroid of that
    // surface. With 255, or for an element without surfaces, it is the centroid of the element.
    qln::Vec3d position = surfaces > 0 && surfaces != qln::UNDEFINED_SIZE_T && k != kHighlightNoSurface
                                  ? query.elementSurfaceCentroid(e, k)
                                  : query.elementCentroid(e);
    // The query's position comes from the frame, and the part's transformation result is applied
    // on top of it, as in all the markup made here.
    position.transformPoint(target.transformation);
    return position;
}

// Draws an element in one of three ways: filled surfaces if it has any, otherwise a point or thick
// lines. An item that cannot be resolved adds nothing.
void ElementHighlighterPrivate::addHighlight(const HitItem& item, const qln::Color3f& faceColor,
                                             const qln::Color3f& edgeColor, bool outline)
{
    HighlightTarget target;
    if (!resolve(item, &target) || !target.elements || !target.nodes || item.elementIndex() == qln::UNDEFINED_SIZE_T)
        return;
    const size_t e = item.elementIndex();
    const qln::Mat4d& m = target.transformation;
    ElementsQuery query(model.p(), item.frameIndex(), item.geometryIndex(), item.partId());
    const size_t surfaces = target.elements->surfacesPerElement(e);
    // The undefined count has to be excluded explicitly: it is a very large number, so it would
    // pass the test against zero and the loop below would run on it.
    if (surfaces > 0 && surfaces != qln::UNDEFINED_SIZE_T)
    {
        std::vector<qln::Vec3d> vertices;
        for (size_t s = 0; s < surfaces; ++s)
        {
            const std::vector<qln::Vec3d> triangles = query.elementSurfaceTriangles(e, s);
            // The triangles of all surfaces are gathered first, so the element becomes a single
            // markup part however many surfaces it has.
            vertices.insert(vertices.end(), triangles.begin(), triangles.end());
        }
        markupModel->addPart(qln::vis::MarkupPartTriangles::create(ugHighlightMoved(vertices, m), faceColor, 1.0f,
                                                                   0.0f, 0.1f));
        if (!outline) return;
        std::vector<qln::Vec3d> segments;
        // The edges come as node indices, two for each segment. Each is looked up through the
        // query, so that the lines follow the same shown positions as the triangles.
        for (unsigned int node : query.elementEdges(e)) segments.push_back(query.nodeCoordinate(node));
        markupModel->addPart(
                qln::vis::MarkupPartLines::create(ugHighlightMoved(segments, m), edgeColor, 1.0f, false, 0.2f));
        return;
    }
    // Only elements without surfaces get this far. For these the outline flag and the edge colour
    // have no effect, and the face colour is used throughout.
    const Element::Type type = target.elements->elementType(e);
    if (type == Element::POINTS)
    {
        const std::vector<unsigned int> nodes = target.elements->elementNodes(e);
        // The check also keeps nodes[0] from being read on an empty list.
        if (!QLNUG_CHECK_AS(nodes.size() == 1, "elements->elementNodes(item.elementIndex()).size() == 1", nullptr))
            return;
        // The data position: a point element is drawn undisplaced.
        markupModel->addPart(qln::vis::MarkupPartPoints::create(ugHighlightMoved(target.nodes->node(nodes[0]), m),
                                                                faceColor, 5.0f, false, 0.0f));
        return;
    }
    if (type == Element::BEAMS || type == Element::BEAMS_3)
    {
        const std::vector<qln::Vec3d> vertices = ugHighlightMoved(query.elementCoordinates(e), m);
        // The first two points are read without further tests below, so a shorter list must stop
        // here.
        if (!QLNUG_CHECK(vertices.size() >= 2, nullptr)) return;
        markupModel->addPart(qln::vis::MarkupPartLines::create(vertices[0], vertices[1], faceColor, 5.0f, false, 0.0f));
        if (vertices.size() == 3)
            markupModel->addPart(
                    qln::vis::MarkupPartLines::create(vertices[1], vertices[2], faceColor, 5.0f, false, 0.0f));
        return;
    }
    // Reached for an element that has no surfaces and is neither a point nor a beam. It is
    // reported, and nothing is drawn.
    QLNUG_CHECK_AS(false, "false", "Should not get here");
}

// The counterpart of addHighlight for the one surface that the item names; the other surfaces of
// the element are left out.
void ElementHighlighterPrivate::addSurfaceHighlight(const HitItem& item, const qln::Color3f& faceColor,
                                                    const qln::Color3f& edgeColor, bool outline)
{
    HighlightTarget target;
    if (!resolve(item, &target) || !target.elements || item.elementIndex() == qln::UNDEFINED_SIZE_T) return;
    const size_t e = item.elementIndex();
    const size_t k = item.elementLocalSurfaceIndex();
    const size_t surfaces = target.elements->surfacesPerElement(e);
    // A point or beam element has no surface to mark. Here that is reported, whereas addHighlight
    // has a drawing for it.
    if (!QLNUG_CHECK_AS(surfaces > 0 && surfaces != qln::UNDEFINED_SIZE_T, "false", "Should not get here")) return;
    const qln::Mat4d& m = target.transformation;
    ElementsQuery query(model.p(), item.frameIndex(), item.geometryIndex(), item.partId());
    markupModel->addPart(qln::vis::MarkupPartTriangles::create(ugHighlightMoved(query.elementSurfaceTriangles(e, k), m),
                                                               faceColor, 1.0f, 0.0f, 0.1f));
    if (!outline) return;
    const std::vector<qln::Vec3d> corners = ugHighlightMoved(query.elementSurfaceCoordinates(e, k), m);
    std::vector<qln::Vec3d> loop;
    loop.reserve(2 * corners.size());
    // Turns the corner ring into separate segments. Corners A, B, C, D give AB, BC, CD, DA, which
    // is 8 points; the modulo closes the ring from the last corner to the first. With no corners
    // the body never runs, so there is no division by zero.
    for (size_t i = 0; i < corners.size(); ++i)
    {
        loop.push_back(corners[i]);
        loop.push_back(corners[(i + 1) % corners.size()]);
    }
    markupModel->addPart(qln::vis::MarkupPartLines::create(loop, edgeColor, 1.0f, false, 0.2f));
}

// Makes the label's line for the scalar shown as fringes on the part. It starts with a line break
// so that addLabel can append it as it is, and it is empty when there is no such result or no
// values for this part.
qln::Str ElementHighlighterPrivate::scalarLine(const HitItem& item, const HighlightTarget& target,
                                               bool surfaceLabel) const
{
    const int resultId = model->modelSpec().effectiveFringesResultId(item.geometryIndex(), item.partId());
    // An id of -1 means that no fringes result applies to this part.
    if (resultId == -1) return qln::Str();
    const DataResultGroup* results = target.state->results(target.geometry);
    const size_t resultIndex = results ? results->scalarIndex(resultId) : qln::UNDEFINED_SIZE_T;
    const DataResultScalar* result = resultIndex != qln::UNDEFINED_SIZE_T ? results->scalar(resultIndex) : nullptr;
    // The result may hold fewer parts than the geometry, so the index is tested before it is used.
    if (!result || target.partIndex >= result->partCount()) return qln::Str();
    const DataPartScalar* values = result->part(target.partIndex);
    if (!values) return qln::Str();

    const size_t e = item.elementIndex();
    const DataElements& elements = *target.elements;
    double sum = 0.0;
    size_t count = 0;
    // Stays true where several values are combined. It then controls both the division and the
    // suffix at the end, so a case that sets value directly must clear it.
    bool average = true;
    double value = 0.0;
    switch (result->resultMapping())
    {
        case PER_NODE:
            // Values are stored by node index here. Node values 2, 4 and 6 give sum 12, count 3
            // and a shown value of 4.
            for (unsigned int node : elements.elementNodes(e))
            {
                sum += values->value(node);
                ++count;
            }
            break;
        case PER_ELEMENT_NODE:
        {
            if (!target.nodes) return qln::Str();
            ElementsQuery query(target.elements, target.nodes);
            // Values follow each other element by element, so a shared node has one value for each
            // element using it. If all elements have 4 nodes, element 2 starts at 8 and reads
            // values 8 to 11.
            const size_t start = query.elementStartIndex(e);
            for (size_t i = 0; i < elements.nodesPerElement(e); ++i)
            {
                sum += values->value(start + i);
                ++count;
            }
            break;
        }
        case PER_ELEMENT_SURFACE:
        {
            ElementsQuery query(target.elements, target.nodes);
            // A surface label shows the stored value of its own surface. The break leaves the
            // whole switch, so the averaging loop below serves only element labels.
            if (surfaceLabel)
            {
                value = values->value(query.elementSurfaceIndex(e, item.elementLocalSurfaceIndex()));
                average = false;
                break;
            }
            for (size_t i = 0; i < elements.surfacesPerElement(e); ++i)
            {
                sum += values->value(query.elementSurfaceIndex(e, i));
                ++count;
            }
            break;
        }
        default:
            // The remaining mappings are read as one value for each element, shown without
            // averaging.
            value = values->value(e);
            average = false;
            break;
    }
    // An element that contributed no values gets DBL_MAX instead of a division by zero. DBL_MAX is
    // about 1.8e308, so the test below prints it as undefined.
    if (average) value = count > 0 ? sum / static_cast<double>(count) : DBL_MAX;
    qln::Str line("\nScl: ");
    // A NaN fails this comparison too, so it is also printed as undefined rather than as a number.
    line += value < 1e308 ? qln::Str::number(value, 'g', -1) : qln::Str("Undefined");
    if (average) line += " (interpolated)";
    return line;
}

void ElementHighlighterPrivate::addLabelPart(const qln::Vec3d& position, const qln::Str& text,
                                             qln::vis::MarkupPartLabels::LabelDrawMode drawMode, qln::vis::Font* font)
{
    qln::vis::MarkupPartLabels* label = qln::vis::MarkupPartLabels::create(position, text, drawMode);
    // With a null font the label keeps the one it was created with.
    if (font) label->setFont(font);
    markupModel->addPart(label);
}

// Builds the text from the top down: element, optional surface, part name, then the scalar line.
// The position is settled first, so no text is made for a label that cannot be placed.
void ElementHighlighterPrivate::addLabel(const HitItem& item, bool surfaceLabel,
                                         qln::vis::MarkupPartLabels::LabelDrawMode drawMode, qln::vis::Font* font)
{
    HighlightTarget target;
    if (!resolve(item, &target) || !target.elements) return;
    const qln::Vec3d position = labelPosition(item, target);
    // Neither the element index nor the nodes were tested above; labelPosition answers the
    // undefined vector for those, and this test stops before the index is used. The negated form
    // also stops a NaN.
    if (!(position.x() < 1e308)) return;

    const size_t e = item.elementIndex();
    qln::Str text(surfaceLabel ? "Element surface: " : "Element: ");
    // Real ids are printed plainly. Without them the index is counted from one and marked with a
    // hash, so element index 12 with surface index 2 reads "Element surface: #13 : 3".
    if (target.elements->hasElementIds())
        text += qln::Str::number(target.elements->elementId(e));
    else
        text += qln::Str("#%1").arg(static_cast<unsigned long long>(e) + 1);
    if (surfaceLabel) text += qln::Str(" : %1").arg(static_cast<unsigned long long>(item.elementLocalSurfaceIndex()) + 1);
    // The data source needs no test here, because resolve has already succeeded through it.
    const DataSourceDirectory* directory = model->dataSource()->directory();
    const PartInfo info = directory ? directory->findPartInfo(item.geometryIndex(), item.partId()) : PartInfo();
    // The part line is added only for a part info with a non-negative id.
    if (info.id() >= 0) text += qln::Str("\nPart: ") + info.name();
    text += scalarLine(item, target, surfaceLabel);
    addLabelPart(position, text, drawMode, font);
}

// Places one label for each vertex, drawn a little inwards so that it sits within its own element
// or surface rather than right on a node shared with neighbours.
void ElementHighlighterPrivate::addNodeLabels(const HitItem& item, qln::vis::MarkupPartLabels::LabelDrawMode drawMode,
                                              qln::vis::Font* font)
{
    HighlightTarget target;
    if (!resolve(item, &target) || !target.elements || !target.nodes || item.elementIndex() == qln::UNDEFINED_SIZE_T)
        return;
    const size_t e = item.elementIndex();
    const size_t k = item.elementLocalSurfaceIndex();
    ElementsQuery query(model.p(), item.frameIndex(), item.geometryIndex(), item.partId());
    // The item decides the extent: the no-surface index selects the whole element, and any other
    // value selects that one surface. Coordinates, vertices and centre must all follow the same
    // choice.
    const bool whole = k == kHighlightNoSurface;
    const std::vector<qln::Vec3d> eltNodeCoords = whole ? query.elementCoordinates(e) : query.elementSurfaceCoordinates(e, k);
    const std::vector<unsigned int> eltNodeIndices = whole ? query.elementVertices(e) : query.elementSurfaceVertices(e, k);
    const qln::Vec3d centre = whole ? query.elementCentroid(e) : query.elementSurfaceCentroid(e, k);
    // The two lists are read with one index, position from the first and node from the second, so
    // differing lengths would pair labels with the wrong nodes or read past the end.
    if (!QLNUG_CHECK(eltNodeCoords.size() == eltNodeIndices.size(), nullptr)) return;
    const DataNodes& nodes = *target.nodes;
    for (size_t i = 0; i < eltNodeCoords.size(); ++i)
    {
        qln::Vec3d towardsCentre = centre - eltNodeCoords[i];
        // The length must be read before normalize, which leaves only the direction.
        const double distance = towardsCentre.length();
        towardsCentre.normalize();
        // Moves the label a fifth of the way to the centre. For a node at x = 0 and a centre at x
        // = 10, the direction is 1, the distance 10 and the label ends at x = 2.
        qln::Vec3d position = eltNodeCoords[i] + towardsCentre * (0.2 * distance);
        // The inward shift is worked out first and then transformed together with the node, so the
        // label stays in the same place relative to the moved part.
        position.transformPoint(target.transformation);
        const qln::Str text = nodes.hasNodeIds() ? qln::Str("%1").arg(nodes.nodeId(eltNodeIndices[i]))
                                                 : qln::Str("#%1").arg(eltNodeIndices[i] + 1u);
        addLabelPart(position, text, drawMode, font);
    }
}

ElementHighlighter::ElementHighlighter(const UnstructGridModel* model, qln::vis::MarkupModel* markupModel)
    : m_pimpl(new ElementHighlighterPrivate)
{
    // Both checks only report; the pointers are stored either way. A null markup model turns the
    // methods that add markup into no-ops, and a null model makes resolve fail.
    QLNUG_CHECK(model, "model cannot be NULL");
    QLNUG_CHECK(markupModel, "markupModel cannot be NULL");
    m_pimpl->model = model;
    m_pimpl->markupModel = markupModel;
}

ElementHighlighter::~ElementHighlighter() = default;

void ElementHighlighter::addElementHighlight(const HitItem& item, const qln::Color3f& faceColor)
{
    // With outline false the edge colour is never read, so a default colour is enough.
    if (m_pimpl->markupModel) m_pimpl->addHighlight(item, faceColor, qln::Color3f(), false);
}

void ElementHighlighter::addElementHighlight(const HitItem& item, const qln::Color3f& faceColor,
                                             const qln::Color3f& edgeColor)
{
    if (m_pimpl->markupModel) m_pimpl->addHighlight(item, faceColor, edgeColor, true);
}

void ElementHighlighter::addElementSurfaceHighlight(const HitItem& item, const qln::Color3f& faceColor)
{
    if (m_pimpl->markupModel) m_pimpl->addSurfaceHighlight(item, faceColor, qln::Color3f(), false);
}

void ElementHighlighter::addElementSurfaceHighlight(const HitItem& item, const qln::Color3f& faceColor,
                                                    const qln::Color3f& edgeColor)
{
    if (m_pimpl->markupModel) m_pimpl->addSurfaceHighlight(item, faceColor, edgeColor, true);
}

void ElementHighlighter::addElementLabel(const HitItem& item, qln::vis::MarkupPartLabels::LabelDrawMode drawMode,
                                         qln::vis::Font* font)
{
    if (m_pimpl->markupModel) m_pimpl->addLabel(item, false, drawMode, font);
}

void ElementHighlighter::addElementSurfaceLabel(const HitItem& item,
                                                qln::vis::MarkupPartLabels::LabelDrawMode drawMode,
                                                qln::vis::Font* font)
{
    if (m_pimpl->markupModel) m_pimpl->addLabel(item, true, drawMode, font);
}

void ElementHighlighter::addElementNodeLabels(const HitItem& item, qln::vis::MarkupPartLabels::LabelDrawMode drawMode,
                                              qln::vis::Font* font)
{
    if (m_pimpl->markupModel) m_pimpl->addNodeLabels(item, drawMode, font);
}

void ElementHighlighter::addElementSurfaceNodeLabels(const HitItem& item,
                                                     qln::vis::MarkupPartLabels::LabelDrawMode drawMode,
                                                     qln::vis::Font* font)
{
    if (m_pimpl->markupModel) m_pimpl->addNodeLabels(item, drawMode, font);
}

qln::Vec3d ElementHighlighter::elementLabelPosition(const HitItem& item) const
{
    // There is no markup model test here or in the two lookups below, since they only read from
    // the data source and add nothing.
    HighlightTarget target;
    if (!m_pimpl->resolve(item, &target)) return qln::UNDEFINED_VECTOR;
    return m_pimpl->labelPosition(item, target);
}

const DataElements* ElementHighlighter::elementsFromHitItem(const HitItem& item) const
{
    HighlightTarget target;
    // The answer is null both when the item cannot be resolved and when its part has no elements.
    // The pointer refers to the part's data, not to the local target.
    return m_pimpl->resolve(item, &target) ? target.elements : nullptr;
}

const DataNodes* ElementHighlighter::nodesFromHitItem(const HitItem& item) const
{
    HighlightTarget target;
    return m_pimpl->resolve(item, &target) ? target.nodes : nullptr;
}

} // namespace ug
} // namespace qln
