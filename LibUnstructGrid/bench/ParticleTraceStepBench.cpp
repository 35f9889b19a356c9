// Particle steps through one million hexahedra: a 100 x 100 x 100 grid of
// unit cubes with its neighbours computed, in a field rotating about the
// grid's vertical axis with a slow drift upwards. 1,000 seeds at random
// points are each traced for up to 2,000 steps (as a display part does:
// until the status is no longer 0 or the particle stops moving).
//
// BM_BasicParticleSteps and BM_ElementStepParticleSteps (20 steps per
// element): steps per second as items, and the heap allocations per step
// (only a particle on a corner node or an edge may fill a candidate list).

#include "AllocationCounter.h"
#include "BenchHexGrid.h"
#include "Algorithms/KROBasicParticle.h"
#include "DataModel/KRODataFEMElements.h"
#include "DataModel/KRODataState.h"
#include "Algorithms/KROElementStepParticle.h"
#include "Foundation/KROIntArray.h"
#include "Foundation/KRONodes.h"
#include "Algorithms/KROParticleComputeStatus.h"
#include "Algorithms/KROParticlePartParams.h"
#include "Foundation/KROVector.h"

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

namespace {

constexpr int kCells = 100;
constexpr int kNumSeeds = 1000;
constexpr int kMaxSteps = 2000;

struct Field
{
    KRDataFEMElements* pBlock = nullptr;
    KRNodes nodes{false, false};
    KRDataState* pState = nullptr;
    std::vector<KRVector> vectors;
    std::vector<double> scalars;
    std::vector<KRParticleComputeStatus> seeds;
    KRParticlePartParams params;

    Field()
    {
        const double c = kCells / 2.0;
        for (int k = 0; k <= kCells; ++k)
            for (int j = 0; j <= kCells; ++j)
                for (int i = 0; i <= kCells; ++i)
                {
                    nodes.AddGrow(KRVector(i, j, k));
                    vectors.emplace_back(-(j - c), i - c, 0.5);
                    scalars.push_back(k);
                }
        nodes.ComputeBoundingBox();
        pBlock = krbench::MakeHexGridBlock(kCells);
        pBlock->ComputeNeighbourInformation();
        KRIntArray aiWarm;
        // Only builds the node-to-element map before timing; the answer
        // for node 0 is not needed.
        (void)pBlock->GetElementsFromNode(0, &aiWarm);
        pState = new KRDataState;
        pState->addRef();

        params.m_pPart = reinterpret_cast<const KRPart*>(this);   // never read by the methods
        params.m_pState = pState;
        params.m_pElements = pBlock;
        params.m_pNodes = &nodes;
        params.m_pNodePositions = nodes.GetNodePtr();
        params.m_pNodeVectors = vectors.data();
        params.m_pfMapScalars = scalars.data();
        const double fMaxSpeed = KRVector(c, c, 0.5).Length();
        params.m_fMinSquaredSpeed = fMaxSpeed * fMaxSpeed / 1e8;

        std::mt19937_64 rng(3);
        std::uniform_real_distribution<double> coord(5.0, kCells - 5.0);
        for (int s = 0; s < kNumSeeds; ++s)
        {
            KRParticleComputeStatus seed;
            seed.m_position = KRVector(coord(rng), coord(rng), coord(rng) * 0.5);
            const int i = static_cast<int>(seed.m_position.x);
            const int j = static_cast<int>(seed.m_position.y);
            const int k = static_cast<int>(seed.m_position.z);
            seed.SetLocation(0, i + kCells * (j + kCells * k), -1);
            seed.SetStatus(0.0, KR_PARTICLE_MOVED);
            seed.m_mapScalarID = KRResultID(1, 0);
            seeds.push_back(seed);
        }
    }
    ~Field()
    {
        pBlock->release();
        pState->release();
    }
};

Field& TheField()
{
    static Field field;
    return field;
}

void RunSteps(benchmark::State& state, const KRParticleTraceMethod& method)
{
    Field& field = TheField();
    long long iNumSteps = 0;
    long long iNumAllocations = 0;
    for (auto _ : state)
    {
        const long long iBefore = qlnbench::Allocations();
        for (const KRParticleComputeStatus& seed : field.seeds)
        {
            KRParticleComputeStatus current = seed;
            KRParticleComputeStatus next;
            KRVector velocity;
            for (int s = 0; s < kMaxSteps; ++s)
            {
                if (!method.ComputePoint(field.params, false, current, &next, &velocity))
                    break;
                ++iNumSteps;
                if (next.m_position == current.m_position || next.m_eStatus != KR_PARTICLE_MOVED)
                    break;
                current = next;
            }
            benchmark::DoNotOptimize(current.m_position);
        }
        iNumAllocations += qlnbench::Allocations() - iBefore;
    }
    state.SetItemsProcessed(iNumSteps);
    state.counters["steps/seed"] = static_cast<double>(iNumSteps) / (state.iterations() * kNumSeeds);
    state.counters["allocs/step"] = iNumSteps ? static_cast<double>(iNumAllocations) / iNumSteps : 0.0;
}

void BM_BasicParticleSteps(benchmark::State& state)
{
    KRBasicParticle* pMethod = new KRBasicParticle;
    pMethod->addRef();
    RunSteps(state, *pMethod);
    pMethod->release();
}

void BM_ElementStepParticleSteps(benchmark::State& state)
{
    KRElementStepParticle* pMethod = new KRElementStepParticle;
    pMethod->addRef();
    RunSteps(state, *pMethod);
    pMethod->release();
}

} // namespace

BENCHMARK(BM_BasicParticleSteps)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ElementStepParticleSteps)->Unit(benchmark::kMillisecond);
