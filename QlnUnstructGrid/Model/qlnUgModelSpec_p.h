#pragma once

#include "qlnUgModelSpec.h"

#include <cstddef>
#include <map>
#include <utility>
#include <vector>

namespace qln {
namespace ug {

class UnstructGridModelPrivate;

class ModelSpecPrivate
{
public:
    // Set once by the owning model; a spec of no model has none.
    void setModel(UnstructGridModelPrivate* model) { m_model = model; }
    UnstructGridModelPrivate* model() const { return m_model; }

    // The fields clear() resets; the overrides and the model stay apart.
    struct Fields
    {
        std::vector<int> stateIds;
        int fringesResultId = -1;
        int contourLinesResultId = -1;
        std::vector<int> vectorResultIds;
        int displacementResultId = -1;
        bool transformationResult = false;
        std::vector<int> visibleSetIds;
        bool showComplementOfVisibleSets = false;
        bool visibilityResult = false;
        ModelSpec::ModelColorSource modelColorSource = ModelSpec::PART_COLORS;
    };
    Fields fields;
    // (geometry index, part id) to scalar result id.
    std::map<std::pair<size_t, int>, int> partFringes;
    ModeShapeAnimation modeShapeAnimation;

private:
    UnstructGridModelPrivate* m_model = nullptr;
};

} // namespace ug
} // namespace qln
