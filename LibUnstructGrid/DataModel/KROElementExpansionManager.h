#pragma once

// KRElementExpansionManager: the beam drawing data of one element block. Per
// element it keeps the slot of the expansion (cross section) the element uses
// (-1: drawn as a line), the orientation vector that turns the profile about
// the beam axis, and k eccentricity vectors, one per element node, that move
// the beam's end points off the nodes. In single-expansion mode one slot
// serves every element and the mapping is not consulted.
//
// Element and slot indices may come from files: a lookup outside the stored
// data reports the failed check and answers null or the zero vector; a write
// outside it is dropped.

#include "DataModel/KROElementExpansion.h"
#include "Foundation/KROIntArray.h"
#include "Foundation/KROVectorArray.h"

class KRElementExpansionManager
{
public:
    // bUseEccentricities asks for k > 0; k is the number of eccentricity
    // vectors per element and is fixed from here on.
    KRElementExpansionManager(bool bUseEccentricities, int iNumEccPerElmt);
    ~KRElementExpansionManager();

    KRElementExpansionManager(const KRElementExpansionManager&) = delete;
    KRElementExpansionManager& operator=(const KRElementExpansionManager&) = delete;

    // Sizes the per-element data for n elements: zero directions, zero
    // eccentricities, and every mapping -1 when bResetMapping is set.
    bool SetNumItems(int iNumItems, bool bResetMapping);

    // Takes ownership (null fills an empty slot); the slot index, -1 when the
    // list cannot grow.
    int AddExpansion(KRElementExpansion* pExpansion);
    KRElementExpansion* GetExpansion(int iIndex);
    const KRElementExpansion* GetExpansion(int iIndex) const;
    // All slots, or only the filled ones.
    int GetNumExpansions(bool bCountAllSlots = true) const;

    // The expansion element iElementIndex uses, or null.
    KRElementExpansion* GetElementExpansion(int iElementIndex);
    const KRElementExpansion* GetElementExpansion(int iElementIndex) const;
    void SetMapping(int iElementIndex, int iExpansionIndex);

    void SetDirection(int iElementIndex, const KRVector& direction);
    const KRVector& GetDirection(int iElementIndex) const;

    void SetEccentricity(int iElementIndex, int iElementNode, const KRVector& eccentricity);
    // The zero vector for an element node at or past k (two-node data asked
    // for the third node of a three-node beam).
    const KRVector& GetEccentricity(int iElementIndex, int iElementNode) const;
    int GetNumEccentricitiesPerElement() const { return m_iNumEccPerElmt; }
    // n·k vectors, element-major; null when k <= 0 or before SetNumItems.
    KRVectorArray* GetEccentricities() { return m_paEccentricities; }
    const KRVectorArray* GetEccentricities() const { return m_paEccentricities; }

    const KRIntArray& GetElementToExpansionMapping() const { return m_aiElementToExpansionMapping; }
    const KRVectorArray& GetDirections() const { return m_aDirections; }

    // Stored and returned only.
    [[nodiscard]] bool GetUseLOD() const { return m_bUseLOD; }
    void SetUseLOD(bool bUseLOD) { m_bUseLOD = bUseLOD; }
    [[nodiscard]] bool GetDrawTesselatedMesh() const { return m_bDrawTesselatedMesh; }
    void SetDrawTesselatedMesh(bool bDraw) { m_bDrawTesselatedMesh = bDraw; }

    [[nodiscard]] bool GetMapAllElementsToSingleExpansion() const { return m_bMapAllElementsToSingleExpansion; }
    void SetMapAllElementsToSingleExpansion(bool bSingle) { m_bMapAllElementsToSingleExpansion = bSingle; }

    // A new beam cross section of the given type, owned by the caller, set
    // from OffsetY, OffsetZ and then the type's parameters (the values list of
    // GetParametersAndNames). Null for a type without a profile. Defined
    // beside the profiles (Algorithms/KROBeamCrossSection.cpp).
    static KRElementExpansion* ElementExpansionFactory(KRCrossectionType type, const KRFloatArray& afValues);

private:
    // The slot element iElementIndex maps to (-1 none); reports a bad index.
    int MappedSlot(int iElementIndex) const;
    // The position of (element, node) in the eccentricity table, -1 outside it.
    int EccentricityPosition(int iElementIndex, int iElementNode) const;

    KRElementExpansionPtrArray m_apElementExpansions;
    KRIntArray m_aiElementToExpansionMapping;
    KRVectorArray m_aDirections;
    bool m_bUseLOD = false;
    bool m_bDrawTesselatedMesh = false;
    bool m_bMapAllElementsToSingleExpansion = false;
    KRVectorArray* m_paEccentricities = nullptr;
    int m_iNumEccPerElmt = 0;
};
