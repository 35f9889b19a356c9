/*
 * Turns a few sizes into a results file and opens that file in a frame set. ChunkModelNodes puts
 * all nodes in one list, shell first, then hexahedra, then beams and points. WriteChunkModel works
 * out positions in that list again from LayoutOf's counts to connect the elements, so the two must
 * change together. ChunkFrameSet writes and opens the file in its constructor; the caller then
 * runs Generate before looking up parts or attributes. Values and ids are computed from state and
 * index, so a test can work out what to expect.
 */
#pragma once

// A small native-format model for the chunkers' tests, loaded through the
// native reader into a frame set as the display pipeline makes it:
//
// - part 1: a shell of nx by ny cells over nodes (i, j, z) folded by 90
//   degrees along x = fold (z = max(0, i - fold)): quadrilaterals, the last
//   column split into two triangles per cell, so flat shading splits at the
//   fold and batches can mix three- and four-node polygons;
// - part 2: a block of hx by hy by hz hexahedra;
// - part 3: a chain of beams and a few point elements.
//
// Every state s carries a per-node scalar 1 (node i: s + 0.01 i), a
// per-element scalar 2 (element e: 10 s + e) and per-node displacements 4
// (0, 0, 0.1 s); on request a per-node vector 5 (1, 0.25, 0), a steady flow
// for particle traces.
// Nodes have ids 1000 + i, elements ids 5000 + their index in their block.

#include "../WpxTestSupport.h"
#include "../../../LibUnstructGrid/tests/KRFInterface/KRFModelFileSupport.h"
#include "../../../LibUnstructGrid/tests/KRFInterface/KRFResultsTestSupport.h"

#include "Database/KRODataStateInfo.h"
#include "Database/KRODatabase.h"
#include "Database/KRODatabaseMetaData.h"
#include "DataModel/KRODataFEMElements.h"
#include "DataModel/KRODataFEMPart.h"
#include "DisplayModel/KROFrame.h"
#include "DisplayModel/KROFrameGenerator.h"
#include "DisplayModel/KROFrameSet.h"
#include "DisplayModel/KROFrameSetPartAttributes.h"
#include "DisplayModel/KROPartAttributes.h"
#include "DisplayParts/KROPart.h"
#include "Foundation/KROError.h"
#include "KRFInterface/KRODataKRFInterface.h"
#include "KROColorLegend.h"

#include "zvlOpenGLCapabilities.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace chunktest {

// All sizes count cells or elements, not nodes: 6 by 4 shell cells have 7 by 5 nodes. nx must be
// at least 1, since the last column is the split one; with nx = 1 no quadrilateral remains and the
// shell is triangles only.
struct ChunkModelSpec
{
    int nx = 6;
    int ny = 4;
    int fold = 3;
    int hx = 2;
    int hy = 2;
    int hz = 1;
    int beams = 3;
    int points = 2;
    // States are numbered from 1, and ChunkFrameSet takes its model ids from state 1, so it needs
    // at least one.
    int states = 2;
    bool velocities = false;
};

// Counts that follow from a spec. The node counts double as offsets: hexahedron nodes start at
// shellNodes, beam nodes at shellNodes + hexNodes.
struct ChunkModelLayout
{
    int shellNodes = 0;
    int hexNodes = 0;
    int beamNodes = 0;
    int quads = 0;
    int shellTriangles = 0;
    int hexes = 0;
};

// The default spec gives 35 shell, 18 hexahedron and 6 beam nodes, 59 in all, with 20 quads, 8
// triangles and 4 hexahedra.
inline ChunkModelLayout LayoutOf(const ChunkModelSpec& spec)
{
    ChunkModelLayout layout;
    layout.shellNodes = (spec.nx + 1) * (spec.ny + 1);
    layout.hexNodes = (spec.hx + 1) * (spec.hy + 1) * (spec.hz + 1);
    // Neighbouring beams share a node, so 3 beams need 4; each point element has a node of its
    // own, which makes 3 + 1 + 2 = 6.
    layout.beamNodes = spec.beams + 1 + spec.points;
    layout.quads = (spec.nx - 1) * spec.ny;
    layout.shellTriangles = 2 * spec.ny;
    layout.hexes = spec.hx * spec.hy * spec.hz;
    return layout;
}

// The index formulas in WriteChunkModel depend on this order: i runs fastest, then j, then k.
// Another loop nesting would still give the right number of nodes but connect the wrong ones.
inline std::vector<KRVector> ChunkModelNodes(const ChunkModelSpec& spec)
{
    std::vector<KRVector> nodes;
    for (int j = 0; j <= spec.ny; ++j)
        for (int i = 0; i <= spec.nx; ++i)
            nodes.emplace_back(i, j, std::max(0, i - spec.fold));
    // The block starts at y = 20 and the beams lie at y = -5, so with ny below 20 no two parts
    // share a position.
    for (int k = 0; k <= spec.hz; ++k)
        for (int j = 0; j <= spec.hy; ++j)
            for (int i = 0; i <= spec.hx; ++i)
                nodes.emplace_back(i, j + 20.0, k);
    for (int b = 0; b <= spec.beams + spec.points; ++b)
        nodes.emplace_back(b, -5.0, 1.0);
    return nodes;
}

// Writes the nodes, the three element blocks, the geometry that names those blocks, and last the
// states and results. Failures are recorded with EXPECT, so writing goes on to the end.
inline void WriteChunkModel(KRFParser& writer, const ChunkModelSpec& spec)
{
    const ChunkModelLayout layout = LayoutOf(spec);
    const std::vector<KRVector> positions = ChunkModelNodes(spec);
    const int numNodes = static_cast<int>(positions.size());
    {
        KRFNodeBlock* pNodes = new KRFNodeBlock(&writer, 1);
        KRVectorArray aNodes;
        KRIntArray aiIDs;
        for (int n = 0; n < numNodes; ++n)
        {
            aNodes.AddGrow(positions[static_cast<size_t>(n)]);
            // Ids lie 1000 above the indices, so code that mixes up the two gets a clearly
            // different number.
            aiIDs.AddGrow(1000 + n);
        }
        pNodes->SetNodes(aNodes, &aiIDs);
        EXPECT_TRUE(pNodes->WriteBlock());
        EXPECT_TRUE(writer.AddBlock(pNodes));
    }
    // Elements name nodes by index; the nodes carry ids all the same.
    const auto node = [](int index) { return index; };
    // Writes one element block from groups of a single element type each. Ids run on across the
    // groups: the default shell has quads 5000 to 5019 and triangles 5020 to 5027. Each block
    // starts at 5000 again, so an id is unique only within its block.
    const auto addBlock = [&](int iBlockID, int iPartID,
                              const std::vector<std::pair<KRFEMElementType, std::vector<int>>>& groups) {
        KRFElementBlock* pBlock = new KRFElementBlock(&writer, iBlockID);
        pBlock->SetNodeBlockID(1);
        pBlock->SetPartID(iPartID);
        pBlock->SetElementNodeIDMapping(zvl::TS_FALSE);
        int first = 0;
        for (const auto& g : groups)
        {
            const int n = KRFElementBlock::NodesPerElement(g.first);
            // The division drops an incomplete element silently, so a list must hold whole
            // elements: 80 entries of four-node quads are 20 elements.
            const int count = static_cast<int>(g.second.size()) / n;
            std::vector<int> groupIDs;
            for (int e = 0; e < count; ++e)
                groupIDs.push_back(5000 + first + e);
            first += count;
            EXPECT_TRUE(pBlock->AddElements(g.first, g.second.data(), count, groupIDs.data(), -1, -1));
        }
        EXPECT_TRUE(pBlock->WriteBlock());
        EXPECT_TRUE(writer.AddBlock(pBlock));
    };
    // Shell: quads, the last column split into two triangles each.
    std::vector<int> quads, triangles;
    // With 7 nodes in a row, cell (0, 0) becomes the quad 0, 1, 8, 7.
    const auto shellNode = [&](int i, int j) { return node(j * (spec.nx + 1) + i); };
    for (int j = 0; j < spec.ny; ++j)
    {
        for (int i = 0; i + 1 < spec.nx; ++i)
            quads.insert(quads.end(), {shellNode(i, j), shellNode(i + 1, j), shellNode(i + 1, j + 1), shellNode(i, j + 1)});
        const int i = spec.nx - 1;
        // Both triangles share the diagonal from (i, j) to (i + 1, j + 1) and keep the winding of
        // the quads: in the first row 5, 6, 13 and 5, 13, 12.
        triangles.insert(triangles.end(), {shellNode(i, j), shellNode(i + 1, j), shellNode(i + 1, j + 1)});
        triangles.insert(triangles.end(), {shellNode(i, j), shellNode(i + 1, j + 1), shellNode(i, j + 1)});
    }
    addBlock(2, 1, {{KRFEM_QUADS, quads}, {KRFEM_TRIANGLES, triangles}});
    // Hexahedra.
    std::vector<int> hexes;
    const auto hexNode = [&](int i, int j, int k) {
        return node(layout.shellNodes + (k * (spec.hy + 1) + j) * (spec.hx + 1) + i);
    };
    // Each hexahedron lists its face at k, then the face at k + 1 in the same turn. The first one
    // is 35, 36, 39, 38 and 44, 45, 48, 47.
    for (int k = 0; k < spec.hz; ++k)
        for (int j = 0; j < spec.hy; ++j)
            for (int i = 0; i < spec.hx; ++i)
                hexes.insert(hexes.end(), {hexNode(i, j, k), hexNode(i + 1, j, k), hexNode(i + 1, j + 1, k),
                                           hexNode(i, j + 1, k), hexNode(i, j, k + 1), hexNode(i + 1, j, k + 1),
                                           hexNode(i + 1, j + 1, k + 1), hexNode(i, j + 1, k + 1)});
    addBlock(3, 2, {{KRFEM_HEXAHEDRONS, hexes}});
    // Beams and points.
    std::vector<int> beams, points;
    // By default the chain starts at 35 + 18 = 53: the beams join nodes 53 to 56, and the points
    // sit on 57 and 58.
    const int beamBase = layout.shellNodes + layout.hexNodes;
    for (int b = 0; b < spec.beams; ++b)
        beams.insert(beams.end(), {node(beamBase + b), node(beamBase + b + 1)});
    for (int p = 0; p < spec.points; ++p)
        points.push_back(node(beamBase + spec.beams + 1 + p));
    addBlock(5, 3, {{KRFEM_BEAMS, beams}, {KRFEM_POINTS, points}});

    krftest::WriteGeometry(writer, 1, {{1, 1, {}, {2, 3, 5}}});
    krfres::WriteStates(writer, spec.states);
    std::vector<krfres::StepIDs> nodeSteps, elementSteps, displacementSteps;
    // Entry b of both arrays stands for the same block, and the counts must match what addBlock
    // wrote: 28, 4 and 5 by default.
    const int blockElements[3] = {layout.quads + layout.shellTriangles, layout.hexes, spec.beams + spec.points};
    const int blockIDs[3] = {2, 3, 5};
    for (int s = 1; s <= spec.states; ++s)
    {
        std::vector<float> afNodes, afDisplacements;
        for (int n = 0; n < numNodes; ++n)
        {
            afNodes.push_back(static_cast<float>(s + 0.01 * n));
            afDisplacements.insert(afDisplacements.end(), {0.0f, 0.0f, static_cast<float>(0.1 * s)});
        }
        krfres::WriteValues(writer, {1000 + s, 1, KRF_RESULT_PER_NODE, 1, afNodes, {}});
        krfres::WriteValues(writer, {3000 + s, 3, KRF_RESULT_PER_NODE, 1, afDisplacements, {}});
        std::vector<int> elementBlocksOfState;
        for (int b = 0; b < 3; ++b)
        {
            std::vector<float> afElements;
            // e restarts in each block, so in state 1 the first quad and the first hexahedron both
            // carry 10. Triangles go on after the quads, the first with 30.
            for (int e = 0; e < blockElements[b]; ++e)
                afElements.push_back(static_cast<float>(10 * s + e));
            // State 1 uses the ids 2010 to 2012, state 2 the ids 2020 to 2022. The id ranges of
            // the results stay apart up to 99 states; state 100 would reach 3001, the
            // displacements of state 1.
            krfres::WriteValues(writer, {2000 + 10 * s + b, 1, KRF_RESULT_PER_ELEMENT, blockIDs[b], afElements, {}});
            elementBlocksOfState.push_back(2000 + 10 * s + b);
        }
        if (spec.velocities)
        {
            std::vector<float> afVelocities;
            for (int n = 0; n < numNodes; ++n) afVelocities.insert(afVelocities.end(), {1.0f, 0.25f, 0.0f});
            krfres::WriteValues(writer, {4000 + s, 3, KRF_RESULT_PER_NODE, 1, afVelocities, {}});
        }
        nodeSteps.push_back({s, {1000 + s}});
        elementSteps.push_back({s, elementBlocksOfState});
        displacementSteps.push_back({s, {3000 + s}});
    }
    krfres::WriteScalar(writer, 1, nodeSteps);
    krfres::WriteScalar(writer, 2, elementSteps);
    krfres::WriteDisplacement(writer, 4, displacementSteps, true);
    if (spec.velocities)
    {
        std::vector<krfres::StepIDs> velocitySteps;
        for (int s = 1; s <= spec.states; ++s) velocitySteps.push_back({s, {4000 + s}});
        krfres::WriteVector(writer, 5, velocitySteps);
    }
}

inline KRStringArray ChunkModelFile(const std::string& name, const ChunkModelSpec& spec)
{
    const std::string fileName = name + "-chunkmodel";
    return krftest::TextFile(fileName, krftest::WrittenFile(fileName + "-written", true, false,
                                                            [&](KRFParser& writer) { WriteChunkModel(writer, spec); }));
}

// The model shown by a frame set, one frame per state, with the given
// fringes result (none: -1) and displacements.
struct ChunkFrameSet
{
    ChunkModelSpec spec;
    zvl::ref<KRDatabase> database;
    zvl::ref<KRFrameSet> frameSet = new KRFrameSet;
    // Borrowed from frameSet and not deleted here.
    KRFrameGenerator* pGenerator = nullptr;

    // Only sets up the generator; frames are made by Generate. iFringesID chooses scalar 1 (per
    // node) or 2 (per element), and a negative value leaves fringes unset.
    ChunkFrameSet(const std::string& name, const ChunkModelSpec& modelSpec, int iFringesID = 1,
                  bool bDisplacements = false)
        : spec(modelSpec), database(new KRDatabase(new KRDataKRFInterface))
    {
        database->SetID(1);
        database->SetFilenames(ChunkModelFile(name, spec));
        KRError error;
        EXPECT_TRUE(database->Open(nullptr, &error));
        zvl::OpenGLCapabilities caps;
        caps.setSupportsFixedFunction(true);
        frameSet->ConfigureRenderingCapabilities(caps);
        frameSet->SetDatabase(database.p());
        pGenerator = frameSet->GetGenerator();
        KRIntArray aiStates;
        for (int s = 1; s <= spec.states; ++s)
            aiStates.AddGrow(s);
        pGenerator->SetStateIDs(aiStates);
        const KRDataStateInfo* pInfo = database->GetMetaData()->GetStates().GetByID(1);
        EXPECT_TRUE(pInfo);
        // gtest's fatal assertions can't be used in a constructor, so a missing state 1 is
        // recorded above and this check keeps the null pointer from being used.
        if (pInfo) pGenerator->SetFEMModelIDs(pInfo->GetModelIDs());
        if (iFringesID >= 0) pGenerator->SetFringeResultID(KRResultID(iFringesID, -1));
        if (bDisplacements) pGenerator->SetDisplacementID(4);
    }
    // Runs while both references are still held, so the frames go first and then the link to the
    // database, before the members are destroyed.
    ~ChunkFrameSet()
    {
        frameSet->SetNumFrames(0);
        frameSet->SetDatabase(nullptr);
    }
    // The legends make their fringe textures as a view would.
    bool Generate()
    {
        const bool generated = pGenerator->GenerateDisplayModel(-1, nullptr, false, false, nullptr);
        // Covers both scalars, whichever is shown; one without a legend is skipped and doesn't
        // change the return value.
        for (int id : {1, 2})
        {
            if (KRColorLegend* legend = frameSet->GetColorLegend(KRLegendType(0), KRResultID(id, -1)))
                legend->gocLegendTextureBindings();
        }
        return generated;
    }

    // The display part of the part id in the frame.
    KRPart* Part(int iFrame, int iPartID) const
    {
        // A missing frame ends the loop before its first pass, so an unknown frame and an unknown
        // part both give null.
        KRFrame* pFrame = frameSet->GetFrame(iFrame);
        for (int p = 0; pFrame && p < pFrame->GetNumParts(); ++p)
        {
            KRPart* pPart = pFrame->GetPart(p);
            if (pPart && pPart->GetID().iID == iPartID) return pPart;
        }
        return nullptr;
    }
    KRPartAttributes* Attributes(int iPartID) const
    {
        // Looks in frame 0 only, and gives null when the part is not there or has no attributes.
        KRPart* pPart = Part(0, iPartID);
        return pPart && pPart->GetPartAttributes() ? &pPart->GetPartAttributes()->GetPartAttributes() : nullptr;
    }
};

} // namespace chunktest
