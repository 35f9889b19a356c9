#pragma once

// A small model with results on every state, loaded by the database tests of
// the native interface and by the grid API's rebuild tests.

#include "KRFModelFileSupport.h"
#include "KRFResultsTestSupport.h"

#include <vector>

namespace krfres {

// A face set over nodes 2, 4, 5 and a block of two quads over all six nodes
// of node block #1; per state s a per-node scalar 10 s + i (node i), a
// per-element scalar (s, -s) and per-node vectors (s, i, 0) that are also
// the relative displacements.
inline krftest::ModelSpec StatesResultModel(int iNumStates)
{
    krftest::ModelSpec model;
    model.nodes = {{1, 6, {}}};
    model.elements = {{2, 1, 1, {{KRFEM_QUADS, {0, 1, 4, 3, 1, 2, 5, 4}}}}};
    model.faceSets = {{40, 1, 3, {{5, 4, 2}}}};
    model.steps = {{1, 1, {40}, {2}}};
    model.fMore = [iNumStates](KRFParser& writer) {
        WriteStates(writer, iNumStates);
        std::vector<StepIDs> nodeSteps, elementSteps, vectorSteps;
        for (int s = 1; s <= iNumStates; ++s)
        {
            std::vector<float> afNodes, afVectors;
            for (int i = 0; i < 6; ++i)
            {
                afNodes.push_back(static_cast<float>(10 * s + i));
                afVectors.insert(afVectors.end(), {static_cast<float>(s), static_cast<float>(i), 0.0f});
            }
            WriteValues(writer, {100 + s, 1, KRF_RESULT_PER_NODE, 1, afNodes, {}});
            WriteValues(writer, {200 + s, 1, KRF_RESULT_PER_ELEMENT, 2, {static_cast<float>(s), static_cast<float>(-s)}, {}});
            WriteValues(writer, {300 + s, 3, KRF_RESULT_PER_NODE, 1, afVectors, {}});
            nodeSteps.push_back({s, {100 + s}});
            elementSteps.push_back({s, {200 + s}});
            vectorSteps.push_back({s, {300 + s}});
        }
        WriteScalar(writer, 1, nodeSteps);
        WriteScalar(writer, 2, elementSteps);
        WriteVector(writer, 3, vectorSteps);
        WriteDisplacement(writer, 4, vectorSteps, true);
    };
    return model;
}

} // namespace krfres
