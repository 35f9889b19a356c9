#pragma once

// The evaluations that scalar and vector results share, written once over
// the value type (double or KRVector): node averaging of element-based
// values and the value of one element from any mapping. Included by the
// result sources only.
//
// Node averaging makes one pass over the elements, adding every defined
// contribution to a per-node sum and count that the caller allocated once,
// then one pass over the nodes. The stored values, the connectivity and the
// element starts come from files, so every position and node index is
// checked against its array: a contribution that would fall outside is
// dropped, never read or written out of range.

#include "Foundation/KROBaseTypes.h"
#include "DataModel/KRODataFEMElements.h"
#include "DataModel/KRODataResultSupport.h"
#include "Foundation/KRORange.h"
#include "Foundation/KROFEMElement.h"
#include "Foundation/KROVector.h"

#include <vector>

namespace krresult {

template <class T>
struct ValueTraits;

template <>
struct ValueTraits<double>
{
    [[nodiscard]] static bool IsUndefined(double dValue) { return KRIsUndefined(dValue); }
    static double Zero() { return 0.0; }
    static double Undefined() { return KR_UNDEFINED_REAL; }
    // What the minimum and maximum of an element compare.
    static double Magnitude(double dValue) { return dValue; }
};

template <>
struct ValueTraits<KRVector>
{
    [[nodiscard]] static bool IsUndefined(const KRVector& v) { return v.IsUndefined(); }
    static KRVector Zero() { return KR_ZERO_VEC; }
    static KRVector Undefined() { return KR_UNDEFINED_VECTOR; }
    static double Magnitude(const KRVector& v) { return v.L2Norm(); }
};

// The connectivity range of one element, from the block's starts: the next
// start (or the connectivity's end) minus its own start. Valid when the
// range lies inside the connectivity.
struct ElementSpan
{
    int iStart;
    int iNumNodes;
    bool bValid;
};

inline ElementSpan SpanOf(int iStart, int iEnd, int iNumConnects)
{
    const bool bValid = iStart >= 0 && iEnd >= iStart && iEnd <= iNumConnects;
    return ElementSpan{iStart, iEnd - iStart, bValid};
}

// The surface count of an element without reports: the type table's, a
// polyhedron's face count from the block's lists, 0 for anything else.
inline int SurfaceCount(const KRDataFEMElements& block, int iElement, KRFEMElementType type)
{
    if (type == KRFEM_POLYHEDRONS)
    {
        const int iPoly = block.GetPolyhedronIndexFromElementIndex(iElement);
        const std::vector<unsigned char>& faceCounts = block.GetPolyhedronFaceCounts();
        return (iPoly >= 0 && static_cast<size_t>(iPoly) < faceCounts.size()) ? faceCounts[static_cast<size_t>(iPoly)]
                                                                               : 0;
    }
    return KRFEMIsValidElementType(type) ? KRFEM_ELEMENT_DESCRIPTIONS[type].ubNumSurfaces : 0;
}

// The local nodes of full surface s of an element (a polyhedron's face);
// null when the block does not describe it.
inline const unsigned char* SurfaceLocalNodes(const KRDataFEMElements& block, int iElement, KRFEMElementType type,
                                              int iSurface, int* piNumNodes)
{
    *piNumNodes = 0;
    if (type == KRFEM_POLYHEDRONS)
    {
        unsigned char ubNumNodes = 0;
        const unsigned char* pubLocal =
                block.GetPolyhedronFaceLocalNodes(iElement, static_cast<unsigned char>(iSurface), &ubNumNodes);
        *piNumNodes = pubLocal ? ubNumNodes : 0;
        return pubLocal;
    }
    if (!KRFEMIsValidElementType(type) || iSurface >= KRFEM_ELEMENT_DESCRIPTIONS[type].ubNumSurfaces)
        return nullptr;
    const KRFEMElementSurface& surface = KRFEM_ELEMENT_DESCRIPTIONS[type].pSurfaces[iSurface];
    *piNumNodes = surface.ubNumNodes;
    return surface.aubNodes;
}

// Adds every defined element (mapping 2), element-node (3) or
// element-surface (4) value of a block to the sums and counts of the nodes
// it belongs to. Element and element-node values are walked with one running
// position over the connectivity, element-surface values with one running
// value index; any other mapping adds nothing.
template <class T>
void AccumulateNodeContributions(const KRDataFEMElements& block, KRFEMResultMappingType mapping, const T* pValues,
                                 int iNumValues, int iNumNodes, T* pSums, int* piCounts)
{
    using Traits = ValueTraits<T>;
    const int iNumElements = block.GetNumElements();
    const int iNumConnects = block.GetNumElementNodes();
    const int* piConnects = block.GetElementNodes().GetDataPtr();
    // Values are taken by copy: the sums might share their memory as far as
    // the compiler knows.
    auto addToNode = [&](int iNode, T value) {
        if (static_cast<unsigned int>(iNode) >= static_cast<unsigned int>(iNumNodes))
            return;
        pSums[iNode] += value;
        ++piCounts[iNode];
    };
    auto addAt = [&](long long llConnect, T value) {
        if (llConnect >= 0 && llConnect < iNumConnects)
            addToNode(piConnects[llConnect], value);
    };

    long long llPosition = 0;   // running connectivity position or value index
    int iNextStart = iNumElements > 0 ? block.GetElementStart(0) : 0;
    for (int e = 0; e < iNumElements; ++e)
    {
        const int iStart = iNextStart;
        iNextStart = e + 1 < iNumElements ? block.GetElementStart(e + 1) : iNumConnects;
        const ElementSpan span = SpanOf(iStart, iNextStart, iNumConnects);
        const int iNumElementNodes = span.iNumNodes > 0 ? span.iNumNodes : 0;
        switch (mapping)
        {
        case KRFEM_RESMAPPING_ELEMENT:
            if (e < iNumValues && !Traits::IsUndefined(pValues[e]))
            {
                const T value = pValues[e];
                for (int k = 0; k < iNumElementNodes; ++k)
                    addAt(llPosition + k, value);
            }
            llPosition += iNumElementNodes;
            break;
        case KRFEM_RESMAPPING_ELEMENT_NODES:
            for (int k = 0; k < iNumElementNodes && llPosition < iNumValues; ++k, ++llPosition)
            {
                const T value = pValues[llPosition];
                if (!Traits::IsUndefined(value))
                    addAt(llPosition, value);
            }
            if (llPosition >= iNumValues)
                return;
            break;
        case KRFEM_RESMAPPING_ELEMENT_SURFACES:
        {
            const KRFEMElementType type = block.GetElementType(e);
            const int iNumSurfaces = SurfaceCount(block, e, type);
            for (int s = 0; s < iNumSurfaces && llPosition < iNumValues; ++s)
            {
                const T value = pValues[llPosition++];
                int iNumSurfaceNodes = 0;
                const unsigned char* pubLocal = SurfaceLocalNodes(block, e, type, s, &iNumSurfaceNodes);
                if (Traits::IsUndefined(value) || !pubLocal || !span.bValid)
                    continue;
                // One contribution per surface, so a node on three faces
                // counts three times.
                const int* piElementNodes = piConnects + span.iStart;
                for (int i = 0; i < iNumSurfaceNodes; ++i)
                    if (pubLocal[i] < span.iNumNodes)
                        addToNode(piElementNodes[pubLocal[i]], value);
            }
            if (llPosition >= iNumValues)
                return;
            break;
        }
        default:
            return;
        }
    }
}

// Turns per-node sums into averages in place: undefined where nothing
// contributed.
template <class T>
void FinishNodeAverages(T* pSums, const int* piCounts, int iNumNodes)
{
    for (int n = 0; n < iNumNodes; ++n)
        pSums[n] = piCounts[n] > 0 ? pSums[n] / static_cast<double>(piCounts[n]) : ValueTraits<T>::Undefined();
}

// A new array (the caller owns it) of one average per node: the counts are
// the only scratch, and the sums are made in place.
template <class TArray, class T>
TArray* NewNodeAverages(const KRDataFEMElements& block, KRFEMResultMappingType mapping, const T* pValues,
                        int iNumValues, int iNumNodes)
{
    TArray* paAverages = new TArray;
    paAverages->Alloc(iNumNodes, -1, true);
    paAverages->SetAllItemsZero();
    std::vector<int> aiCounts(static_cast<size_t>(iNumNodes), 0);
    T* pSums = paAverages->GetDataPtr();
    AccumulateNodeContributions(block, mapping, pValues, iNumValues, iNumNodes, pSums, aiCounts.data());
    FinishNodeAverages(pSums, aiCounts.data(), iNumNodes);
    return paAverages;
}

// The value of one element from values of any mapping: its own value
// (mapping 2), or the average, minimum or maximum of the defined values of
// its nodes (1), element nodes (3) or surfaces (4). Minimum and maximum
// write the node that holds them to *piExtremeNode (-1 for surfaces).
template <class T>
T ElementValue(const KRDataFEMElements& block, KRFEMResultMappingType mapping, const T* pValues, int iNumValues,
               int iElement, KRInterpolationType how, int* piExtremeNode)
{
    using Traits = ValueTraits<T>;
    if (mapping == KRFEM_RESMAPPING_ELEMENT)
    {
        ZVL_ASSERT_RETURN(iElement >= 0 && iElement < iNumValues, Traits::Undefined());
        return pValues[iElement];
    }

    T sum = Traits::Zero();
    int iCount = 0;
    double dMin = 1e308;
    double dMax = -1e308;
    T minValue = Traits::Undefined();
    T maxValue = Traits::Undefined();
    int iMinNode = -1;
    int iMaxNode = -1;
    auto consider = [&](long long llIndex, int iNode) {
        if (llIndex < 0 || llIndex >= iNumValues)
            return;
        const T& value = pValues[llIndex];
        if (Traits::IsUndefined(value))
            return;
        sum += value;
        ++iCount;
        const double dMagnitude = Traits::Magnitude(value);
        if (dMagnitude < dMin)
        {
            dMin = dMagnitude;
            minValue = value;
            iMinNode = iNode;
        }
        if (dMagnitude > dMax)
        {
            dMax = dMagnitude;
            maxValue = value;
            iMaxNode = iNode;
        }
    };

    ZVL_ASSERT_RETURN(iElement >= 0 && iElement < block.GetNumElements(), Traits::Undefined());
    const int iNumConnects = block.GetNumElementNodes();
    const int iEnd = iElement + 1 < block.GetNumElements() ? block.GetElementStart(iElement + 1) : iNumConnects;
    const ElementSpan span = SpanOf(block.GetElementStart(iElement), iEnd, iNumConnects);
    const int* piConnects = block.GetElementNodes().GetDataPtr();
    switch (mapping)
    {
    case KRFEM_RESMAPPING_NODES:
        for (int n = 0; span.bValid && n < span.iNumNodes; ++n)
        {
            const int iNode = piConnects[span.iStart + n];
            consider(iNode, iNode);
        }
        break;
    case KRFEM_RESMAPPING_ELEMENT_NODES:
        for (int k = 0; span.bValid && k < span.iNumNodes; ++k)
            consider(static_cast<long long>(span.iStart) + k, piConnects[span.iStart + k]);
        break;
    case KRFEM_RESMAPPING_ELEMENT_SURFACES:
    {
        // Without the running surface numbering (-1) no value is known.
        const int iSurfaceStart = block.GetElementSurfaceStart(iElement);
        const int iNumSurfaces = SurfaceCount(block, iElement, block.GetElementType(iElement));
        for (int s = 0; iSurfaceStart >= 0 && s < iNumSurfaces; ++s)
            consider(static_cast<long long>(iSurfaceStart) + s, -1);
        break;
    }
    default:
        return Traits::Undefined();
    }

    switch (how)
    {
    case KR_INTERPOLATION_AVERAGE:
        return iCount > 0 ? sum / static_cast<double>(iCount) : Traits::Undefined();
    case KR_INTERPOLATION_MINIMUM:
        if (dMin == 1e308)
            return Traits::Undefined();
        if (piExtremeNode)
            *piExtremeNode = iMinNode;
        return minValue;
    case KR_INTERPOLATION_MAXIMUM:
        if (dMax == -1e308)
            return Traits::Undefined();
        if (piExtremeNode)
            *piExtremeNode = iMaxNode;
        return maxValue;
    default:
        return Traits::Undefined();
    }
}

} // namespace krresult

namespace krresult {

// Keeps a min/max record current when item iIndex becomes dValue: an extreme
// overwritten by a value that keeps it moves with it; one that may move
// inwards asks for a full rescan (the answer); otherwise the record is
// widened by the defined value.
[[nodiscard]] inline bool TrackWrite(KRRealMinMax& minMax, int iIndex, double dValue)
{
    const bool bDefined = !KRIsUndefined(dValue);
    bool bRecompute = false;
    if (iIndex == minMax.iMinIdx)
    {
        if (bDefined && dValue <= minMax.min)
            minMax.min = dValue;
        else
            bRecompute = true;
    }
    if (iIndex == minMax.iMaxIdx)
    {
        if (bDefined && dValue >= minMax.max)
            minMax.max = dValue;
        else
            bRecompute = true;
    }
    if (!bRecompute && bDefined)
        minMax.Update(dValue, iIndex, false);
    return bRecompute;
}

} // namespace krresult
