#pragma once

// Surface intersectors decide, element by element, where a surface passes
// through a finite-element mesh: which edges of an element it cuts
// (EvaluateElement), where on a cut edge it crosses and which result values
// hold there (IntersectEdge). KRPlaneIntersector cuts by a plane,
// KRIsoSurfaceIntersector by the level set of a scalar field. The polygons are
// built by the part's intersection computation, not here.
//
// An intersector borrows every array it is given (read-only); the arrays
// outlive it. Value lookups follow each array's mapping: nodes use the node
// index, elements the element index (both end points alike), anything else
// the element-node index (the element's connectivity start plus its local
// node).
//
// Node sides: a whole-part computation calls ClassifyNodes() once, after any
// SetTolerance, and every node (or iso value) gets a side byte: 0 below, 1
// above, 2 undefined. MayCutElement() then rejects uncut elements from those
// bytes without a virtual call, and EvaluateElement reads them instead of
// recomputing each corner's distance or value for every element it touches.
// Both read the bytes with the same rule the direct classification applies,
// so results do not depend on whether the sides were prepared.

#include "Foundation/KROBoundingBox.h"
#include "Foundation/KROFEMResultTypes.h"
#include "Foundation/KROIdentifiers.h"
#include "Foundation/KRORealArray.h"
#include "Foundation/KROVectorArray.h"
#include "Foundation/KROVector.h"

#include <cmath>
#include <cstddef>
#include <memory>

class KRCutPlaneParameters;
class KRDataFEMElements;
class KRIsoSurfaceParameters;
class KRRealArray;
class KRUbyteArray;
class KRVectorArray;

// The cut edges of one element for KRSurfaceIntersector::IntersectEdges:
// per edge its two nodes and element nodes, and where its outputs go (each
// output array that is not null gets one entry per edge).
struct KRIsecEdgeBatch
{
    int iNumEdges;
    int iElementIndex;
    const int* piNodes1;
    const int* piNodes2;
    const int* piElementNodes1;
    const int* piElementNodes2;
    KRVector* pPositions;
    double* pfScalars;
    KRVector* pVectors;
    double* pfContours;
    KRVector* pNormals;
    double* pfT;
};

// The cut of an edge between two nodes by an iso value per node or by a
// plane, the intersector's members taken once (GetNodeEdgeCut): the steps
// of IntersectEdge for an edge whose ends lie below uNumReadable, with no
// vectors or contours asked for. Inline, so that a caller's edge loop cuts
// without a call per element.
struct KRNodeEdgeCut
{
    enum class Kind
    {
        kIso,
        kPlane
    };
    Kind kind = Kind::kIso;
    const KRVector* pNodes = nullptr;
    // The nodes below this count have a position (and an iso value).
    unsigned int uNumReadable = 0;
    // Iso: the values per node and the iso value, which is each crossing's
    // scalar.
    const double* pIso = nullptr;
    double fIsoValue = 0.0;
    // Plane: its normal and constant, and the scalars per node (null when
    // none are asked for), defined below uNumScalars.
    KRVector normal;
    double fConstant = 0.0;
    const double* pScalars = nullptr;
    unsigned int uNumScalars = 0;

    bool Readable(int iNode1, int iNode2) const
    {
        return static_cast<unsigned int>(iNode1) < uNumReadable && static_cast<unsigned int>(iNode2) < uNumReadable;
    }
    // What a denominator that is zero (below 1e-60) becomes: 1e-30 taken in
    // single precision, as the edge parameter has always been computed.
    static double SafeDenominator(double fD)
    {
        return std::fabs(fD) < 1e-60 ? static_cast<double>(1e-30f) : fD;
    }
    static double Clamp01(double t) { return t < 0.0 ? 0.0 : (t > 1.0 ? 1.0 : t); }

    // The edge parameter of an iso crossing between values s1 and s2, and
    // its denominator (*pD).
    static double IsoParameter(double fIsoValue, double s1, double s2, double* pD)
    {
        *pD = SafeDenominator(s2 - s1);
        return Clamp01((fIsoValue - s1) / *pD);
    }
    // The edge parameter of a plane crossing on the edge from x1.
    static double PlaneParameter(const KRVector& normal, double fConstant, const KRVector& x1, const KRVector& edge)
    {
        const double d = SafeDenominator(normal * edge);
        return Clamp01((fConstant - normal * x1) / d);
    }

    // The crossing of a readable edge (an iso one with bIso, else a plane
    // one): position, scalar (the iso value, or for a plane the scalars'
    // interpolation, undefined where an end has none), normal (the edge
    // towards rising values, or the plane's) and parameter, each only where
    // asked for.
    template <bool bIso, bool bPosition, bool bScalar, bool bNormal>
    void Cut(int iNode1, int iNode2, KRVector* pPosition, double* pfScalar, KRVector* pNormal, double* pfT) const
    {
        const KRVector& x1 = pNodes[iNode1];
        double t = 0.0;
        if constexpr (bIso)
        {
            double d = 0.0;
            t = IsoParameter(fIsoValue, pIso[iNode1], pIso[iNode2], &d);
            if (bPosition || bNormal)
            {
                const KRVector edge = pNodes[iNode2] - x1;
                if (bPosition)
                    *pPosition = x1 + edge * t;
                if (bNormal)
                    *pNormal = d > 0.0 ? edge : edge * -1.0;
            }
            if (bScalar)
                *pfScalar = fIsoValue;
        }
        else
        {
            const KRVector edge = pNodes[iNode2] - x1;
            t = PlaneParameter(normal, fConstant, x1, edge);
            if (bPosition)
                *pPosition = x1 + edge * t;
            if (bScalar)
                *pfScalar =
                    static_cast<unsigned int>(iNode1) < uNumScalars && static_cast<unsigned int>(iNode2) < uNumScalars
                        ? (1.0 - t) * pScalars[iNode1] + t * pScalars[iNode2]
                        : KR_UNDEFINED_REAL;
            if (bNormal)
                *pNormal = normal;
        }
        *pfT = t;
    }
};

class KRSurfaceIntersector
{
public:
    KRSurfaceIntersector(KRResultID scalarID, const KRRealArray* pafScalars, KRFEMResultMappingType scalarMapping,
                         KRResultID vectorID, const KRVectorArray* paVectors, KRFEMResultMappingType vectorMapping,
                         KRResultID contourID, const KRRealArray* pafContours, KRFEMResultMappingType contourMapping,
                         const KRVectorArray* paNodes, const KRBox* pNodeBox);
    virtual ~KRSurfaceIntersector();

    KRSurfaceIntersector(const KRSurfaceIntersector&) = delete;
    KRSurfaceIntersector& operator=(const KRSurfaceIntersector&) = delete;

    [[nodiscard]] bool HasScalars() const { return m_pafScalars != nullptr; }
    [[nodiscard]] bool HasContours() const { return m_pafContours != nullptr; }
    [[nodiscard]] bool HasVectors() const { return m_paVectors != nullptr; }
    KRFEMResultMappingType GetScalarMapping() const { return m_scalarMapping; }
    KRFEMResultMappingType GetContourMapping() const { return m_contourMapping; }
    KRFEMResultMappingType GetVectorMapping() const { return m_vectorMapping; }
    KRResultID GetScalarID() const { return m_scalarID; }
    KRResultID GetContourID() const { return m_contourID; }
    KRResultID GetVectorID() const { return m_vectorID; }
    const KRRealArray* GetScalars() const { return m_pafScalars; }
    const KRRealArray* GetContours() const { return m_pafContours; }
    const KRVectorArray* GetVectors() const { return m_paVectors; }
    const KRVectorArray* GetNodes() const { return m_paNodes; }

    int GetNumNodes() const;
    // The given node box when valid; otherwise the box of all node positions
    // (false without nodes, the box reset).
    [[nodiscard]] bool GetNodesBoundingBox(KRBox* pBox) const;
    // Relative to the largest extent of the node box.
    double GetRemoveDuplicateNodeDistThreshold() const { return m_fDuplicateDistance; }
    const KRVector& LookupNode(int iIndex) const;
    double LookupContour(int iIndex) const;

    virtual KRVector GetNormalContribution() const;
    [[nodiscard]] virtual bool ReturnsNormalContribution() const;
    // The number of cut edges of the element; their local edge numbers in
    // paubCutEdges and, for a non-polyhedron, their bit mask in *piEdgeMask.
    virtual int EvaluateElement(const KRDataFEMElements& elements, int iElementIndex, int* piEdgeMask,
                                KRUbyteArray* paubCutEdges) const = 0;
    // True when EvaluateElement finds the cut edges from the sides that
    // ClassifyNodes prepares (an edge is cut when its ends lie on different
    // sides, an element with an undefined corner has none), so that a caller
    // holding the sides may find them itself.
    [[nodiscard]] virtual bool EvaluatesBySides() const { return false; }
    // Every output that is not null is filled.
    virtual void IntersectEdge(int iNode1, int iNode2, int iElementIndex, int iElementNode1, int iElementNode2,
                               KRVector* pPosition, double* pfScalar, KRVector* pVector, double* pfContour,
                               KRVector* pNormal, double* pfT) const = 0;
    // IntersectEdge for every edge of the batch, in order, with the same
    // results; one call per element instead of one per edge.
    virtual void IntersectEdges(const KRIsecEdgeBatch& batch) const;
    // The inline cut of node edges (see KRNodeEdgeCut) when it gives what
    // IntersectEdge gives for outputs asked for as the flags say (vectors
    // and contours never); false when it cannot.
    [[nodiscard]] virtual bool GetNodeEdgeCut(bool bScalars, bool bVectors, bool bContours,
                                              KRNodeEdgeCut* pCut) const
    {
        static_cast<void>(bScalars);
        static_cast<void>(bVectors);
        static_cast<void>(bContours);
        static_cast<void>(pCut);
        return false;
    }
    [[nodiscard]] virtual bool ValidateVertex(int iNode, int iScalarIndex, int iContourIndex) const;

    // Computes the side byte of every node or iso value (see the top).
    void ClassifyNodes() const;
    // The classified sides and how they are indexed (null before
    // ClassifyNodes). The byte past the last side holds kGuardSide, so a
    // scan may clamp an index to the side count instead of branching on it:
    // a clamped corner shows bit 6, which no side has, and adds more to a
    // sum of sides than 31 corners can.
    static constexpr unsigned char kGuardSide = 64;
    const unsigned char* GetSides(size_t* puiNumSides, KRFEMResultMappingType* pMapping) const
    {
        *puiNumSides = m_uiNumSides;
        *pMapping = m_sideMapping;
        return m_pSides.get();
    }
    // False only when the classified sides show that EvaluateElement would
    // find no cut edge: all corners on one side, or an undefined corner.
    // piCorners are the element's primary nodes, iStart its connectivity
    // start. True (ask EvaluateElement) without sides or for an index the
    // sides do not cover.
    [[nodiscard]] bool MayCutElement(int iElementIndex, int iStart, const int* piCorners, int iNumCorners) const
    {
        if (m_uiNumSides == 0)
            return true;
        const unsigned char* pSides = m_pSides.get();
        const size_t n = m_uiNumSides;
        unsigned int uOr = 0;
        unsigned int uAnd = 0xff;
        for (int k = 0; k < iNumCorners; ++k)
        {
            const size_t i = SideIndex(iElementIndex, iStart, piCorners[k], k);
            if (i >= n)
                return true;
            uOr |= pSides[i];
            uAnd &= pSides[i];
        }
        return !(uOr & 2u) && uOr != uAnd;
    }

    // How many elements the whole-part computations since ClassifyNodes
    // looked at one by one: all but those of the chunks of elements they
    // passed over because the sides showed no crossing there (a figure for
    // the benchmarks).
    long long GetNumVisitedElements() const { return m_llNumVisitedElements; }
    void CountVisitedElements(long long llNumElements) const { m_llNumVisitedElements += llNumElements; }

    // Asks the memory system for what IntersectEdge reads at these nodes
    // (positions and the values kept per node), so that a caller that knows
    // its next elements overlaps their fetches. A hint only: nothing is read,
    // indices outside the arrays are skipped. Always inlined: as a call the
    // compiler takes it for a pure function and drops it.
    __attribute__((always_inline)) void PrefetchNodes(const int* piNodes, int iNumNodes) const
    {
        const KRVector* pPositions = m_paNodes ? m_paNodes->GetDataPtr() : nullptr;
        const unsigned int uNumPositions = m_paNodes ? static_cast<unsigned int>(m_paNodes->GetNumItems()) : 0u;
        const double* pValues = m_pafNodeValues ? m_pafNodeValues->GetDataPtr() : nullptr;
        const unsigned int uNumValues = m_pafNodeValues ? static_cast<unsigned int>(m_pafNodeValues->GetNumItems()) : 0u;
        for (int k = 0; k < iNumNodes; ++k)
        {
            const unsigned int j = static_cast<unsigned int>(piNodes[k]);
            if (j < uNumPositions)
                __builtin_prefetch(pPositions + j);
            if (j < uNumValues)
                __builtin_prefetch(pValues + j);
        }
    }

protected:
    enum Side : unsigned char
    {
        kBelow = 0,
        kAbove = 1,
        kUndefined = 2,
    };

    // The side of one classified item, computed directly.
    virtual unsigned char ClassifyItem(int iIndex) const = 0;
    // The sides of items 0 .. n - 1 by the same rule, in one loop.
    virtual void ClassifyAll(unsigned char* pSides, int n) const;
    // How many items ClassifyNodes classifies, and by which mapping they are
    // looked up.
    virtual int GetNumClassifiedItems() const = 0;
    virtual KRFEMResultMappingType GetClassifiedMapping() const = 0;
    // The side of corner k of an element from the prepared bytes, or the
    // direct classification; -1 for an index outside the classified items.
    int CornerSide(int iElementIndex, int iStart, int iNode, int k) const;
    size_t SideIndex(int iElementIndex, int iStart, int iNode, int k) const
    {
        switch (m_sideMapping)
        {
            case KRFEM_RESMAPPING_NODES: return static_cast<size_t>(static_cast<unsigned int>(iNode));
            case KRFEM_RESMAPPING_ELEMENT: return static_cast<size_t>(static_cast<unsigned int>(iElementIndex));
            default: return static_cast<size_t>(static_cast<unsigned int>(iStart + k));
        }
    }
    // The common body of EvaluateElement over CornerSide.
    int EvaluateBySides(const KRDataFEMElements& elements, int iElementIndex, int* piEdgeMask,
                        KRUbyteArray* paubCutEdges) const;
    // Forgets the sides; the buffer goes back to the thread's spare (see
    // ClassifyNodes).
    void DropSides() const;
    // The index of an end point's value under a mapping.
    static int ValueIndex(KRFEMResultMappingType mapping, int iNode, int iElementIndex, int iElementNode)
    {
        return mapping == KRFEM_RESMAPPING_NODES ? iNode
                                                 : (mapping == KRFEM_RESMAPPING_ELEMENT ? iElementIndex : iElementNode);
    }
    // (1 - t)·a + t·b of the two values at the end points, undefined when an
    // index lies outside the array.
    static double Interpolate(const KRRealArray* pafValues, int i1, int i2, double t);
    static KRVector Interpolate(const KRVectorArray* paValues, int i1, int i2, double t);

    const KRRealArray* m_pafScalars;
    const KRRealArray* m_pafContours;
    const KRVectorArray* m_paVectors;
    KRResultID m_scalarID;
    KRResultID m_contourID;
    KRResultID m_vectorID;
    KRFEMResultMappingType m_scalarMapping;
    KRFEMResultMappingType m_contourMapping;
    KRFEMResultMappingType m_vectorMapping;
    const KRVectorArray* m_paNodes;
    KRBox m_nodeBox;
    double m_fDuplicateDistance;
    // The values per node that IntersectEdge reads for every edge (the iso
    // field or the mapped scalars), for PrefetchNodes; may be null.
    const KRRealArray* m_pafNodeValues = nullptr;

private:
    // Written whole by ClassifyAll (and the guard byte), so not cleared first.
    mutable std::unique_ptr<unsigned char[]> m_pSides;
    mutable size_t m_uiSideCapacity = 0;
    mutable size_t m_uiNumSides;
    mutable KRFEMResultMappingType m_sideMapping;
    mutable long long m_llNumVisitedElements = 0;
};

class KRIsoSurfaceIntersector : public KRSurfaceIntersector
{
public:
    KRIsoSurfaceIntersector(const KRIsoSurfaceParameters& params, const KRRealArray* pafIsoScalars,
                            const KRRealArray* pafScalars, KRFEMResultMappingType isoMapping,
                            KRFEMResultMappingType scalarMapping, const KRVectorArray* paVectors,
                            KRFEMResultMappingType vectorMapping, const KRRealArray* pafContours,
                            KRFEMResultMappingType contourMapping, const KRVectorArray* paNodes, const KRBox* pNodeBox);
    ~KRIsoSurfaceIntersector() override;

    double GetIsoValue() const { return m_fIsoValue; }
    KRFEMResultMappingType GetIsoMapping() const { return m_isoMapping; }

    KRVector GetNormalContribution() const override;
    [[nodiscard]] bool ReturnsNormalContribution() const override;
    // Final: callers rely on EvaluatesBySides.
    int EvaluateElement(const KRDataFEMElements& elements, int iElementIndex, int* piEdgeMask,
                        KRUbyteArray* paubCutEdges) const final;
    [[nodiscard]] bool EvaluatesBySides() const override { return true; }
    // Final, as IntersectEdges, which repeats it for a batch.
    void IntersectEdge(int iNode1, int iNode2, int iElementIndex, int iElementNode1, int iElementNode2,
                       KRVector* pPosition, double* pfScalar, KRVector* pVector, double* pfContour, KRVector* pNormal,
                       double* pfT) const final;
    void IntersectEdges(const KRIsecEdgeBatch& batch) const final;
    [[nodiscard]] bool GetNodeEdgeCut(bool bScalars, bool bVectors, bool bContours,
                                      KRNodeEdgeCut* pCut) const final;
    [[nodiscard]] bool ValidateVertex(int iNode, int iScalarIndex, int iContourIndex) const override;

protected:
    unsigned char ClassifyItem(int iIndex) const override;
    void ClassifyAll(unsigned char* pSides, int n) const override;
    int GetNumClassifiedItems() const override;
    KRFEMResultMappingType GetClassifiedMapping() const override { return m_isoMapping; }

private:
    double m_fIsoValue;
    const KRRealArray* m_pafIsoScalars;
    KRResultID m_isoScalarID;
    KRFEMResultMappingType m_isoMapping;
    KRVector m_normalContribution;
};

class KRPlaneIntersector : public KRSurfaceIntersector
{
public:
    KRPlaneIntersector(const KRCutPlaneParameters& params, const KRRealArray* pafScalars,
                       KRFEMResultMappingType scalarMapping, const KRRealArray* pafContours,
                       KRFEMResultMappingType contourMapping, const KRVectorArray* paVectors,
                       KRFEMResultMappingType vectorMapping, const KRVectorArray* paNodes, const KRBox* pNodeBox);
    ~KRPlaneIntersector() override;

    // Distance above which a node counts as on the positive side; drops the
    // classified sides.
    void SetTolerance(double fTolerance);
    double GetTolerance() const { return m_fTolerance; }
    const KRVector& GetPlanePosition() const { return m_pos; }
    const KRVector& GetPlaneNormal() const { return m_normal; }

    KRVector GetNormalContribution() const override;
    [[nodiscard]] bool ReturnsNormalContribution() const override;
    // Final: callers rely on EvaluatesBySides.
    int EvaluateElement(const KRDataFEMElements& elements, int iElementIndex, int* piEdgeMask,
                        KRUbyteArray* paubCutEdges) const final;
    [[nodiscard]] bool EvaluatesBySides() const override { return true; }
    // Final, as IntersectEdges, which repeats it for a batch.
    void IntersectEdge(int iNode1, int iNode2, int iElementIndex, int iElementNode1, int iElementNode2,
                       KRVector* pPosition, double* pfScalar, KRVector* pVector, double* pfContour, KRVector* pNormal,
                       double* pfT) const final;
    void IntersectEdges(const KRIsecEdgeBatch& batch) const final;
    [[nodiscard]] bool GetNodeEdgeCut(bool bScalars, bool bVectors, bool bContours,
                                      KRNodeEdgeCut* pCut) const final;

protected:
    unsigned char ClassifyItem(int iIndex) const override;
    void ClassifyAll(unsigned char* pSides, int n) const override;
    int GetNumClassifiedItems() const override { return GetNumNodes(); }
    KRFEMResultMappingType GetClassifiedMapping() const override { return KRFEM_RESMAPPING_NODES; }

private:
    KRVector m_pos;
    KRVector m_normal;
    double m_fPlaneConstant;
    double m_fTolerance;
};
