#pragma once

// Markup for picked elements: a filled (optionally outlined) highlight of a
// whole element or of one element surface, and text labels for the element,
// the surface or the element's nodes, added to a markup model. The markup is
// plain geometry placed where the picked frame shows the element (displaced,
// along the mode shape, moved by the part's transformation result); it does
// not follow later frame changes. The highlighter keeps no list of what it
// added: the host clears or replaces the markup model's parts.

#include "qlnUgHitItem.h"

#include "qlnColor.h"
#include "qlnPimplPointerHolder.h"
#include "qlnVector.h"
#include "qlnVisMarkupModel.h"

namespace qln {
namespace vis {
class Font;
}

namespace ug {

class DataElements;
class DataNodes;
class ElementHighlighterPrivate;
class UnstructGridModel;

class ElementHighlighter
{
public:
    // Both are kept alive for the highlighter's lifetime.
    ElementHighlighter(const UnstructGridModel* model, qln::vis::MarkupModel* markupModel);
    ~ElementHighlighter();

    void addElementHighlight(const HitItem& item, const qln::Color3f& faceColor);
    // With an outline of the element's edges.
    void addElementHighlight(const HitItem& item, const qln::Color3f& faceColor, const qln::Color3f& edgeColor);
    void addElementSurfaceHighlight(const HitItem& item, const qln::Color3f& faceColor);
    // With a closed outline through the surface's nodes.
    void addElementSurfaceHighlight(const HitItem& item, const qln::Color3f& faceColor, const qln::Color3f& edgeColor);

    // The font may be null (the markup model's default).
    void addElementLabel(const HitItem& item, qln::vis::MarkupPartLabels::LabelDrawMode drawMode, qln::vis::Font* font);
    void addElementSurfaceLabel(const HitItem& item, qln::vis::MarkupPartLabels::LabelDrawMode drawMode,
                                qln::vis::Font* font);
    // One label per node of the element, or of the picked surface.
    void addElementNodeLabels(const HitItem& item, qln::vis::MarkupPartLabels::LabelDrawMode drawMode,
                              qln::vis::Font* font);
    void addElementSurfaceNodeLabels(const HitItem& item, qln::vis::MarkupPartLabels::LabelDrawMode drawMode,
                                     qln::vis::Font* font);

    // Where the element label goes; qln::UNDEFINED_VECTOR when the item
    // names no element of the model's data.
    qln::Vec3d elementLabelPosition(const HitItem& item) const;
    // The picked part's data, null when the item names none.
    const DataElements* elementsFromHitItem(const HitItem& item) const;
    const DataNodes* nodesFromHitItem(const HitItem& item) const;

    // The private object (for the library's own classes).
    qln::internal::PimplPointerHolder<ElementHighlighterPrivate> m_pimpl;

private:
    ElementHighlighter(const ElementHighlighter&) = delete;
    ElementHighlighter& operator=(const ElementHighlighter&) = delete;
};

} // namespace ug
} // namespace qln
