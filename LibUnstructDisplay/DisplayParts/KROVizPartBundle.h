#pragma once

// KRVizPartBundle: the render parts of a display part, each with the kind
// of primitives it draws, so effects and priorities can be set per kind.

#include "zvlCollection.h"
#include "zvlPart.h"

#include <cstddef>
#include <vector>

namespace zvl {
class Effect;
class ModelBasicList;
class RenderState;
} // namespace zvl

class KRVizPartBundle
{
public:
    enum PartType
    {
        TRIANGLES = 0,
        LINES = 1,
        POINTS = 2,
        MESH = 3,
        VECTORS = 4,
        CONTOUR_LINES = 5
    };

    void addPart(zvl::Part* part, PartType type);
    size_t partCount() const;
    zvl::Part* part(size_t index);
    const zvl::Part* part(size_t index) const;
    PartType partType(size_t index) const;
    void removeAllParts();
    bool hasPartType(PartType type) const;
    void setEffectOnParts(PartType type, zvl::Effect* effect);
    void setPriorityOnParts(PartType type, int priority);
    // On the effect of every part that has one.
    void setRenderStateOnParts(zvl::RenderState* state);
    // Every part in order; no visibility test of its own.
    void appendVisiblePartsToModel(zvl::ModelBasicList* model) const;

private:
    zvl::Collection<zvl::Part> m_parts;
    std::vector<PartType> m_partTypes;
};
