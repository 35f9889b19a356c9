#pragma once

// Node compaction of the native readers' parts: a part made from an element
// or face-set block over a node block keeps only the nodes it references, in
// a node set of its own, and its references become indices of that set.
//
// A model of a million nodes may be split into a thousand parts over one
// node block, so a part touches only the nodes it uses: the caller keeps a
// used-node map (one int per node of the block, all -1 between parts)
// shared by the parts of a geometry, and only the entries a part set are put
// back. The used nodes are numbered in node-block order, by sorting the few a
// part uses or, when that costs more, by scanning the map between the lowest
// and highest one; or, where a reader asks for it, in the order of their
// first reference. With every node used in block order the references are
// already the set's and are left as they are.
//
// Both readers' node blocks differ (the KRF block holds double positions it
// may hand over, the KRFx block float ones; each finds node IDs its own
// way), so the numbering takes the ID lookup as a function and the set is
// made from positions of either kind.

#include "Foundation/KRONodes.h"
#include "Foundation/KROVectorArray.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <new>
#include <vector>

// The outcome of numbering one part's references.
struct KRPartNodeNumbering
{
    // Block indices of the used nodes, in the order of the part's set.
    std::vector<int> aiUsed;
    // Set when a reference names no node of the block: its value as the
    // block holds it.
    bool bBadReference = false;
    int iBadReference = 0;
};

// Rewrites the iNumRefs references into indices of the part's node set and
// lists the used nodes in piNumbering->aiUsed. With bLookUpIDs each
// reference is a node ID that fnIndexOfID (int -> block index, or any value
// outside 0 .. iNumNodes - 1 for none) resolves; otherwise it is a block
// index. piMap holds iNumNodes entries, all -1 on entry and on return. On a
// bad reference the references are left partly rewritten.
template <class TIndexOfID>
void KRNumberPartNodes(int* piMap, int iNumNodes, bool bLookUpIDs, TIndexOfID fnIndexOfID, bool bBlockOrder,
                       int* piRefs, int iNumRefs, KRPartNodeNumbering* pNumbering)
{
    std::vector<int>& aiUsed = pNumbering->aiUsed;
    // A part with at least as many references as the block has nodes (a
    // part over a whole block) only marks its nodes: the used ones are then
    // listed by one scan of the map between the lowest and the highest,
    // which costs no more than the references, and no reference waits for
    // the map entry of the one before.
    if (bBlockOrder && !bLookUpIDs && iNumRefs >= iNumNodes && iNumNodes > 0)
    {
        int iLowest = iNumNodes;
        int iHighest = -1;
        for (int r = 0; r < iNumRefs; ++r)
        {
            const int iNode = piRefs[r];
            if (static_cast<unsigned>(iNode) >= static_cast<unsigned>(iNumNodes))
            {
                for (int i = iLowest; i <= iHighest; ++i)
                    piMap[i] = -1;
                aiUsed.clear();
                pNumbering->bBadReference = true;
                pNumbering->iBadReference = iNode;
                return;
            }
            piMap[iNode] = -2;
            iLowest = std::min(iLowest, iNode);
            iHighest = std::max(iHighest, iNode);
        }
        aiUsed.clear();
        aiUsed.reserve(static_cast<size_t>(iHighest - iLowest + 1));
        for (int i = iLowest; i <= iHighest; ++i)
        {
            if (piMap[i] == -2)
                aiUsed.push_back(i);
        }
        const int iNumUsed = static_cast<int>(aiUsed.size());
        if (iNumUsed != iNumNodes)
        {
            for (int j = 0; j < iNumUsed; ++j)
                piMap[aiUsed[static_cast<size_t>(j)]] = j;
            for (int r = 0; r < iNumRefs; ++r)
                piRefs[r] = piMap[piRefs[r]];
        }
        for (int i = iLowest; i <= iHighest; ++i)
            piMap[i] = -1;
        return;
    }
    // Every reference is written at the end of the list and kept only when
    // its node is new, so the scan does not branch on the (unpredictable)
    // first meeting of a node; one slot beyond the most nodes there can be.
    aiUsed.resize(static_cast<size_t>(std::min(iNumRefs, iNumNodes)) + 1);
    int* piUsed = aiUsed.data();
    size_t uiNumUsed = 0;
    int iLowest = iNumNodes;
    int iHighest = -1;
    const auto fRestore = [&] {
        for (size_t k = 0; k < uiNumUsed; ++k)
            piMap[piUsed[k]] = -1;
    };
    for (int r = 0; r < iNumRefs; ++r)
    {
        const int iRef = piRefs[r];
        const int iNode = bLookUpIDs ? fnIndexOfID(iRef) : iRef;
        if (static_cast<unsigned>(iNode) >= static_cast<unsigned>(iNumNodes))
        {
            fRestore();
            aiUsed.clear();
            pNumbering->bBadReference = true;
            pNumbering->iBadReference = iRef;
            return;
        }
        if (bLookUpIDs)
            piRefs[r] = iNode;
        piUsed[uiNumUsed] = iNode;
        uiNumUsed += piMap[iNode] == -1 ? 1 : 0;
        piMap[iNode] = -2;
        iLowest = std::min(iLowest, iNode);
        iHighest = std::max(iHighest, iNode);
    }
    aiUsed.resize(uiNumUsed);
    const size_t uiUsed = aiUsed.size();
    if (bBlockOrder && uiUsed > 0)
    {
        const double dSortCost = static_cast<double>(uiUsed) * std::log2(static_cast<double>(uiUsed) + 2.0);
        if (dSortCost > static_cast<double>(iHighest - iLowest + 1))
        {
            size_t k = 0;
            for (int i = iLowest; i <= iHighest; ++i)
            {
                if (piMap[i] == -2)
                    aiUsed[k++] = i;
            }
        }
        else
        {
            std::sort(aiUsed.begin(), aiUsed.end());
        }
    }
    const int iNumUsed = static_cast<int>(uiUsed);
    if (!(bBlockOrder && iNumUsed == iNumNodes))
    {
        for (int j = 0; j < iNumUsed; ++j)
            piMap[aiUsed[static_cast<size_t>(j)]] = j;
        for (int r = 0; r < iNumRefs; ++r)
            piRefs[r] = piMap[piRefs[r]];
    }
    fRestore();
}

// A new node set of the used nodes: their positions (double or float
// vectors of the block), their IDs when piBlockIDs is given, and their
// block indices. Throws std::bad_alloc when the memory cannot be had.
template <class TVector>
KRNodes* KRMakePartNodes(const TVector* pBlockPositions, const int* piBlockIDs, const std::vector<int>& aiUsed)
{
    const int iNumUsed = static_cast<int>(aiUsed.size());
    std::unique_ptr<KRVectorArray> paPositions(new KRVectorArray);
    std::unique_ptr<KRIntArray> paiIDs(piBlockIDs ? new KRIntArray : nullptr);
    std::unique_ptr<KRIntArray> paiSources(new KRIntArray);
    if (iNumUsed > 0)
    {
        // Written in full below, so not zeroed first.
        if (!paPositions->SizeUnfilled(iNumUsed) || !paiSources->SizeUnfilled(iNumUsed) ||
            (paiIDs && !paiIDs->SizeUnfilled(iNumUsed)))
            throw std::bad_alloc();
        KRVector* pPositions = paPositions->GetDataPtr();
        int* piSources = paiSources->GetDataPtr();
        int* piIDs = paiIDs ? paiIDs->GetDataPtr() : nullptr;
        for (int j = 0; j < iNumUsed; ++j)
        {
            const int i = aiUsed[static_cast<size_t>(j)];
            const TVector& v = pBlockPositions[i];
            pPositions[j] = KRVector(v.x, v.y, v.z);
            piSources[j] = i;
            if (piIDs)
                piIDs[j] = piBlockIDs[i];
        }
    }
    return new KRNodes(paPositions.release(), paiIDs.release(), paiSources.release());
}

// The node set of a part over every node of the block, in block order: the
// positions widened in one sequential pass, the IDs (when piBlockIDs is
// given) copied whole, and source indices known to be 0 .. n-1. Throws
// std::bad_alloc when the memory cannot be had.
template <class TVector>
KRNodes* KRMakeWholeBlockNodes(const TVector* pBlockPositions, const int* piBlockIDs, int iNumNodes)
{
    std::unique_ptr<KRVectorArray> paPositions(new KRVectorArray);
    std::unique_ptr<KRIntArray> paiIDs(piBlockIDs ? new KRIntArray : nullptr);
    if (iNumNodes > 0)
    {
        // Written in full below, so not zeroed first.
        if (!paPositions->SizeUnfilled(iNumNodes) || (paiIDs && !paiIDs->SizeUnfilled(iNumNodes)))
            throw std::bad_alloc();
        KRVector* pPositions = paPositions->GetDataPtr();
        for (int j = 0; j < iNumNodes; ++j)
        {
            const TVector& v = pBlockPositions[j];
            pPositions[j] = KRVector(v.x, v.y, v.z);
        }
        if (paiIDs)
            std::copy(piBlockIDs, piBlockIDs + iNumNodes, paiIDs->GetDataPtr());
    }
    std::unique_ptr<KRNodes> pNodes(new KRNodes(paPositions.release(), paiIDs.release(), nullptr));
    if (!pNodes->SetSourceIndicesInOrder(iNumNodes))
        throw std::bad_alloc();
    return pNodes.release();
}
