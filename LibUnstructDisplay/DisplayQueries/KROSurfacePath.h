#pragma once

// A polyline over the surfaces of one display frame through an ordered list
// of picked way points. Each stretch between two way points is walked by two
// traversers toward each other (one from each end, re-aimed at the other's
// current point before every step); the half paths are joined in way-point
// order and can be resampled at a regular spacing for a length plot.

#include "Foundation/KROIdentifiers.h"
#include "DisplayQueries/KROSampledPath.h"
#include "DataModel/KROSelection.h"
#include "Foundation/KROVectorArray.h"

#include "zvlRef.h"

#include <vector>

class KRDataInterface;
class KRDataValueCollection;
class KRFEMGeometryItemArray;
class KRFEMQuerySpec;
class KRFrameSet;
class KRIFSTraverser;
class KRRealArray;
class KRSP_IFS;
namespace zvl { class Logger; }

class KRSurfacePath
{
public:
    typedef std::vector<KRSelectItem> KRSelectItemArray;

    static constexpr int kMaxSamples = 2049;

    KRSurfacePath();
    ~KRSurfacePath();
    KRSurfacePath(const KRSurfacePath&) = delete;
    KRSurfacePath& operator=(const KRSurfacePath&) = delete;

    void Ground();
    void DeleteTraversers();
    bool SetupFromSelection(const KRFrameSet* pFrameSet, const KRItemType eItemType,
                            const KRSelectItemArray& aWayPoints, bool bCompute);
    bool ComputePath();
    // A new view (owned by the caller) of the surface a way point lies on, or
    // null when its frame, part or feature result cannot be found.
    static KRSP_IFS* GetIFSFromSelectionItem(const KRSelectItem& selectionItem, const KRFrameSet* pFrameSet);
    // Takes a traverser (and its view) that holds at least one point; one
    // without points is deleted and the reference set to null.
    void AddTraverser(KRIFSTraverser*& pTraverser);

    bool SetSampling(bool bSampling);
    bool SetNumSamples(int iNumSamples);
    bool SetUseIntersectionPoints(bool bUse);
    bool GetSampling() const { return m_bRegularSampling; }
    int GetNumSamples() const { return m_iNumSamples; }
    double GetSamplingDistance() const { return m_dSamplingDistance; }
    const KRVectorArray& GetPathPoints() const { return m_avPathPoints; }
    const KRVectorArray& GetSamplePoints() const { return m_sampledPath.avPoints; }
    const KRSampledPath& GetSampledPath() const { return m_sampledPath; }
    int GetNumTraversers() const { return static_cast<int>(m_apTraversers.size()); }
    const KRIFSTraverser* GetTraverser(int i) const { return m_apTraversers[static_cast<size_t>(i)]; }

    void RefreshSampledPath();

    // Values of one scalar result in one state along the path
    // (KROSurfacePathInterpolate.cpp): x the path length, y the value
    // (KR_UNDEFINED_REAL where there is none). On parts the values come from
    // the items under each point, weighted; on feature surfaces from the
    // feature's own scalar. The path version appends to x and y, the
    // sampled one (sampling on) replaces them.
    bool InterpolateScalars(const KRResultID& id, int iStateID, KRRealArray& afX, KRRealArray& afY);
    bool InterpolateScalarsOnPath(const KRResultID& id, int iStateID, KRRealArray& afX, KRRealArray& afY);
    bool InterpolateScalarsOnSampledPath(const KRResultID& id, int iStateID, KRRealArray& afX, KRRealArray& afY);
    // Queries each distinct item once (same item, sub-index and part) and
    // gives one value per given item, in their order. Through the data
    // interface when there is one, else from the loaded database.
    static bool QueryScalarsHelper(const KRDataInterface* pInterface, const KRFrameSet* pFrameSet,
                                   const KRFEMGeometryItemArray& aGeoItems, KRFEMQuerySpec& querySpec,
                                   KRRealArray& afResults);
    // A scalar query answered from the frame set's loaded states.
    static bool DataSourceQuery(const KRFrameSet* pFrameSet, const KRFEMQuerySpec& querySpec,
                                KRDataValueCollection* pCollection);

private:
    struct SegmentEnd
    {
        int iNode = -1;
        int iPolygon = -1;
        KRVector point;
    };
    bool ComputeSegmentEnds(const KRSelectItem& start, const KRSelectItem& target, const KRSP_IFS* pStartIFS,
                            const KRSP_IFS* pTargetIFS, SegmentEnd* pStart, SegmentEnd* pTarget) const;
    bool WalkSegment(KRSP_IFS* pStartIFS, KRSP_IFS* pTargetIFS, const SegmentEnd& start, const SegmentEnd& target);
    void JoinTraversers();
    void ComputeSamplingPoints();
    void AddSample(const KRVector& point, int iTraverser, int iSegment, double dFactor);
    void LogError(const char* pszText) const;
    static void DeleteTraverser(KRIFSTraverser* pTraverser);

    zvl::ref<zvl::Logger> m_logger;
    bool m_bUseIntersectionPoints = false;
    bool m_bRegularSampling = false;
    int m_iNumSamples = 100;
    double m_dSamplingDistance = -1.0;
    KRItemType m_eItemType = KR_ITEM_NONE;
    KRSelectItemArray m_aWayPoints;
    KRVectorArray m_avPathPoints;
    const KRFrameSet* m_pFrameSet = nullptr;
    KRSampledPath m_sampledPath;
    std::vector<KRIFSTraverser*> m_apTraversers;
};
