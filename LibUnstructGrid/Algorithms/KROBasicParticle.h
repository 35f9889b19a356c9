#pragma once

// KRBasicParticle: the tracing method that moves a particle from face to face:
// one straight segment through each element, from where it entered along
// the velocity interpolated there to the face it leaves by, where it is
// handed to the element across. Its helpers (vertex lists, the exit face,
// the continuation from a face, corner or edge, the hand-over) are shared
// with KRElementStepParticle.

#include "Algorithms/KROParticleTraceMethod.h"

// Room of the fixed vertex buffers: an element or face with more nodes
// cannot be traced.
constexpr int KR_MAX_ELEMENT_NODES = 1000;

class KRBasicParticle : public KRParticleTraceMethod
{
public:
    KRBasicParticle();
    ~KRBasicParticle() override;

    // 1: inverse squared distance weights; otherwise inverse fourth power.
    int GetInterpolationNorm() const { return m_iInterpolationNorm; }
    // On a face, interpolate from the face's corner nodes only.
    [[nodiscard]] bool GetSurfaceVertsOnly() const { return m_bSurfaceVertsOnly; }

    [[nodiscard]] bool UpdateAdditionalPartParams(const KRParticleComputeStatus& status,
                                                  KRParticlePartParams* pPartParams) const override;
    [[nodiscard]] bool ComputePoint(const KRParticlePartParams& partParams, bool bBackward,
                                    const KRParticleComputeStatus& inStatus, KRParticleComputeStatus* pOutStatus,
                                    KRVector* pVelocity) const override;
    // DBL_MAX when the parameters or the location give no vertices; 0
    // without mapped scalars.
    double ComputeMapScalar(const KRParticlePartParams& partParams,
                            const KRParticleComputeStatus& status) const override;
    // Undefined when the parameters or the location give no vertices; zero
    // without mapped vectors.
    KRVector ComputeMapVector(const KRParticlePartParams& partParams,
                              const KRParticleComputeStatus& status) const override;
    // Always undefined: these methods give a trace no orientation.
    KRVector ComputeOrientation(const KRParticlePartParams& partParams,
                                const KRParticleComputeStatus& status) const override;
    KRParticleTraceMethod* Clone() const override;
    void Copy(const KRParticleTraceMethod* pOther) override;
    [[nodiscard]] bool Compare(const KRParticleTraceMethod* pOther) const override;

    // Moves the particle from inStatus along the unit direction to the face
    // its element is left by; *pOutStatus gets position, element, face and
    // status 0, or status 4 (and nothing else changed) when there is no way
    // on.
    virtual void ComputeNewPosition(const KRParticlePartParams& params, const KRVector& direction,
                                    const KRParticleComputeStatus& inStatus, KRParticleComputeStatus* pOutStatus) const;

    // ------------------------------------------------------------------
    // Helpers. Vertex lists go into buffers of KR_MAX_ELEMENT_NODES node
    // indices; a list naming a node outside the part's nodes is empty.

    // The corner nodes of the status's face when it has one and the
    // surface-vertices option is on, else all nodes of its element.
    void GetElementOrSurfaceVerts(const KRParticlePartParams& params, const KRParticleComputeStatus& status,
                                  int* piVerts, int* piNumVerts) const;
    // All nodes of the element. A count above the buffer is given without
    // filling it.
    void GetElementVerts(const KRParticlePartParams& params, int iElementIdx, int* piVerts, int* piNumVerts) const;
    // The corner nodes of a face of the element.
    void GetSurfaceVerts(const KRParticlePartParams& params, int iElementIdx, int iSurfaceIdx, int* piVerts,
                         int* piNumVerts) const;
    // Hands the particle on the status's face to the element across it:
    // status 0 there, 1 when there is none; 4, location unchanged, when the
    // block has no neighbour information.
    void FindNeighbourElement(const KRParticlePartParams& params, KRParticleComputeStatus* pOutStatus) const;
    // The element and face to continue from for a particle on a face of its
    // element (-1 both when there is none).
    void UpdateBouncingParticle(const KRParticlePartParams& params, const KRParticleComputeStatus& inStatus,
                                const KRVector& direction, int* piNewElement, int* piNewSurface) const;
    // The face (other than the one given on entry) through which the ray from
    // *pInOutPos along the direction leaves the element, with the exit point;
    // -1 when there is none.
    void ComputeElementIntersection(const KRParticlePartParams& params, int iElementIdx, const KRVector& direction,
                                    KRVector* pInOutPos, int* piInOutSurfaceIdx) const;

protected:
    // The interpolation of per-node values at a point over a vertex list.
    void Interpolate(const KRParticlePartParams& params, const int* piVerts, int iNumVerts, const KRVector& point,
                     const double* pfScalars, const KRVector* pVectors, double* pfScalar, KRVector* pVector) const;
    // The mapped values at the status's position, over the vertex list the
    // surface-vertices option chooses; false (nothing written) for an invalid
    // part or an empty list.
    [[nodiscard]] bool InterpolateMapValues(const KRParticlePartParams& params, const KRParticleComputeStatus& status,
                                            double* pfScalar, KRVector* pVector) const;
    // The common start of a move: marks *pOutStatus as having no position and
    // gives the element and face the move starts from, bounced off the face
    // the particle is on; false when there is no way on.
    [[nodiscard]] bool StartNewPosition(const KRParticlePartParams& params, const KRVector& direction,
                                        const KRParticleComputeStatus& inStatus, KRParticleComputeStatus* pOutStatus,
                                        int* piElement, int* piSurface) const;

    int m_iInterpolationNorm;
    bool m_bSurfaceVertsOnly;
};
