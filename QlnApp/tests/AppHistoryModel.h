#pragma once

// A native file for history curves, read through a file source (the
// results queries ask the source's data interface): two quads of part 1
// (element block 2) over the six nodes of node block 1, one geometry for
// all states, states 1..n (reference value s). Per state s: scalar 1 per
// node, 10 s + node index; scalar 2 per element, 100 s + element index;
// scalar 4 per element node, 1000 s + 10 element index + the node's place
// in the element (0..3). The scalars are named "Temperature", "Pressure"
// and "Corner stress".
//
// A native file gives every state every result; the KRFx archive of three
// states below holds a result in its second state alone.

#include "AppTestSupport.h"

#include "../../LibUnstructGrid/tests/KRFInterface/KRFResultsTestSupport.h"

#include <string>
#include <vector>

namespace apptest {

inline void writeNamedScalar(KRFParser& writer, int resultId, const wchar_t* name,
                             const std::vector<krfres::StepIDs>& steps)
{
    KRFTovrexScalarBlock block(&writer, resultId);
    block.SetName(KRString(name));
    krfres::WriteStepBlock(resultId, steps, &block);
}

inline krftest::ModelSpec historyModel(int stateCount)
{
    krftest::ModelSpec model;
    model.nodes = {{1, 6, {}}};
    model.elements = {{2, 1, 1, {{KRFEM_QUADS, {0, 1, 4, 3, 1, 2, 5, 4}}}}};
    model.steps = {{1, 1, {}, {2}}};
    model.fMore = [stateCount](KRFParser& writer) {
        krfres::WriteStates(writer, stateCount);
        std::vector<krfres::StepIDs> nodeSteps, elementSteps, elementNodeSteps;
        for (int s = 1; s <= stateCount; ++s)
        {
            std::vector<float> nodes;
            for (int i = 0; i < 6; ++i) nodes.push_back(static_cast<float>(10 * s + i));
            std::vector<float> elementNodes;
            for (int e = 0; e < 2; ++e)
                for (int j = 0; j < 4; ++j) elementNodes.push_back(static_cast<float>(1000 * s + 10 * e + j));
            const int base = 10 * s;
            krfres::WriteValues(writer, {100000 + base, 1, KRF_RESULT_PER_NODE, 1, nodes, {}});
            krfres::WriteValues(writer, {100001 + base, 1, KRF_RESULT_PER_ELEMENT, 2,
                                         {static_cast<float>(100 * s), static_cast<float>(100 * s + 1)}, {}});
            krfres::WriteValues(writer, {100003 + base, 1, KRF_RESULT_PER_ELEMENT_NODE, 2, elementNodes, {}});
            nodeSteps.push_back({s, {100000 + base}});
            elementSteps.push_back({s, {100001 + base}});
            elementNodeSteps.push_back({s, {100003 + base}});
        }
        writeNamedScalar(writer, 1, L"Temperature", nodeSteps);
        writeNamedScalar(writer, 2, L"Pressure", elementSteps);
        writeNamedScalar(writer, 4, L"Corner stress", elementNodeSteps);
    };
    return model;
}

// The model above in a binary native file named *.krf.
inline std::string historyFile(const std::string& name, int stateCount)
{
    const std::string path = tempPath(name + ".krf");
    krftest::WriteFile(path, krftest::WrittenFile(name + "-written", true, false, [&](KRFParser& writer) {
                           krftest::WriteModel(writer, historyModel(stateCount));
                       }));
    return path;
}

// One hexahedron (part 1) in states 1, 2 and 3 (times 0.25, 0.5, 0.75),
// with scalar 2 "Sometimes" per element, 2.0, in state 2 only.
inline std::string sometimesFile(const std::string& name)
{
    krfxtest::KRFxModelSpec model;
    model.nodes = {{1, 8}};
    model.elements = {{1, 1, {{KRFEM_HEXAHEDRONS, {0, 1, 2, 3, 4, 5, 6, 7}}}}};
    model.geometryStates = {{1, {{{1, 1}}}}, {2, {{{1, 1}}}}, {3, {{{1, 1}}}}};
    model.iGeometryCountPerState = 1;
    model.geometryInfos = {{{1, "Block"}}};
    model.states = {{1, "A", 0.25f}, {2, "B", 0.5f}, {3, "C", 0.75f}};
    model.values = {{12, 1, 1, {2.0f}}};
    model.results = {{2, KRFEM_RESTYPE_SCALAR, 2, "Sometimes", {{2, {12}}}, -1, KRFEM_RESMAPPING_ELEMENT}};
    return krfxtest::KRFxModelArchive(name, krfxtest::KRFX_DEFLATED, model);
}

} // namespace apptest
