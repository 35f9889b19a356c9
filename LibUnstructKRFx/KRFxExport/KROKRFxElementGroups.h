#pragma once

// KRFxElementGroups: the element groups of an element block made from a data
// part's element set, shared by the writers of element models (the case
// writer KRFxExport and the whole-database writer). Elements are grouped by
// type with one counting pass and one filling pass over contiguous arrays
// (KRFxElementTypeGroups), every output array is sized exactly before it is
// filled, and no element allocates.

#include "Foundation/KROFEMElement.h"

#include <array>
#include <cstddef>
#include <vector>

class KRDataFEMElements;
class KRFxElementBlock;
class KRFxElementBlockGroup;
class KRIntArray;

// Element indices of a set grouped by type, types ascending, indices
// ascending within a type.
class KRFxElementTypeGroups
{
public:
    // The elements that pass IsElementVisible with the flags (all when
    // pubFlags is null).
    void Build(const KRDataFEMElements& elements, const unsigned char* pubFlags, unsigned char ubMask,
               unsigned char ubCriterion);
    int Count(int iType) const { return m_starts[iType + 1] - m_starts[iType]; }
    const int* Begin(int iType) const { return m_indices.data() + m_starts[iType]; }

private:
    std::array<int, KRFEM_NUM_ELEMENT_TYPES + 1> m_starts{};
    std::vector<int> m_indices;
};

class KRFxElementGroups
{
public:
    // One group of the listed elements of one type: connectivity (through
    // the node map when given), IDs when the set has one per element,
    // element indices (the listed ones, or their compact indices when
    // given), and each polyhedron's node count in a polyhedron group.
    static KRFxElementBlockGroup* MakeGroup(const KRDataFEMElements& elements, KRFEMElementType type,
                                            const int* piElements, int iCount, const int* piNodeMap,
                                            const int* piCompactIndices);
    // The group of a set of one single type: its whole connectivity, its IDs
    // when it has one per element and, for polyhedra, their node counts and
    // face lists; no element indices. Null for the types Unknown and Null.
    // With bBorrow the group borrows the set's connectivity and IDs rather
    // than copying them (for a group only written out): it is then only
    // read, and goes before the set changes or goes.
    static KRFxElementBlockGroup* MakeSingleTypeGroup(const KRDataFEMElements& elements, bool bBorrow = false);
    // The set's whole polyhedron face lists into the group.
    static void CopyWholePolyhedronLists(const KRDataFEMElements& elements, KRFxElementBlockGroup* pGroup);
    static void CopyBytes(KRIntArray* paiOut, const unsigned char* pubValues, size_t nValues);
    // Hands the group to the block; a refused group is deleted here.
    [[nodiscard]] static bool AddGroup(KRFxElementBlock* pBlock, KRFxElementBlockGroup* pGroup);
};
