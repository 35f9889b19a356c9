#pragma once

// What a model shows: the states (one frame each), the scalar result drawn
// as fringes (model-wide, with per-part overrides), the contour-lines
// result, the vector results drawn as arrows, the displacement result, the
// transformation and visibility results, the visible element sets, what
// colours the model without fringes, and the mode-shape animation. Setters
// only store; the model reads the spec at its next update, which
// reports ids the data source does not know.

#include "qlnUgModeShapeAnimation.h"

#include "qlnPimplPointerHolder.h"

#include <cstddef>
#include <map>
#include <utility>
#include <vector>

namespace qln {
namespace ug {

class ModelSpecPrivate;

class ModelSpec
{
public:
    // What colours the model while no fringes result is set.
    enum ModelColorSource : int
    {
        PART_COLORS = 0,
        ELEMENT_SETS = 1,
        ELEMENT_TYPES = 2
    };

    ModelSpec();
    virtual ~ModelSpec();

    void setStateId(int stateId);
    void setStateIds(const std::vector<int>& stateIds);
    std::vector<int> stateIds() const;

    void setFringesResultId(int resultId);
    int fringesResultId() const;
    // A per-part override; -1 is stored like any id (no fringes on the part).
    void setOverridePartFringesResultId(size_t geometryIndex, int partId, int resultId);
    // -1 when the part has no override.
    int overridePartFringesResultId(size_t geometryIndex, int partId) const;
    // The part's override when it has one (even -1), else the model-wide id.
    int effectiveFringesResultId(size_t geometryIndex, int partId) const;
    void removeAllOverridePartFringesResultIds();
    // Every distinct fringes result in use, ascending, without -1.
    std::vector<int> allFringesResultIds() const;
    std::map<std::pair<size_t, int>, int> internal_partFringesResultIdMap() const;

    void setContourLinesResultId(int resultId);
    int contourLinesResultId() const;

    // {resultId} for an id >= 0, else empty.
    void setVectorResultId(int resultId);
    void setVectorResultIds(const std::vector<int>& resultIds);
    std::vector<int> vectorResultIds() const;

    void setDisplacementResultId(int resultId);
    int displacementResultId() const;

    void setTransformationResult(bool apply);
    bool transformationResult() const;

    // {setId} for an id >= 0, else empty.
    void setVisibleSetId(int setId);
    void setVisibleSetIds(const std::vector<int>& setIds);
    std::vector<int> visibleSetIds() const;
    void setShowComplementOfVisibleSets(bool showComplement);
    bool showComplementOfVisibleSets() const;

    void setVisibilityResult(bool apply);
    bool visibilityResult() const;

    void setModelColorSource(ModelColorSource source);
    ModelColorSource modelColorSource() const;

    ModeShapeAnimation& modeShapeAnimation();
    const ModeShapeAnimation& modeShapeAnimation() const;

    // Everything back to its construction value but the per-part overrides.
    void clear();
    // Transformation, displacement and visibility results as the owning
    // model's data source offers them by default.
    void setDefaultResults();
    // Drops what the owning model's data source does not offer (in every
    // listed state, for results).
    void removeInvalidSpecifications();

    qln::internal::PimplPointerHolder<ModelSpecPrivate> m_pimpl;

private:
    ModelSpec(const ModelSpec&) = delete;
    ModelSpec& operator=(const ModelSpec&) = delete;
};

} // namespace ug
} // namespace qln
