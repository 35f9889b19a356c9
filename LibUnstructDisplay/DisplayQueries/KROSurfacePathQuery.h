#pragma once

// The surface-path query of one frame: picked items on display parts or on
// cutting planes become the way points of a surface path; the query gives
// the path's points and a scalar result's values along it with the path
// length at each value, for a length plot. Paths over parts are walked over
// the part surfaces; paths over a cutting plane are straight lines between
// the picked points, sampled on the plane's cut. The class also finds the
// feature-extraction results (one per cut part) of a frame's isosurface,
// cutting plane or isovolume, over which the surface path builds its
// feature views.

#include "Foundation/KROVector.h"

#include "zvlRef.h"

#include <vector>

class KRDisplayCutPlane;
class KRFeatureExtractionResult;
class KRFrame;
class KRFrameSet;
class KRSelectItem;
class KRSurfacePath;

// One picked point.
struct KRSurfacePathItem
{
    int entityType = 0;   // 0 display part, 1 isosurface, 2 cutting plane, 4 isovolume
    KRVector intersectionPoint = KRVector(0, 0, 0);
    int elementIndex = -1; // display part element, or the cut part's element under the feature
    int nodeIndex = -1;    // display parts
    int itemIndex = -1;    // the part's index in the frame, or the feature's
};

// Way points at nodes (0), at elements (1) or at the picked points (2).
typedef int KRSurfacePathPointType;

class KRSurfacePathQuery
{
public:
    KRSurfacePathQuery(KRFrameSet* pFrameSet, int iFrameIndex, KRSurfacePathPointType ePointType,
                       const std::vector<KRSurfacePathItem>& items);
    ~KRSurfacePathQuery();
    KRSurfacePathQuery(const KRSurfacePathQuery&) = delete;
    KRSurfacePathQuery& operator=(const KRSurfacePathQuery&) = delete;

    // 0 switches regular sampling off; any other count switches it on with
    // that many samples.
    bool enableSampling(int iNumSamples);
    // Appends the path points (the samples while sampling is on).
    bool generatePath(std::vector<KRVector>* pPoints);
    // Path lengths and values of the scalar result along the path.
    bool getScalarResultValues(int iResultID, std::vector<double>* pLength, std::vector<double>* pValues);

    // Part types 1 (isosurface), 2 (cutting plane) and 4 (isovolume); another
    // type gives -1, a feature index out of range 0.
    int featureExtractionResultCount(const KRFrame* pFrame, unsigned char ubPartType, int iFeatureIndex) const;
    // Null for another part type or an index out of range.
    static KRFeatureExtractionResult* featureExtractionResult(const KRFrame* pFrame, unsigned char ubPartType,
                                                              int iFeatureIndex, int iResultIndex);

    // A selection item for a point picked on a feature: the feature result
    // (part index), the triangle (element index) and, on a triangle corner,
    // its shared vertex (node index) with the triangle (polygon index).
    void populateSelectItemFromExtractedFeatureHitItem(int iFrameIndex, KRSurfacePathItem hitItem,
                                                       KRSelectItem* pSelectItem);
    // The cut's scalar value at the point; DBL_MAX off the cut.
    double sampleCutplaneResult(const KRDisplayCutPlane* pPlane, const KRVector& point);

    const KRSurfacePath* GetSurfacePath() const { return m_surfacePath; }

private:
    const KRFrame* Frame() const;
    // Samples per segment of a cutting-plane path.
    int CutPlaneSamplesPerSegment() const;

    zvl::ref<KRFrameSet> m_frameSet;
    int m_iFrameIndex;
    std::vector<KRSurfacePathItem> m_items;
    KRSurfacePath* m_surfacePath;
};
