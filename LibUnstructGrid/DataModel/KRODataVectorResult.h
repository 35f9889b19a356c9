#pragma once

// Vector results: KRDataPartVectorResult holds one vector per mapped item of
// one part (undefined vectors hold DBL_MAX) with the shortest and longest
// length of its defined vectors, and optionally the vectors averaged onto
// the part's nodes. KRDataVectorResult is one vector result of a FEM model:
// one slot per part of the model's geometry.
//
// Unlike a scalar result, a vector result may have no vector array at all
// (after SetNumVectors(0), SetVectors(null) or a blend of results without
// one); every operation accepts that.
//
// As scalar values can, a loaded part may keep its vectors as the file's
// floats until they are first asked for (SetPendingVectors): loading many
// states then takes half the memory and widens no vector nobody reads. The
// lengths are measured from the floats when they are set, and every access
// sees exactly the doubles an immediate conversion would have stored; the
// first access widens them under a lock, so concurrent readers are safe.

#include "Foundation/KROBaseAPI.h"
#include "DataModel/KRODataResultSupport.h"
#include "Foundation/KROFEMResultTypes.h"
#include "Foundation/KROIdentifiers.h"
#include "Foundation/KRORange.h"
#include "Foundation/KROTemplateArray.h"
#include "Foundation/KROVector.h"
#include "Foundation/KROVectorArray.h"

#include <atomic>
#include <memory>
#include <mutex>

class KRDataFEMElements;
class KRDataFEMGeometry;
class KRDataFEMPart;

class KRDataPartVectorResult : public KRRefCountClass
{
public:
    KRDataPartVectorResult();
    ~KRDataPartVectorResult() override;

    KRDataPartVectorResult(const KRDataPartVectorResult&) = delete;
    KRDataPartVectorResult& operator=(const KRDataPartVectorResult&) = delete;

    KRFEMResultMappingType GetResultMapping() const { return m_mapping; }
    void SetResultMapping(KRFEMResultMappingType mapping) { m_mapping = mapping; }

    // ------------------------------------------------------------------
    // Vectors

    // May be null; pending vectors are widened first.
    KRVectorArray* GetVectors() { return Vectors(); }
    const KRVectorArray* GetVectors() const { return Vectors(); }
    // The vectors for that mapping: the vectors when it is the result's, the
    // node averages (may be null) for mapping 1, else null.
    const KRVectorArray* GetVectors(KRFEMResultMappingType mapping) const;
    // Inline: the grid API reads it once per item it checks.
    int GetNumVectors() const
    {
        return HasPendingVectors() ? m_iPendingNumItems : (m_paData ? m_paData->GetNumItems() : 0);
    }
    // Takes the array (null: no vectors); the old one is deleted.
    void SetVectors(KRVectorArray* paVectors);
    void CopyVectors(const KRVectorArray& aVectors);
    // Takes single-precision vectors (a stored block's) as SetVectors of
    // their widened copy followed by ConvertUndefinedFloatToUndefinedRealIfNeeded
    // would: widened, converted and measured while each is written once,
    // instead of a copy, a measuring pass and a converting pass over
    // millions of vectors. Throws std::bad_alloc when memory runs out.
    void SetFloatVectors(const KRVectorFloat* pVectors, int iNumVectors);
    // Vectors kept as floats until first used: item k takes the widened
    // pavVectors[k] (undefined when a component is above the single-
    // precision limit, as SetFloatVectors converts) for k below both counts
    // and is undefined from there up to iNumItems. Replaces the vectors
    // with the length record RecomputeMinMax would give them; node averages
    // stay. False, and nothing changed, without floats or with a negative
    // count. pSquared: TrackFileSquaredLengths of all the floats when the
    // caller has it (a reader that measured them as it read them); used
    // when iNumItems covers them all.
    [[nodiscard]] bool SetPendingVectors(std::shared_ptr<const KRVectorFloatArray> pavVectors, int iNumItems,
                                         const KRRealMinMax* pSquared = nullptr);
    // Whether the vectors are floats not widened yet.
    [[nodiscard]] bool HasPendingVectors() const { return m_bPending.load(std::memory_order_acquire); }
    // TrackSquaredLengths of the iNumVectors floats as SetFloatVectors
    // widens and converts them: pieces tracked in order give the record of
    // the whole, so a reader can measure what it has just read.
    static void TrackFileSquaredLengths(const KRVectorFloat* pVectors, int iNumVectors, int iFirstIndex,
                                        KRRealMinMax* pSquared);
    // The squared lengths of the defined vectors among iNumVectors, tracked
    // into *pSquared (from a Reset record) with indices from iFirstIndex:
    // the vectors of an array measured in parts, in order, give the record
    // TakeMeasuredVectors wants for the whole.
    static void TrackSquaredLengths(const KRVector* pVectors, int iNumVectors, int iFirstIndex,
                                    KRRealMinMax* pSquared);
    // Takes the array as SetVectors does, with the squared-length record of
    // all its vectors (TrackSquaredLengths): a reader that writes every
    // vector once measures them while they are in the cache, instead of
    // reading millions of them again. The vectors need no conversion
    // (ConvertUndefinedFloatToUndefinedRealIfNeeded would change none).
    void TakeMeasuredVectors(KRVectorArray* paVectors, const KRRealMinMax& squared);
    // Keeps the first min(old, n) vectors and appends undefined ones; 0
    // leaves no vector array.
    bool SetNumVectors(int iNumVectors);
    // The undefined vector without a vector array.
    KRVector GetVector(int iIndex) const;
    // The length min/max stays current without a rescan unless the write
    // moves an extreme inwards.
    void SetVector(int iIndex, const KRVector& vector);
    // Copies iCount vectors of the source's array from iSourceStart to the
    // own array from iDestinationStart, growing it as needed.
    void CopyResultData(const KRDataPartVectorResult* pSource, int iSourceStart, int iDestinationStart, int iCount);
    // Vectors with a component above the single-precision 2.99e38 become
    // undefined.
    void ConvertUndefinedFloatToUndefinedRealIfNeeded();

    // Shortest and longest length of the defined vectors.
    const KRRealMinMax& GetVectorMinMax() const { return m_lengthMinMax; }
    void RecomputeMinMax();

    // ------------------------------------------------------------------
    // Node averages

    const KRVectorArray* GetNodeAverageVectors() const { return m_paNodeAverageData; }
    int GetNumNodeAverageResults() const;
    const KRRealMinMax& GetNodeAverageMinMax() const { return m_nodeAverageMinMax; }
    void DeleteNodeAverageResults();
    void RecomputeNodeAverageMinMax();
    // As the scalar twin, with vector sums; true in every case. Without a
    // vector array earlier node averages stay.
    bool ComputeNodeAverage(const KRDataFEMPart* pDataPart);

    // The element's vector, or the average, shortest or longest of the
    // defined vectors of its nodes, element nodes or surfaces.
    KRVector GetElementValue(int iElement, const KRDataFEMElements* pElements, bool* pbDerived, KRInterpolationType how,
                             int* piExtremeNode) const;

    // ------------------------------------------------------------------
    // Whole results

    // res0 + (res1 - res0)·t vector by vector; undefined where either is.
    // The node averages and the mapping stay.
    void CreateInterpolatedResult(const KRDataPartVectorResult& res0, const KRDataPartVectorResult& res1, double fT);
    void Copy(const KRDataPartVectorResult& other);

private:
    struct PendingVectors;

    // The vector array (may be null), widened first when pending.
    KRVectorArray* Vectors() const
    {
        if (HasPendingVectors())
            WidenPendingVectors();
        return m_paData;
    }
    void WidenPendingVectors() const;
    void DropPendingVectors();

    // Not null while vectors are pending; filled by a const access that
    // widens them, guarded by m_pendingMutex while m_bPending is set.
    KRVectorArray* m_paData;
    mutable std::shared_ptr<const PendingVectors> m_pPending;
    mutable std::atomic<bool> m_bPending{false};
    mutable std::mutex m_pendingMutex;
    // The item count of the pending vectors; unchanged while they widen.
    int m_iPendingNumItems = 0;
    KRRealMinMax m_lengthMinMax;
    KRFEMResultMappingType m_mapping;
    KRVectorArray* m_paNodeAverageData;
    KRRealMinMax m_nodeAverageMinMax;
};

class KRDataPartVectorResultPtrArray : public KROArray<KRDataPartVectorResult*, KRDataPartVectorResult*>
{
};

class KRDataVectorResult : public KRRefCountClass,
                           public KRDataPartSlots<KRDataPartVectorResult, KRDataPartVectorResultPtrArray>
{
public:
    KRDataVectorResult() = default;
    ~KRDataVectorResult() override = default;

    KRResultID GetID() const { return m_id; }
    void SetID(KRResultID id) { m_id = id; }

    // The union of the parts' length records (see the scalar result).
    KRRealMinMax GetVectorMinMax() const;
    // Node averages of every part result with a geometry part in its slot,
    // in slot order; false as soon as one fails.
    [[nodiscard]] bool ComputeNodeAverage(const KRDataFEMGeometry* pGeometry);

private:
    KRResultID m_id;
};

class KRDataVectorResultPtrArray : public KROArray<KRDataVectorResult*, KRDataVectorResult*>
{
};
