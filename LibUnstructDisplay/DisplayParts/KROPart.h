#pragma once

// KRPart: the display part, one model part of one state as shown in one
// frame. It computes nothing itself: it holds counted references to the
// model-side data (data part, nodes) and to the frame's result holders,
// framework references to render index and vertex data, and the render
// parts built from them. A clone shares every holder, the render data and
// the render parts with its source and gets its own identity, box and
// matrix; replacing a holder later changes only the part it is called on.

#include "KROBoundingBox.h"
#include "KROIdentifiers.h"
#include "KROTemplateArray.h"
#include "KROUbyteArray.h"
#include "KROVizDataIFS.h"
#include "KROVizDataVertices.h"
#include "KROVizPartBundle.h"
#include "zvlRef.h"

class KRCutPlaneParameters;
class KRCutSurfaceParameters;
class KRDataFEMModel;
class KRDataFEMPart;
class KRFeatureExtractionResult;
class KRIsoSurfaceParameters;
class KRIsoVolumeParameters;
class KRParticleComputeStatus;
class KRParticlePartParams;
class KRParticleTraceMethod;
class KRRealArray;
class KRVector;
class KRVectorArray;
class KRFrame;
class KRFrameSet;
class KRFrameSetPartAttributes;
class KRIFS;
class KRMatrix4;
class KRNodes;
class KRPartContourLines;
class KRPartDisplacements;
class KRPartElementResult;
class KRPartItemColors;
class KRPartScalarResult;
class KRPartVectorResult;

namespace zvl {
class DrawableGeo;
}

class KRPartVectorResultPtrArray : public KROArray<KRPartVectorResult*, KRPartVectorResult*>
{
};
class KRPartElementResultPtrArray : public KROArray<KRPartElementResult*, KRPartElementResult*>
{
};

class KRPart
{
public:
    KRPart();
    virtual ~KRPart();
    KRPart(const KRPart&) = delete;
    KRPart& operator=(const KRPart&) = delete;

    KRPart* Clone() const;

    // Identity.
    KRPartInstanceID GetID() const;
    void SetID(const KRPartInstanceID& id);
    KRFrameSetPartIdent GetFrameSetPartIdent() const;
    int GetPartIndex() const { return m_iPartIndex; }
    void SetPartIndex(int iIndex) { m_iPartIndex = iIndex; }
    void SetParentFrame(KRFrame* pFrame) { m_pParentFrame = pFrame; }
    KRFrame* GetParentFrame() const;
    KRFrameSet* GetParentFrameSet() const;
    KRDataFEMModel* GetFEMModel() const;
    void SetDataPart(KRDataFEMPart* pDataPart);
    KRDataFEMPart* GetDataPart() { return m_pDataPart; }
    const KRDataFEMPart* GetDataPart() const { return m_pDataPart; }
    int GetDataPartID() const;
    int GetDataGeometryID() const;
    KRFrameSetPartAttributes* GetPartAttributes();
    const KRFrameSetPartAttributes* GetPartAttributes() const;

    // Held data.
    const KRMatrix4* GetPartTransformationMatrix() const { return m_pTransformationMatrix; }
    void SetPartTransformationMatrix(const KRMatrix4* pMatrix);
    void SetNodes(KRNodes* pNodes);
    KRNodes* GetNodes() { return m_pNodes; }
    const KRNodes* GetNodes() const { return m_pNodes; }
    void SetDisplacements(KRPartDisplacements* pDisplacements);
    KRPartDisplacements* GetDisplacements() { return m_pDisplacements; }
    const KRPartDisplacements* GetDisplacements() const { return m_pDisplacements; }
    // The displaced nodes when the part's attributes show displacements and
    // the part has a displacement holder, else the undeformed nodes.
    const KRNodes* GetCurrentNodes(bool* pbDisplaced = nullptr) const;
    KRNodes* GetDisplacedNodes();
    const KRNodes* GetDisplacedNodes() const;
    void SetScalarResult(KRPartScalarResult* pResult);
    KRPartScalarResult* GetScalarResult() { return m_pScalarResult; }
    const KRPartScalarResult* GetScalarResult() const { return m_pScalarResult; }
    void SetContourLines(KRPartContourLines* pContourLines);
    KRPartContourLines* GetContourLines() { return m_pContourLines; }
    const KRPartContourLines* GetContourLines() const { return m_pContourLines; }
    void SetItemColors(KRPartItemColors* pItemColors);
    KRPartItemColors* GetItemColors() { return m_pItemColors; }
    const KRPartItemColors* GetItemColors() const { return m_pItemColors; }
    void SetElementSurfaceVisibilityMasks(const KRUbyteArray& aMasks);
    const KRUbyteArray& GetElementSurfaceVisibilityMasks() const { return m_elementSurfaceVisibilityMasks; }

    // Vector-result holders; slots may be empty.
    bool SetNumVectorResults(int iNumResults);
    int GetNumVectorResults() const { return m_apVectors.GetSize(); }
    void SetVectorResult(int iIndex, KRPartVectorResult* pResult);
    int AddVectorResult(KRPartVectorResult* pResult);
    KRPartVectorResult* GetVectorResult(int iIndex);
    const KRPartVectorResult* GetVectorResult(int iIndex) const;
    int GetVectorIndex(const KRResultID& id) const;
    KRPartVectorResult* GetVectorResultByID(const KRResultID& id);
    const KRPartVectorResult* GetVectorResultByID(const KRResultID& id) const;
    int DeleteVectorResult(int iIndex);

    // Element-result holders, the same way.
    bool SetNumElementResults(int iNumResults);
    int GetNumElementResults() const { return m_apElementResults.GetSize(); }
    void SetElementResult(int iIndex, KRPartElementResult* pResult);
    int AddElementResult(KRPartElementResult* pResult);
    KRPartElementResult* GetElementResult(int iIndex);
    const KRPartElementResult* GetElementResult(int iIndex) const;
    int GetElementResultIndex(const KRResultID& id) const;
    KRPartElementResult* GetElementResultByID(const KRResultID& id);
    const KRPartElementResult* GetElementResultByID(const KRResultID& id) const;
    int DeleteElementResult(int iIndex);

    // Render data (shared) and render parts.
    KRVizDataIFS* GetVizDataIFS() { return m_pVizDataIFS.p(); }
    const KRVizDataIFS* GetVizDataIFS() const { return m_pVizDataIFS.p(); }
    void SetVizDataIFS(KRVizDataIFS* pIFS) { m_pVizDataIFS = pIFS; }
    KRVizDataVertices* GetVizDataVertices() { return m_pVizDataVertices.p(); }
    const KRVizDataVertices* GetVizDataVertices() const { return m_pVizDataVertices.p(); }
    void SetVizDataVertices(KRVizDataVertices* pVertices) { m_pVizDataVertices = pVertices; }
    KRVizPartBundle& GetVizPartBundle() { return m_vizPartBundle; }
    const KRVizPartBundle& GetVizPartBundle() const { return m_vizPartBundle; }
    KRVizPartBundle& GetUndeformedVizPartBundle() { return m_undeformedVizPartBundle; }
    const KRVizPartBundle& GetUndeformedVizPartBundle() const { return m_undeformedVizPartBundle; }

    // Index data of a part made from an indexed face set; triangleKeys gets
    // the source index (or polygon index) of every triangle.
    void SetFromIFS(const KRIFS& ifs, zvl::Array<unsigned int>* triangleKeys);
    // Vertex data from the displaced nodes; copyFrom is the equal part whose
    // index data this part shares (needed for expanded elements).
    void SetVizDataVerticesFromDisplacements(const KRPart* copyFrom);
    void SetVizDataVerticesFromModeShapeDisplacements(float fFactor);
    bool HasExpandedElements() const;

    // Drops what only building render parts needs; holders, box and render
    // parts stay.
    void FreeAllMemoryNotNeededForVisualization();

    // Features of this part (KROPartFeatureExtraction.cpp). The data part
    // does the geometry on the nodes the part shows (interpolated in a
    // mode-shape frame), with the frame's state results; the feature's plane
    // moves into the part's space and each new result (owned by the caller,
    // null when nothing resulted) carries the part's index, id and matrix.
    KRFeatureExtractionResult* ComputeCutPlane(const KRCutPlaneParameters& params) const;
    KRFeatureExtractionResult* ComputeUndeformedCutPlane(const KRCutPlaneParameters& params) const;
    // Samples the mapped results onto the cut surface's nodes, into the
    // scalar and vector results pFeatureExtRes holds.
    bool ComputeCutSurface(const KRCutSurfaceParameters& params, KRFeatureExtractionResult* pFeatureExtRes) const;
    KRFeatureExtractionResult* ComputeIsoSurface(const KRIsoSurfaceParameters& params) const;
    KRFeatureExtractionResult* ComputeIsoVolume(const KRIsoVolumeParameters& params) const;

    // Particle tracing through this part (KROPartParticleTrace.cpp). The
    // per-part view the methods read: false when a piece is missing.
    bool PopulateParticlePartParams(const KRParticleComputeStatus& status, KRParticlePartParams* pParams) const;
    // Traces from startStatus until the particle stops, leaves the part, passes
    // fMaxTime (undefined: no limit) or iMaxNumPoints are made; appends the
    // points (the start first, world space) and returns their number, -1 when
    // a step fails (then nothing is appended to paPositions). The optional
    // arrays get each point's time, mapped scalar and orientation.
    int ComputeParticleTrace(KRParticleTraceMethod* pMethod, int iMaxNumPoints, double fMaxTime, bool bBackward,
                             const KRParticleComputeStatus& startStatus, KRParticleComputeStatus* pOutStatus,
                             KRVectorArray* paPositions, KRRealArray* pafTimes, KRRealArray* pafMapScalars,
                             KRVectorArray* paOrientations, int* piLastElementIndex, KRVector* pLastVelocity) const;

    // Whether the drawable looks like a closed surface: the mean of its
    // normals (outward on a closed surface, so they nearly cancel) is
    // shorter than 0.4. Never without normals.
    static bool IsClosedDrawableGeo(const zvl::DrawableGeo* pGeo);

protected:
    void CopyMembers(const KRPart& other);

    int m_iPartIndex;
    KRPartInstanceID m_partID;
    KRBox m_boundingBox;
    KRMatrix4* m_pTransformationMatrix;
    KRNodes* m_pNodes;
    KRPartDisplacements* m_pDisplacements;
    KRPartScalarResult* m_pScalarResult;
    KRPartVectorResultPtrArray m_apVectors;
    KRPartElementResultPtrArray m_apElementResults;
    KRPartContourLines* m_pContourLines;
    KRPartItemColors* m_pItemColors;
    KRDataFEMPart* m_pDataPart;
    KRFrame* m_pParentFrame;
    zvl::ref<KRVizDataIFS> m_pVizDataIFS;
    zvl::ref<KRVizDataVertices> m_pVizDataVertices;
    KRVizPartBundle m_vizPartBundle;
    KRVizPartBundle m_undeformedVizPartBundle;
    KRUbyteArray m_elementSurfaceVisibilityMasks;
};
