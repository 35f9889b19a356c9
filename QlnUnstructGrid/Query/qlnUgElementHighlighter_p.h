#pragma once

#include "qlnUgElementHighlighter.h"

#include "qlnUgUnstructGridModel.h"

#include "qlnMat4d.h"
#include "qlnPtrRef.h"
#include "qlnStr.h"

#include <cstddef>
#include <vector>

namespace qln {
namespace ug {

class DataGeometry;
class DataPart;
class DataState;

// The data a hit item names, found through the model's data source.
struct HighlightTarget
{
    const DataState* state = nullptr;
    const DataGeometry* geometry = nullptr;
    size_t partIndex = qln::UNDEFINED_SIZE_T;
    const DataPart* part = nullptr;
    const DataElements* elements = nullptr;
    const DataNodes* nodes = nullptr;
    // The part's transformation result, the identity without one.
    qln::Mat4d transformation;
};

class ElementHighlighterPrivate
{
public:
    // False when the item names no part of the data source.
    bool resolve(const HitItem& item, HighlightTarget* target) const;
    // Where the element label goes, undefined without an element.
    qln::Vec3d labelPosition(const HitItem& item, const HighlightTarget& target) const;
    void addHighlight(const HitItem& item, const qln::Color3f& faceColor, const qln::Color3f& edgeColor,
                      bool outline);
    void addSurfaceHighlight(const HitItem& item, const qln::Color3f& faceColor, const qln::Color3f& edgeColor,
                             bool outline);
    void addLabel(const HitItem& item, bool surfaceLabel, qln::vis::MarkupPartLabels::LabelDrawMode drawMode,
                  qln::vis::Font* font);
    void addNodeLabels(const HitItem& item, qln::vis::MarkupPartLabels::LabelDrawMode drawMode, qln::vis::Font* font);
    // "\nScl: ..." for the fringes result of the picked part, empty
    // without one.
    qln::Str scalarLine(const HitItem& item, const HighlightTarget& target, bool surfaceLabel) const;
    void addLabelPart(const qln::Vec3d& position, const qln::Str& text,
                      qln::vis::MarkupPartLabels::LabelDrawMode drawMode, qln::vis::Font* font);

    qln::PtrRef<const UnstructGridModel> model;
    qln::PtrRef<qln::vis::MarkupModel> markupModel;
};

} // namespace ug
} // namespace qln
