#pragma once

// Scalar results: KRDataPartScalarResult holds one double per mapped item of
// one part (per node, element, element node or element surface; undefined
// values are DBL_MAX) with the min/max of its defined values, and optionally
// the values averaged onto the part's nodes. KRDataScalarResult is one
// scalar result of a FEM model: one slot per part of the model's geometry.
//
// Values come from files: every read through an index (a node, element or
// surface position, a mapping count that does not match the part) is checked
// against the value array and gives the undefined value when it falls
// outside.
//
// A loaded part may keep its values as the file's floats until they are
// first asked for (SetPendingValues), so that loading many states widens
// no values nobody reads: the min/max is measured from the floats when they
// are set, and every access (values, counts, copies, node averages) sees
// exactly the doubles an immediate conversion would have stored. The first
// access widens them under a lock, so concurrent readers are safe.

#include "Foundation/KROBaseAPI.h"
#include "DataModel/KRODataResultSupport.h"
#include "Foundation/KROFEMResultTypes.h"
#include "Foundation/KROIdentifiers.h"
#include "Foundation/KRORange.h"
#include "Foundation/KRORealArray.h"
#include "Foundation/KROTemplateArray.h"

#include <atomic>
#include <memory>
#include <mutex>

class KRDataFEMElements;
class KRDataFEMGeometry;
class KRDataFEMPart;
class KRFloatArray;

namespace zvl {
template <typename T>
class FunctorRange;
}

class KRDataPartScalarResult : public KRRefCountClass
{
public:
    KRDataPartScalarResult();
    ~KRDataPartScalarResult() override;

    KRDataPartScalarResult(const KRDataPartScalarResult&) = delete;
    KRDataPartScalarResult& operator=(const KRDataPartScalarResult&) = delete;

    KRFEMResultMappingType GetResultMapping() const { return m_mapping; }
    void SetResultMapping(KRFEMResultMappingType mapping) { m_mapping = mapping; }

    // ------------------------------------------------------------------
    // Values

    // The values to write into: from then on the min/max record is not
    // known to be theirs until RecomputeMinMax (see MeasureMinMaxIfUnknown).
    KRRealArray* GetResults();
    const KRRealArray* GetResults() const;
    // The values for that mapping: the values when it is the result's, the
    // node averages (may be null) for mapping 1, else null.
    const KRRealArray* GetResults(KRFEMResultMappingType mapping) const;
    // The item count of GetResults(mapping) (0 where that is null), without
    // widening pending values: a range read from the records needs no values.
    int GetNumResults(KRFEMResultMappingType mapping) const;
    // Takes the array (the old one is deleted); null empties the values.
    void SetResults(KRRealArray* pafValues);
    void CopyResults(const KRRealArray& afValues);
    // Widened to double; single-precision undefined markers stay as they are
    // (see ConvertUndefinedFloatToUndefinedRealIfNeeded).
    void CopyResults(const KRFloatArray& afValues);
    // Values kept as floats until first used: item k takes
    // ConvertedValue(pafValues[k]) for k below both counts and is undefined
    // from there up to iNumItems, as a reader that converts at once writes
    // them. Replaces the values as TakeMeasuredResults does, with the
    // min/max RecomputeMinMax would give them; node averages stay. False,
    // and nothing changed, without floats or with a negative count.
    // pMeasured: MeasureFileValues of all the floats when the caller has it
    // (a reader that measured them as it read them); used when iNumItems
    // covers them all.
    [[nodiscard]] bool SetPendingValues(std::shared_ptr<const KRFloatArray> pafValues, int iNumItems,
                                        const KRRealMinMax* pMeasured = nullptr);
    // Whether the values are floats not widened yet.
    [[nodiscard]] bool HasPendingValues() const { return m_bPending.load(std::memory_order_acquire); }
    // The pending floats when the values are pending and the floats are
    // all of them (one per item), else null: a reader that needs a few
    // values, or one pass over them, takes ConvertedValue of each without
    // widening the part. The floats stay valid while the pointer is held.
    [[nodiscard]] std::shared_ptr<const KRFloatArray> GetPendingFloats() const;
    // The min/max record RecomputeMinMax gives iNumValues floats converted
    // as above, its indices counted from iFirstIndex: the records of pieces
    // measured in order and joined by KRRealMinMax::Update (undefined bounds
    // not skipped) give the record of the whole.
    static KRRealMinMax MeasureFileValues(const float* pfValues, int iNumValues, int iFirstIndex = 0);
    // Widens the record as Update(value, index, false) of each defined one
    // of the iNumValues doubles in order would, value k at index
    // iFirstIndex + k. Pieces tracked in order into one record give the
    // record of the whole, so a writer can measure the values it has just
    // written while they are still in the cache.
    static void TrackValues(KRRealMinMax& record, const double* pdValues, int iNumValues, int iFirstIndex = 0);

    // Inline: the grid API reads it once per item it checks.
    int GetNumResults() const { return HasPendingValues() ? m_iPendingNumItems : m_pafData->GetNumItems(); }
    // How many of the values are defined, without widening pending ones:
    // a reader leaves the values a file does not give undefined, and its
    // callers may say when a result covers only some of its items.
    int GetNumDefinedValues() const;
    // Keeps the first min(old, n) values and appends undefined ones.
    bool SetNumResults(int iNumResults);
    // DBL_MAX past the end.
    double GetValue(int iIndex) const;
    // Ignored past the end; the min/max stays current without a rescan
    // unless the write moves an extreme inwards.
    void SetValue(int iIndex, double fValue);
    void SetAllValues(double fValue);
    // Values above the single-precision 2.99e38 become DBL_MAX.
    void ConvertUndefinedFloatToUndefinedRealIfNeeded();
    // A value as the conversion above leaves it.
    static double ConvertedValue(double dValue)
    {
        return dValue > static_cast<double>(KR_UNDEFINED_FLOAT_LIMIT) ? KR_UNDEFINED_REAL : dValue;
    }
    // Takes the array as SetResults does, with its values converted as
    // above and record the min/max RecomputeMinMax gives of them: a reader
    // that writes every value once converts and measures them as it writes,
    // instead of reading millions of values twice more.
    void TakeMeasuredResults(KRRealArray* pafValues, const KRRealMinMax& record);

    const KRRealMinMax& GetMinMax() const { return m_minMax; }
    // The value min/max for the result's own mapping, the node-average
    // min/max for mapping 1, else an empty record.
    KRRealMinMax GetMinMax(KRFEMResultMappingType mapping) const;
    void RecomputeMinMax();
    // Takes the record RecomputeMinMax would give the current values, as
    // their writer measured them (TrackValues over every value), instead
    // of a rescan. Ignored while the values are pending, as a rescan is.
    void TakeMeasuredMinMax(const KRRealMinMax& record);
    // RecomputeMinMax unless the record is known to be the values' own:
    // every setter here leaves it so (a reader measures values as it writes
    // them), GetResults for writing does not. For a caller that needs the
    // record right without knowing who wrote the values last, and would
    // otherwise read millions of them once more.
    void MeasureMinMaxIfUnknown();

    // ------------------------------------------------------------------
    // Node averages

    const KRRealArray* GetNodeAverageResults() const { return m_pafNodeAverageData; }
    int GetNumNodeAverageResults() const;
    const KRRealMinMax& GetNodeAverageMinMax() const { return m_nodeAverageMinMax; }
    // Takes the array (null allowed); the min/max is not recomputed.
    void SetNodeAverageResult(KRRealArray* pafValues);
    void DeleteNodeAverageResults();
    void RecomputeNodeAverageMinMax();
    double GetNodeAverageValue(int iIndex) const;
    // One value per node of the part from element, element-node or
    // element-surface values: the mean of the defined contributions, DBL_MAX
    // where none. Nothing for node values or a part without nodes or
    // elements.
    void ComputeNodeAverage(const KRDataFEMPart* pDataPart);

    // ------------------------------------------------------------------
    // Values at nodes, elements, element nodes and element surfaces;
    // *pbDerived tells whether the value was derived from another mapping.

    double GetNodeValue(int iNode, bool* pbDerived) const;
    double GetElementValue(int iElement, const KRDataFEMElements* pElements, bool* pbDerived, KRInterpolationType how,
                           int* piExtremeNode) const;
    double GetElementNodeValue(int iElement, unsigned char ubLocalNode, const KRDataFEMElements* pElements,
                               bool* pbDerived) const;
    double GetElementSurfaceValue(int iElement, unsigned char ubSurface, const KRDataFEMElements* pElements,
                                  bool* pbDerived) const;

    // ------------------------------------------------------------------
    // Whole results

    // res0 + (res1 - res0)·t item by item; undefined where either is.
    void CreateInterpolatedResult(const KRDataPartScalarResult& res0, const KRDataPartScalarResult& res1, double fT);
    // Values, node averages and both min/max records; the mapping stays.
    void Copy(const KRDataPartScalarResult& other);

private:
    struct PendingValues;

    // The value array, widened first when pending.
    KRRealArray* Values() const
    {
        if (HasPendingValues())
            WidenPendingValues();
        return m_pafData;
    }
    void WidenPendingValues() const;
    void DropPendingValues();

    // Filled by a const access that widens pending values: guarded by
    // m_pendingMutex while m_bPending is set.
    KRRealArray* m_pafData;
    mutable std::shared_ptr<const PendingValues> m_pPending;
    mutable std::atomic<bool> m_bPending{false};
    mutable std::mutex m_pendingMutex;
    // The item count of the pending values; unchanged while they widen.
    int m_iPendingNumItems = 0;
    KRRealMinMax m_minMax;
    // Whether m_minMax is the record of the values as they are.
    bool m_bMinMaxMeasured = false;
    KRFEMResultMappingType m_mapping;
    KRRealArray* m_pafNodeAverageData;
    KRRealMinMax m_nodeAverageMinMax;
};

class KRDataPartScalarResultPtrArray : public KROArray<KRDataPartScalarResult*, KRDataPartScalarResult*>
{
};

class KRDataScalarResult : public KRRefCountClass,
                           public KRDataPartSlots<KRDataPartScalarResult, KRDataPartScalarResultPtrArray>
{
public:
    KRDataScalarResult() = default;
    ~KRDataScalarResult() override = default;

    KRResultID GetID() const { return m_id; }
    void SetID(KRResultID id) { m_id = id; }

    // The union of the parts' min/max records; a record with an undefined
    // bound is skipped. The indices are local to the part that holds the
    // extreme.
    KRRealMinMax GetMinMax() const;
    KRRealMinMax GetNodeAverageMinMax() const;
    KRRealMinMax GetMinMax(KRFEMResultMappingType mapping) const;

    // Node averages of every part result that has a geometry part in its
    // slot (the geometry must have at least as many slots).
    void ComputeNodeAverage(const KRDataFEMGeometry* pGeometry);

private:
    KRResultID m_id;
};

class KRDataScalarResultPtrArray : public KROArray<KRDataScalarResult*, KRDataScalarResult*>
{
};

// The node-averaging loop over the slots of a scalar result: slots begin to
// end - 1 of a range, each with the geometry part in the same slot. Written
// over ranges so that ranges could run side by side; the result runs it
// over all slots on the calling thread.
class KRComputeNodeAverageFunctor
{
public:
    KRComputeNodeAverageFunctor(const KRDataPartScalarResultPtrArray& apParts, const KRDataFEMGeometry& geometry)
        : m_apParts(apParts), m_geometry(geometry)
    {
    }
    void operator()(const zvl::FunctorRange<int>& range) const;

private:
    const KRDataPartScalarResultPtrArray& m_apParts;
    const KRDataFEMGeometry& m_geometry;
};
