#pragma once

// A part to trace particles through: a grid of unit hexahedra with its
// neighbours computed, a vector per node given by a function of the node's
// position, the node's x coordinate as mapped scalar, and the part
// parameters over them.

#include "DataModel/KRODataFEMElements.h"
#include "DataModel/KRODataState.h"
#include "Foundation/KRONodes.h"
#include "Algorithms/KROParticleComputeStatus.h"
#include "Algorithms/KROParticlePartParams.h"
#include "Foundation/KROVector.h"
#include "zvlRef.h"

#include "../DataModel/ElementBlockTestSupport.h"
#include "../DataModel/PartTestSupport.h"

#include <functional>
#include <vector>

namespace krtest {

struct ParticleField
{
    ParticleField(const HexGrid& grid, const std::function<KRVector(const KRVector&)>& field)
        : ParticleField(MakeHexBlock(grid), MakeGridNodes(grid), field)
    {
    }
    ParticleField(KRDataFEMElements* pBlock, KRNodes* pNodes, const std::function<KRVector(const KRVector&)>& field)
        : block(pBlock), nodes(pNodes), state(new KRDataState)
    {
        block->ComputeNeighbourInformation();
        for (int n = 0; n < nodes->GetNumNodes(); ++n)
        {
            vectors.push_back(field(nodes->Get(n)));
            scalars.push_back(nodes->Get(n).x);
        }
        // Stands for the display part, which the methods never read.
        params.m_pPart = reinterpret_cast<const KRPart*>(this);
        params.m_pState = state.get();
        params.m_pElements = block.get();
        params.m_pNodes = nodes.get();
        params.m_pNodePositions = nodes->GetNodePtr();
        params.m_pNodeVectors = vectors.data();
        params.m_pfMapScalars = scalars.data();
    }
    ParticleField(const ParticleField&) = delete;
    ParticleField& operator=(const ParticleField&) = delete;

    // A particle at a point of an element (face -1), traced by the vectors
    // and recording the mapped scalar.
    static KRParticleComputeStatus At(const KRVector& position, int iElement, int iSurface = -1)
    {
        KRParticleComputeStatus status;
        status.m_position = position;
        status.SetLocation(0, iElement, iSurface);
        status.SetStatus(0.0, KR_PARTICLE_MOVED);
        status.m_vectorID = KRResultID(1, 0);
        status.m_mapScalarID = KRResultID(2, 0);
        return status;
    }

    zvl::ref<KRDataFEMElements> block;
    zvl::ref<KRNodes> nodes;
    zvl::ref<KRDataState> state;
    std::vector<KRVector> vectors;
    std::vector<double> scalars;
    KRParticlePartParams params;
};

} // namespace krtest
