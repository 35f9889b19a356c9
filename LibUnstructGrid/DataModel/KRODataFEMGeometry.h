#pragma once

// KRDataFEMGeometry: the geometry of one FEM model, an array of part slots,
// each holding a counted reference on a part or nothing. One geometry is
// shared between the models of all states with the same geometry id.
//
// Invariants kept by the setters: every held part has an id of 0 or more, no
// two held parts share an id, and every held part names this geometry as its
// owner. A part that leaves a slot (replaced, cut off, deleted, or with the
// geometry) no longer names it, so it can join another geometry and never
// points at one that may be gone.

#include "Foundation/KROBaseAPI.h"
#include "Foundation/KROTemplateArray.h"

#include <memory>

class KRBox;
class KRDataFEMPart;
class KRDataSet;
class KRPartitioner;
class KRVector;

// Part slots; the array neither references nor releases the parts.
class KRDataFEMPartPtrArray : public KROArray<KRDataFEMPart*, KRDataFEMPart*>
{
};

// The version of the links between loaded states, their models and the
// geometries: raised whenever a state's model list, a model's geometry or
// the id of a geometry that a model holds changes. Caches of geometry
// lookups across states compare it instead of walking every state.
unsigned long long KRGeometryLinkVersion();
void KRRaiseGeometryLinkVersion();

class KRDataFEMGeometry : public KRRefCountClass
{
public:
    KRDataFEMGeometry();
    ~KRDataFEMGeometry() override;

    KRDataFEMGeometry(const KRDataFEMGeometry&) = delete;
    KRDataFEMGeometry& operator=(const KRDataFEMGeometry&) = delete;

    int GetID() const { return m_iID; }
    void SetID(int iID);

    // ------------------------------------------------------------------
    // Slots

    int GetNumParts() const { return m_apParts.GetSize(); }
    // Parts in slots cut off are released; new slots are empty.
    bool SetNumParts(int iNumParts);
    // The part in a slot, may be null; null after a bad index.
    KRDataFEMPart* GetPart(int iIndex);
    const KRDataFEMPart* GetPart(int iIndex) const;
    // The first slot whose part has the id; -1 when none. A geometry of
    // many parts answers from a table of its parts' ids (built at the first
    // lookup, kept up as parts are put in slots), so that a loader placing
    // each of 100,000 parts, and checking each id, does not walk every slot
    // each time.
    int GetPartIndex(int iID) const;
    KRDataFEMPart* GetPartByID(int iID);
    const KRDataFEMPart* GetPartByID(int iID) const;
    // Puts a part without owner, whose id no held part has, into an existing
    // slot (null empties the slot).
    void SetPart(int iIndex, KRDataFEMPart* pPart);
    // Appends a slot holding the part (null: an empty slot); -1, with nothing
    // changed, when a part with its id is held already.
    int AddPart(KRDataFEMPart* pPart);
    // Releases the part of a slot and removes the slot; false for an empty
    // slot.
    bool DeletePart(int iIndex);

    // ------------------------------------------------------------------
    // Extent and node operations over all parts

    // The box of the parts' node boxes, each transformed by its part's
    // matrix; false (the box reset) when no part has nodes.
    [[nodiscard]] bool GetBoundingBox(KRBox* pBox);
    void DisplaceGeometry(const KRVector& offset);
    void ScaleGeometry(double fFactor);
    void ScaleGeometry(double fFactorX, double fFactorY, double fFactorZ);

    // ------------------------------------------------------------------
    // Totals over all parts (empty slots and missing content count 0)

    int GetTotalNumNodes() const;
    int GetTotalNumElements() const;
    int GetTotalNumElementNodes() const;
    int GetTotalNumPolygons() const;
    int GetTotalNumConnects() const;

    // ------------------------------------------------------------------
    // Set extraction: KRDataFEMPart::ExtractSet over every part in slot
    // order with the parts' own nodes and no flags. True.

    bool ExtractSet(const KRPartitioner* pPartitioner, KRDataSet* pSet) const;

    // ------------------------------------------------------------------
    // Id lookups: the first part in slot order that holds the id wins; the
    // outputs given are written only when found.

    [[nodiscard]] bool FindNodeID(int iNodeID, int* piNodeIndex, int* piPartIndex) const;
    [[nodiscard]] bool FindElementID(int iElementID, int* piElementIndex, int* piPartIndex) const;

private:
    struct PartIndex;

    // Detaches a part leaving a slot and drops the slot's reference.
    void ReleasePart(KRDataFEMPart* pPart);
    // Drops the id table (a held part changed its id, or slots moved).
    void ForgetPartIndex();
    // Enters a part just put into a slot into a built table.
    void NotePartIndex(const KRDataFEMPart* pPart, int iIndex);
    // Sum of one count over the parts present.
    template <class Count>
    int SumOverParts(Count count) const;
    // The first part, in slot order, in which the lookup finds an index.
    template <class Lookup>
    [[nodiscard]] bool FindInParts(Lookup lookup, int* piItemIndex, int* piPartIndex) const;

    // Models hold their geometry through SetGeometry, which counts them, so
    // that renaming a geometry no model holds yet moves no link version.
    friend class KRDataFEMModel;
    // A held part that changes its id tells its geometry.
    friend class KRDataFEMPart;

    int m_iID;
    int m_iNumModels;
    KRDataFEMPartPtrArray m_apParts;
    const std::unique_ptr<PartIndex> m_pPartIndex;
};

// A list of geometries (of the loaded states, or the ones a set request
// refers to); the array neither references nor releases them.
class KRDataFEMGeometryPtrArray : public KROArray<KRDataFEMGeometry*, KRDataFEMGeometry*>
{
};
