#pragma once

// Bulk values of a frame's display parts and cut regions: the statistics of
// one result over a part's surface (per element surface) and volume (per
// volume element), or over each connected region of a cutting plane's cut
// (per cut element), and over their nodal values.

#include "Foundation/KROFEMResultTypes.h"
#include "Foundation/KROIdentifiers.h"

#include "zvlArray.h"
#include "zvlRef.h"
#include "zvlString.h"
#include "zvlVector3.h"

#include <cstddef>
#include <vector>

class KRBulkValues;
class KRFeatureExtractionResult;
class KRFrame;
class KRFrameSet;
class KRPart;
class KRString;
namespace zvl { class Logger; }

class KRBulkCalculation
{
public:
    KRBulkCalculation(KRFrameSet* pFrameSet, int iFrameIndex);
    ~KRBulkCalculation();
    KRBulkCalculation(const KRBulkCalculation&) = delete;
    KRBulkCalculation& operator=(const KRBulkCalculation&) = delete;

    // Bulk values of one display part of the frame; false with the reason in
    // the message when the frame, the part, its render data or the result is
    // missing.
    bool getPartValues(KRPartInstanceID partID, KRFEMResultType eType, KRResultID resultID, KRBulkValues* pValues,
                       KRString* psMessage);
    // For the cutting plane with the id: one record per connected region of
    // its cut through each part, in the plane's result order and by region;
    // with bTriangleVertices each record holds its triangles' corners. Other
    // planes that clip drop the triangles behind them; a region clipped
    // away keeps its record with an undefined box.
    bool getCutplaneValues(int iCutPlaneID, KRFEMResultType eType, KRResultID resultID, bool bTriangleVertices,
                           std::vector<KRBulkValues>* pValues, KRString* psMessage);
    void computePartSurfaceData(const KRPart* pPart, KRFEMResultType eType, KRResultID resultID,
                                KRBulkValues* pValues);
    void computePartVolumeData(const KRPart* pPart, KRFEMResultType eType, KRResultID resultID, KRBulkValues* pValues);

    // Makes the result present in the frame's data state, loading it when
    // no model of the state holds it.
    bool makeSureResultIsLoaded(KRFEMResultType eType, KRResultID resultID);
    // Splits the result's triangles into regions connected through shared
    // nodes (a single shared node joins), numbered by their lowest triangle;
    // the region count, and the region of every triangle. A corner beyond
    // the vertices gives 0 regions and an empty list.
    size_t detectRegions(const KRFeatureExtractionResult& result, std::vector<size_t>* pRegions);
    // Area of triangle t of the index list, in single precision.
    static double triangleArea(const zvl::Array<unsigned int>& indices, const zvl::Array<zvl::Vector3<float>>& vertices,
                               size_t t);

private:
    const KRFrame* Frame() const;
    bool Fail(const zvl::String& message, KRString* psMessage) const;
    // The request's checks shared by parts and cuts, failing with their message.
    bool CheckFrameIndex(KRString* psMessage) const;
    bool LoadResult(KRFEMResultType eType, KRResultID resultID, KRString* psMessage);

    zvl::ref<KRFrameSet> m_frameSet;
    int m_iFrameIndex;
    zvl::ref<zvl::Logger> m_logger;
};
