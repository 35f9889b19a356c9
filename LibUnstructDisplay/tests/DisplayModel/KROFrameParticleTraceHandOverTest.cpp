// Traces that cross from part to part: a grid of 12^3 unit cubes in a field
// rotating about its vertical axis with a rise, held by one frame as one
// part or split into blocks of elements as several parts (each with its own
// nodes and node vectors), search trees and neighbours built as the frame
// set's update builds them.

#include "Algorithms/KROBasicParticle.h"
#include "DataModel/KRODataFEMElements.h"
#include "DataModel/KRODataFEMGeometry.h"
#include "DataModel/KRODataFEMModel.h"
#include "DataModel/KRODataFEMPart.h"
#include "DataModel/KRODataState.h"
#include "DataModel/KRODataVectorResult.h"
#include "Database/KRODatabase.h"
#include "FeatureDisplay/KRODisplayParticleTrace.h"
#include "DisplayModel/KROFrame.h"
#include "DisplayModel/KROFrameSet.h"
#include "Foundation/KRONodes.h"
#include "DisplayParts/KROPart.h"
#include "Algorithms/KROParticleTraceData.h"
#include "FeatureDisplay/KROParticleTraceManager.h"
#include "Algorithms/KROParticleTraceParameters.h"
#include "Foundation/KROVectorArray.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const KRResultID kHandOverVectorID(3, -1);
constexpr int kHandOverCells = 12;

struct HandOverFrame
{
    zvl::ref<KRFrameSet> frameSet = new KRFrameSet;
    // The state's database: the frame asks it for the state's time.
    zvl::ref<KRDatabase> database = new KRDatabase(nullptr);
    zvl::ref<KRDataState> state = new KRDataState;
    zvl::ref<KRDataFEMGeometry> geometry = new KRDataFEMGeometry;
    zvl::ref<KRDataVectorResult> vectors = new KRDataVectorResult;
    KRFrame* pFrame = nullptr;
    // The rise of the rotation about the axis x = y = 6.
    double fRise;

    HandOverFrame(int iNumParts, double fRiseSpeed) : fRise(fRiseSpeed)
    {
        state->SetID(1);
        state->SetParent(database.p());
        geometry->SetID(0);
        vectors->SetID(kHandOverVectorID);
        zvl::ref<KRDataFEMModel> model = new KRDataFEMModel;
        model->SetID(0);
        model->SetGeometry(geometry.p());
        model->AddVector(vectors.p());
        state->AddFEMModel(model.p());
        frameSet->SetNumParts(iNumParts);
        frameSet->SetNumFrames(1);
        pFrame = frameSet->CreateFrame();
        frameSet->SetFrame(0, pFrame);
        pFrame->SetDataState(state.p());
        pFrame->SetNumParts(iNumParts);
        frameSet->GetParticleTraceManager()->SetUseSearchTree(true);
    }

    // Part p: the nx x ny x nz unit cubes from the integer corner (x0, y0,
    // z0), its search tree and neighbours built.
    KRPart* AddBoxPart(int p, int x0, int y0, int z0, int nx, int ny, int nz)
    {
        zvl::ref<KRNodes> nodes = new KRNodes(false, false);
        EXPECT_TRUE(nodes->SetNumNodes((nx + 1) * (ny + 1) * (nz + 1)));
        KRVectorArray aVectors;
        auto node = [nx, ny](int i, int j, int k) { return i + (nx + 1) * (j + (ny + 1) * k); };
        for (int k = 0; k <= nz; ++k)
            for (int j = 0; j <= ny; ++j)
                for (int i = 0; i <= nx; ++i)
                {
                    const KRVector position(x0 + i, y0 + j, z0 + k);
                    nodes->Set(node(i, j, k), position);
                    aVectors.AddGrow(KRVector(-(position.y - 6.0), position.x - 6.0, fRise));
                }
        nodes->ComputeBoundingBox();
        KRDataFEMElements* pElements = new KRDataFEMElements;
        for (int k = 0; k < nz; ++k)
            for (int j = 0; j < ny; ++j)
                for (int i = 0; i < nx; ++i)
                {
                    const int aiHex[8] = {node(i, j, k),         node(i + 1, j, k),         node(i + 1, j + 1, k),
                                          node(i, j + 1, k),     node(i, j, k + 1),         node(i + 1, j, k + 1),
                                          node(i + 1, j + 1, k + 1), node(i, j + 1, k + 1)};
                    EXPECT_TRUE(pElements->AddElement(KRFEM_HEXAHEDRONS, aiHex, 8, pElements->GetNumElements() + 1, -1));
                }
        pElements->ComputeNeighbourInformation();
        zvl::ref<KRDataFEMPart> dataPart = new KRDataFEMPart;
        dataPart->SetID(p + 1);
        dataPart->SetElements(pElements);
        dataPart->SetNodes(nodes.p());
        geometry->AddPart(dataPart.p());
        zvl::ref<KRDataPartVectorResult> partVectors = new KRDataPartVectorResult;
        partVectors->SetResultMapping(KRFEM_RESMAPPING_NODES);
        partVectors->CopyVectors(aVectors);
        partVectors->RecomputeMinMax();
        vectors->AddPart(partVectors.p());

        KRPart* pPart = frameSet->CreatePart();
        pFrame->SetPart(p, pPart);
        pPart->SetPartIndex(p);
        pPart->SetDataPart(dataPart.p());
        pPart->SetID(KRPartInstanceID(1, 0, 0, p + 1));
        pPart->SetNodes(nodes.p());
        dataPart->CreateSearchTree(pPart->GetCurrentNodes());
        return pPart;
    }

    // The grid as iBlocks^3 parts, from slot iFirst on.
    void AddGrid(int iBlocks, int iFirst)
    {
        const int s = kHandOverCells / iBlocks;
        for (int p = 0; p < iBlocks * iBlocks * iBlocks; ++p)
            AddBoxPart(iFirst + p, p % iBlocks * s, p / iBlocks % iBlocks * s, p / (iBlocks * iBlocks) * s, s, s, s);
    }

    std::vector<KRVector> Trace(const KRVector& start, bool bExtrapolate)
    {
        zvl::ref<KRBasicParticle> method = new KRBasicParticle;
        KRParticleTraceParameters params;
        params.SetDefault(method.p());
        params.SetVectorID(kHandOverVectorID);
        params.SetStartPosition(start);
        params.SetBackward(false);
        params.SetForward(true);
        params.SetExtrapolateOutOfPart(bExtrapolate);
        KRDisplayParticleTrace display(pFrame, 0, 0, 0);
        std::vector<KRVector> points;
        if (!pFrame->ComputeParticleTrace(params, &display))
            return points;
        for (int i = 0; i < display.GetData()->GetNumPoints(); ++i)
            points.push_back(display.GetData()->GetPosition(i));
        return points;
    }
};

// The points with each point that repeats its predecessor left out (a part's
// segment starts at the point where the previous part's ended); the count
// of repeats in *piRepeats.
std::vector<KRVector> HandOverWithoutRepeats(const std::vector<KRVector>& points, int* piRepeats)
{
    std::vector<KRVector> result;
    *piRepeats = 0;
    for (const KRVector& p : points)
    {
        if (!result.empty() && p == result.back())
            ++*piRepeats;
        else
            result.push_back(p);
    }
    return result;
}

void ExpectSamePath(const std::vector<KRVector>& expected, const std::vector<KRVector>& actual, const std::string& name)
{
    ASSERT_EQ(expected.size(), actual.size()) << name;
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_NEAR(0.0, (expected[i] - actual[i]).Length(), 1e-9) << name << " point " << i;
}

const KRVector kHandOverSeeds[] = {KRVector(8.6, 6.4, 1.4), KRVector(3.2, 4.2, 2.6), KRVector(4.8, 9.0, 4.4),
                                   KRVector(6.1, 2.4, 0.4)};

} // namespace

// Split into 2^3, 3^3 and 4^3 parts, every crossing of a part's face
// hands the particle to the part behind it at the point where it left: the
// path is the one-part path with that point repeated once per hand-over.
TEST(FrameParticleTraceHandOver, PartsTraceTheOnePartPath)
{
    HandOverFrame whole(1, 0.5);
    whole.AddGrid(1, 0);
    for (int iBlocks : {2, 3, 4})
    {
        HandOverFrame split(iBlocks * iBlocks * iBlocks, 0.5);
        split.AddGrid(iBlocks, 0);
        for (const KRVector& seed : kHandOverSeeds)
        {
            const std::string name = std::to_string(iBlocks) + " blocks, seed " + std::to_string(seed.x) + ", " +
                                     std::to_string(seed.y) + ", " + std::to_string(seed.z);
            const std::vector<KRVector> expected = whole.Trace(seed, false);
            ASSERT_GT(expected.size(), 30u) << name;
            int iRepeats = 0;
            const std::vector<KRVector> path = HandOverWithoutRepeats(split.Trace(seed, false), &iRepeats);
            EXPECT_GE(iRepeats, 2) << name;
            ExpectSamePath(expected, path, name);
        }
    }
}

// A hand-over search looks into a part only when the part's node box holds
// the point. The decoy's search tree still covers the cubes above the grid
// (built over nodes the part no longer shows); its nodes now lie far off:
// a particle rising steeply out of the grid's top must end there, not be
// handed to the decoy by its tree.
TEST(FrameParticleTraceHandOver, HandOverAsksTheTreeOnlyInsideThePartsBox)
{
    for (int iBlocks : {1, 2})
    {
        const int iNumParts = iBlocks * iBlocks * iBlocks;
        HandOverFrame plain(iNumParts, 3.0);
        plain.AddGrid(iBlocks, 0);
        HandOverFrame decoyed(iNumParts + 1, 3.0);
        KRPart* pDecoy = decoyed.AddBoxPart(0, 0, 0, kHandOverCells, kHandOverCells, kHandOverCells, 2);
        zvl::ref<KRNodes> far = new KRNodes(false, false);
        ASSERT_TRUE(far->SetNumNodes(pDecoy->GetNodes()->GetNumNodes()));
        for (int i = 0; i < far->GetNumNodes(); ++i)
            far->Set(i, pDecoy->GetNodes()->Get(i) + KRVector(100.0, 0.0, 0.0));
        far->ComputeBoundingBox();
        // The data part keeps the nodes the tree was built over.
        pDecoy->SetNodes(far.p());
        decoyed.AddGrid(iBlocks, 1);
        for (const KRVector& seed : kHandOverSeeds)
        {
            const std::string name = std::to_string(iBlocks) + " blocks, seed " + std::to_string(seed.x);
            const std::vector<KRVector> expected = plain.Trace(seed, false);
            ASSERT_FALSE(expected.empty()) << name;
            // The path leaves through the top, into the decoy's old cubes.
            EXPECT_NEAR(kHandOverCells, expected.back().z, 1e-9) << name;
            ExpectSamePath(expected, decoyed.Trace(seed, false), name);
        }
    }
}
