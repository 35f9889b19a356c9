#pragma once

// Displacements: KRDataPartDisplacements holds the displaced positions of
// all nodes of one part (a node array of the part's count and order, shared
// by counted reference), the scale factor they were computed with, and the
// shortest and longest displacement. KRDataDisplacements is one displacement
// result of a FEM model: one slot per part of the model's geometry.
//
// Rescaling moves the stored positions to a new factor. With a node-mapped
// vector result of one vector per node the positions are rebuilt from the
// undeformed nodes; otherwise the stored offsets are scaled by the ratio of
// the factors. Scaling to 0 would lose the offsets, so the positions at the
// last non-zero factor are kept until the result leaves 0 again.
//
// A loaded part may hold its positions as a recipe until they are first
// asked for: the undeformed nodes and the file's displacement values
// (floats), so that loading many states writes no positions nobody reads.
// Every access (GetNodes, rescaling, min/max, copies) sees exactly the
// positions an immediate computation would have given.

#include "Foundation/KROBaseAPI.h"
#include "Foundation/KROBoundingBox.h"
#include "DataModel/KRODataResultSupport.h"
#include "Foundation/KRORange.h"
#include "Foundation/KROTemplateArray.h"

#include <atomic>
#include <cstddef>
#include <limits>
#include <memory>
#include <mutex>

class KRBox;
class KRDataFEMGeometry;
class KRDataPartVectorResult;
class KRDataVectorResult;
class KRFloatArray;
class KRNodes;
class KRVectorArray;

class KRDataPartDisplacements : public KRRefCountClass
{
public:
    KRDataPartDisplacements();
    ~KRDataPartDisplacements() override;

    KRDataPartDisplacements(const KRDataPartDisplacements&) = delete;
    KRDataPartDisplacements& operator=(const KRDataPartDisplacements&) = delete;

    // The displaced positions, may be null; pending positions are computed
    // here (null, and still pending, when their memory cannot be had).
    // Access that may change them forgets that they are known to be defined.
    KRNodes* GetNodes()
    {
        m_bPositionsKnownDefined = false;
        return Positions();
    }
    const KRNodes* GetNodes() const { return Positions(); }
    // References the new node array (null allowed) and releases the old.
    // bKnownDefined: the writer of the positions found no undefined
    // component among them, so loads need not search them again.
    void SetNodes(KRNodes* pNodes, bool bKnownDefined = false);
    // Positions computed on first use, replacing the stored ones: node k of
    // pBaseNodes (the part's undeformed nodes, referenced) takes value i =
    // its source index, the floats x, y, z at 3i of pafXYZ, when k and i are
    // below the value count: base + value with bRelative, else the value
    // itself; every other node keeps its base position. Searches the
    // positions for undefined components once (without storing them), so
    // PositionsKnownDefined answers as after SetNodes of a writer that
    // searched. False, and nothing changed, when pBaseNodes has no positions
    // or fewer source indices than nodes, or pafXYZ holds no whole triples.
    // dBaseLargest: LargestPositionComponent of pBaseNodes when the caller
    // has it (states displacing the same nodes), and dValuesLargest:
    // LargestValue of pafXYZ's floats when the caller has it (a reader that
    // measured them as it read them); NaN to have either computed.
    [[nodiscard]] bool SetPendingPositions(const KRNodes* pBaseNodes, std::shared_ptr<const KRFloatArray> pafXYZ,
                                           bool bRelative,
                                           double dBaseLargest = std::numeric_limits<double>::quiet_NaN(),
                                           double dValuesLargest = std::numeric_limits<double>::quiet_NaN());
    // The largest component of the positions, NaNs left out; -infinity
    // when there is none.
    static double LargestPositionComponent(const KRNodes& nodes);
    // The largest of uiCount floats, NaNs left out; -infinity for none.
    static double LargestValue(const float* pfValues, size_t uiCount);
    // How many of the part's nodes the source gave a displacement for; the
    // others keep their undeformed positions, which a reader of a file cut
    // short leaves for its callers to tell. -1 when the writer of the
    // positions did not say. SetNodes forgets it; pending positions count
    // it from their recipe.
    int GetNumNodesGiven() const;
    void SetNumNodesGiven(int iNumNodes) { m_iNumNodesGiven = iNumNodes; }
    // Whether the positions are a recipe not computed yet.
    [[nodiscard]] bool HasPendingPositions() const { return m_bPending.load(std::memory_order_acquire); }
    // True only while positions set as known defined are unchanged.
    [[nodiscard]] bool PositionsKnownDefined() const
    {
        return m_bPositionsKnownDefined && (HasPendingPositions() || m_pDisplacedNodes);
    }

    // The factor the stored positions were computed with. Setting it (or new
    // nodes) forgets the positions kept from before a scaling to 0.
    double GetCurrentScaleFactor() const { return m_fCurrentScaleFactor; }
    void SetCurrentScaleFactor(double fFactor);

    // Shortest and longest distance between displaced and undeformed
    // position; the indices are node indices. A range left to be taken
    // (see ComputeMinMax) is taken here, under the pending lock.
    const KRRealMinMax& GetMinMax() const
    {
        if (m_bRangePending.load(std::memory_order_acquire))
            TakePendingRange();
        return m_minMax;
    }
    // Over pending positions of as many nodes the range is taken from the
    // recipe in one pass, with the positions' bounding box, and the
    // positions stay pending: a display that never draws them displaced
    // never computes them. When the undisplaced nodes are the recipe's own
    // base nodes and the positions are known to be defined (so that no
    // assertion can come later than this call) that pass waits until the
    // range, the box or the positions are first asked for, or until the
    // recipe is replaced or dropped: a loaded state whose range nobody
    // reads costs no pass. The results equal those over computed positions
    // at the time of this call.
    void ComputeMinMax(const KRNodes* pUndisplacedNodes);
    // Whether a range is recorded but not taken yet.
    [[nodiscard]] bool HasPendingRange() const { return m_bRangePending.load(std::memory_order_acquire); }
    // Whether there are displaced positions, stored or pending; computes
    // nothing.
    [[nodiscard]] bool HasPositions() const { return HasPendingPositions() || m_pDisplacedNodes; }
    // Whether the positions' bounding box is still to be computed (false
    // without positions); pending positions whose range was taken have it.
    [[nodiscard]] bool IsPositionsBoundingBoxDirty() const;
    // Computes that box (and pending positions first when their box is not
    // known yet).
    void ComputePositionsBoundingBox();

    // Factor, min/max and a private deep copy of the other's positions;
    // false when the copy cannot be allocated.
    [[nodiscard]] bool Copy(const KRDataPartDisplacements& other);

    // Moves the displaced positions of a part to a new factor; pNodes are
    // the part's undeformed positions, pVectors its displacement vectors (or
    // null). The bounding box of the positions is recomputed and their
    // version raised.
    static void ScaleDisplacementPart(KRDataPartDisplacements* pPart, double fFactor, const KRNodes* pNodes,
                                      const KRDataPartVectorResult* pVectors);

private:
    struct PendingPositions;

    // The positions, computed first when pending.
    KRNodes* Positions() const
    {
        if (HasPendingPositions())
            ComputePendingPositions();
        return m_pDisplacedNodes;
    }
    void ComputePendingPositions() const;
    // The range and box of ComputeMinMax over pending positions, taken or
    // left pending; false (nothing done) when none are pending or the node
    // counts differ.
    [[nodiscard]] bool ComputePendingRange(const KRNodes* pUndisplacedNodes);
    // The pass itself, with m_pendingMutex held and positions pending.
    void TakeRangeFromRecipe(const KRNodes* pUndisplacedNodes) const;
    // Takes a range left pending (against the recipe's base nodes).
    void TakePendingRange() const;
    // The same with m_pendingMutex held.
    void TakePendingRangeLocked() const;
    // The minimum and maximum of squared distances become distances.
    void FinishMinMax() const;
    void DropPendingPositions();
    // Keeps the current positions as those of factor fFactor.
    void KeepPositions(double fFactor);
    void ForgetKeptPositions();

    double m_fCurrentScaleFactor;
    // Written by a const access that computes pending positions: guarded by
    // m_pendingMutex while m_bPending is set.
    mutable KRNodes* m_pDisplacedNodes;
    mutable std::shared_ptr<const PendingPositions> m_pPending;
    mutable std::atomic<bool> m_bPending{false};
    mutable std::mutex m_pendingMutex;
    // The box of the pending positions, when their range pass took it; set
    // on the positions when they are computed.
    mutable KRBox m_pendingBox;
    mutable bool m_bPendingBoxKnown = false;
    // Set only while positions are pending: the range (and box) over them
    // against their base nodes is still to be taken. Written under
    // m_pendingMutex, as is m_minMax while it is set.
    mutable std::atomic<bool> m_bRangePending{false};
    mutable KRRealMinMax m_minMax;
    // The positions at the last non-zero factor, kept while the factor is 0.
    KRVectorArray* m_paKeptPositions;
    double m_fKeptScaleFactor;
    bool m_bPositionsKnownDefined = false;
    // Written by a const access that computes pending positions, under
    // m_pendingMutex.
    mutable int m_iNumNodesGiven = -1;
};

class KRDataPartDisplacementsPtrArray : public KROArray<KRDataPartDisplacements*, KRDataPartDisplacements*>
{
};

class KRDataDisplacements : public KRRefCountClass,
                            public KRDataPartSlots<KRDataPartDisplacements, KRDataPartDisplacementsPtrArray>
{
public:
    KRDataDisplacements() = default;
    ~KRDataDisplacements() override = default;

    int GetID() const { return m_iID; }
    void SetID(int iID) { m_iID = iID; }

    // The union of the parts' records from the last ComputeMinMax.
    const KRRealMinMax& GetVectorMinMax() const { return m_totalMinMax; }
    // The slot count must equal the geometry's part count. With
    // bRecomputeParts every part's record is computed first.
    void ComputeMinMax(const KRDataFEMGeometry* pGeometry, bool bRecomputeParts);
    // The box of all displaced positions; false (box untouched) when no part
    // has any.
    [[nodiscard]] bool GetBoundingBox(KRBox* pBox);
    // Rescales every part that has a geometry part in its slot, with the
    // vector result's part in the same slot when vectors are given.
    void ScaleDisplacements(double fFactor, const KRDataFEMGeometry* pGeometry, const KRDataVectorResult* pVectors);

private:
    int m_iID = -1;
    KRRealMinMax m_totalMinMax;
};

class KRDataDisplacementPtrArray : public KROArray<KRDataDisplacements*, KRDataDisplacements*>
{
};
