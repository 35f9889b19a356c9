// Bulk calculation. Regions of a cut are found in one pass over the
// triangles: the corners of each triangle are joined in a union-find over the
// shared vertices (path halving, union by lower root), then each triangle
// takes the region of its first corner's root, regions numbered in the order
// of their lowest triangle. Repeated passes that grow one region per pass
// would make a long strip quadratic.

#include "KROBulkCalculation.h"

#include "KRODataDisplacements.h"
#include "KRODataFEMModel.h"
#include "KRODataScalarResult.h"
#include "KRODataState.h"
#include "KRODataVectorResult.h"
#include "KRODatabase.h"
#include "KROFeatureExtractionResult.h"
#include "KROFrame.h"
#include "KROFrameSet.h"
#include "KROResultIDArray.h"
#include "KROStateSpec.h"

#include "zvlAssert.h"
#include "zvlCodeLocation.h"
#include "zvlLogManager.h"
#include "zvlLogger.h"
#include "zvlString.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <cmath>
#include <limits>

KRBulkCalculation::KRBulkCalculation(KRFrameSet* pFrameSet, int iFrameIndex)
    : m_frameSet(pFrameSet), m_iFrameIndex(iFrameIndex)
{
    m_logger = zvl::LogManager::instance()->logger(zvl::String("qln.zvl.unstruct"));
}

KRBulkCalculation::~KRBulkCalculation() = default;

double KRBulkCalculation::triangleArea(const zvl::Array<unsigned int>& indices,
                                       const zvl::Array<zvl::Vector3<float>>& vertices, size_t t)
{
    if (3 * t + 2 >= indices.size())
        return 0.0;
    const unsigned int ia = indices[3 * t], ib = indices[3 * t + 1], ic = indices[3 * t + 2];
    if (ia >= vertices.size() || ib >= vertices.size() || ic >= vertices.size())
        return 0.0;
    const zvl::Vector3<float> ab = vertices[ib] - vertices[ia];
    const zvl::Vector3<float> ac = vertices[ic] - vertices[ia];
    const float cx = ab.y() * ac.z() - ab.z() * ac.y();
    const float cy = ab.z() * ac.x() - ab.x() * ac.z();
    const float cz = ab.x() * ac.y() - ab.y() * ac.x();
    return static_cast<double>(0.5f * std::sqrt(cx * cx + cy * cy + cz * cz));
}

size_t KRBulkCalculation::detectRegions(const KRFeatureExtractionResult& result, std::vector<size_t>* pRegions)
{
    ZVL_ASSERT_RETURN(pRegions, 0);
    pRegions->clear();
    const zvl::Array<zvl::Vec3f>* pVertices = result.vertexArray.p();
    const zvl::Array<unsigned int>* pTriangles =
        result.originalTrianglesIndices.p() ? result.originalTrianglesIndices.p() : result.trianglesIndices.p();
    if (!pVertices || !pTriangles || pTriangles->empty())
        return 0;
    const auto start = std::chrono::steady_clock::now();
    const size_t nodeCount = pVertices->size();
    const size_t triangleCount = pTriangles->size() / 3;
    const unsigned int* triIndexArr = &(*pTriangles)[0];
    // Corners come from files: one beyond the vertices makes the cut
    // unusable, so it has no regions.
    for (size_t t = 0; t < triangleCount; ++t)
    {
        const size_t v1 = triIndexArr[3 * t], v2 = triIndexArr[3 * t + 1], v3 = triIndexArr[3 * t + 2];
        ZVL_ASSERT(v1 < nodeCount);
        ZVL_ASSERT(v2 < nodeCount);
        ZVL_ASSERT(v3 < nodeCount);
        if (v1 >= nodeCount || v2 >= nodeCount || v3 >= nodeCount)
            return 0;
    }
    std::vector<unsigned int> parent(nodeCount);
    for (size_t n = 0; n < nodeCount; ++n)
        parent[n] = static_cast<unsigned int>(n);
    auto find = [&parent](unsigned int n) {
        while (parent[n] != n)
        {
            parent[n] = parent[parent[n]];
            n = parent[n];
        }
        return n;
    };
    auto join = [&](unsigned int a, unsigned int b) {
        a = find(a);
        b = find(b);
        if (a < b)
            parent[b] = a;
        else if (b < a)
            parent[a] = b;
    };
    for (size_t t = 0; t < triangleCount; ++t)
    {
        join(triIndexArr[3 * t], triIndexArr[3 * t + 1]);
        join(triIndexArr[3 * t], triIndexArr[3 * t + 2]);
    }
    const size_t unset = std::numeric_limits<size_t>::max();
    std::vector<size_t> rootRegion(nodeCount, unset);
    pRegions->resize(triangleCount);
    size_t numRegions = 0;
    for (size_t t = 0; t < triangleCount; ++t)
    {
        size_t& region = rootRegion[find(triIndexArr[3 * t])];
        if (region == unset)
            region = numRegions++;
        (*pRegions)[t] = region;
    }
    if (m_logger && m_logger->isInfoEnabled())
    {
        const double ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        m_logger->info(zvl::String("%1 regions detected in %2 ms")
                           .arg(static_cast<int>(std::min<size_t>(numRegions, INT_MAX)))
                           .arg(ms),
                       ZVL_CODE_LOCATION);
    }
    return numRegions;
}

bool KRBulkCalculation::makeSureResultIsLoaded(KRFEMResultType eType, KRResultID resultID)
{
    KRFrameSet* pFrameSet = m_frameSet.p();
    const KRFrame* pFrame = pFrameSet && m_iFrameIndex >= 0 && m_iFrameIndex < pFrameSet->GetNumFrames()
                                ? pFrameSet->GetFrame(m_iFrameIndex)
                                : nullptr;
    const KRDataState* state = pFrame ? pFrame->GetDataState() : nullptr;
    ZVL_ASSERT(state);
    if (!state)
        return false;
    for (int m = 0; m < state->GetNumFEMModels(); ++m)
    {
        const KRDataFEMModel* pModel = state->GetFEMModel(m);
        if (!pModel)
            continue;
        if ((eType == KRFEM_RESTYPE_SCALAR && pModel->GetScalarByID(resultID)) ||
            (eType == KRFEM_RESTYPE_VECTOR && pModel->GetVectorByID(resultID)) ||
            (eType == KRFEM_RESTYPE_DISPLACEMENT && pModel->GetDisplacementsByID(resultID.iID)))
            return true;
    }
    KRResultIDArray aIDs;
    aIDs.AddGrow(resultID);
    KRIntArray aiDisplacementIDs;
    aiDisplacementIDs.AddGrow(resultID.iID);
    KRStateSpec spec;
    if (eType == KRFEM_RESTYPE_SCALAR)
        spec.m_paScalarResultIDs = &aIDs;
    else if (eType == KRFEM_RESTYPE_VECTOR)
        spec.m_paVectorResultIDs = &aIDs;
    else if (eType == KRFEM_RESTYPE_DISPLACEMENT)
        spec.m_paiDisplacementIDs = &aiDisplacementIDs;
    KRDatabase* database = pFrameSet->GetDatabase();
    ZVL_ASSERT(database);
    if (database && database->AddState(state->GetID(), spec, false, nullptr, nullptr))
    {
        if (m_logger && m_logger->isDebugEnabled())
            m_logger->debug(zvl::String("KRBulkCalculator: Result loaded by Query."), ZVL_CODE_LOCATION);
        return true;
    }
    if (m_logger && m_logger->isErrorEnabled())
        m_logger->error(zvl::String("Could not load state."), ZVL_CODE_LOCATION);
    return false;
}
