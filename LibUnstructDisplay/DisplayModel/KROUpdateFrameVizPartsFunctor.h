#pragma once

// KRUpdateFrameVizPartsFunctor: builds, part after part, the render index
// and vertex data of the visible display parts of one frame: from the
// part's elements (visible surfaces, beam lines, points) or its indexed face
// set, with vertex splitting, flat-shading splits, element and outline
// meshes and expanded beams. It shares the data of an equal part of an
// earlier frame when nothing frame-specific shapes it, and keeps a part's
// own triangle data when the inputs that shaped it are unchanged.

#include "zvlAtomicCounter.h"

class KRFrame;
class KRFrameGenerator;
class KRFrameSet;
class KRPart;

namespace zvl {
template <typename T>
class FunctorRange;
}

// Counters shared by every frame of one update: whole milliseconds spent in
// the expensive stages, and reuse counts.
struct KRUpdateFrameVizPartsFunctorTiming
{
    zvl::AtomicCounter expandedElementsTime{0};
    zvl::AtomicCounter elementMeshTime{0};
    zvl::AtomicCounter outlineMeshTime{0};
    zvl::AtomicCounter elementFaceSplitTime{0};
    zvl::AtomicCounter triangleVertexTime{0};
    zvl::AtomicCounter flatShadingSplitTime{0};
    zvl::AtomicCounter triangleDataReused{0};
    zvl::AtomicCounter elementMeshReused{0};
    zvl::AtomicCounter outlineMeshReused{0};
    zvl::AtomicCounter parts{0};
};

class KRUpdateFrameVizPartsFunctor
{
public:
    KRUpdateFrameVizPartsFunctor(const KRFrameGenerator* pGenerator, const KRFrame* pFrame, int iFrameIndex,
                                 KRUpdateFrameVizPartsFunctorTiming* pTiming);

    // Builds the parts with indices in [range.begin(), range.end()).
    void operator()(const zvl::FunctorRange<int>& range) const;
    // Whether building the part starts from its displaced positions: a
    // visible part built from its elements (not from an equal part's data
    // nor from a face set) with its displacements shown, whose displaced
    // positions (when it has any) are computed then if still pending.
    bool BuildsFromDisplacedElements(KRPart* pPart) const;

    double GetNormalEdgeThreshold() const { return m_dNormalEdgeThreshold; }
    double GetOutlineCreaseAngle() const { return m_dOutlineCreaseAngle; }
    double GetMaximumOutlineCreaseAngle() const { return m_dMaximumOutlineCreaseAngle; }

private:
    // The equal part of an earlier frame whose data the part takes instead
    // of a build of its own; null when it builds its own.
    KRPart* EqualPartTaken(KRPart* pPart) const;
    void BuildPart(KRPart* pPart) const;
    void BuildFromIFS(KRPart* pPart) const;
    void BuildFromElements(KRPart* pPart) const;

    const KRFrameGenerator* m_pGenerator;
    const KRFrame* m_pFrame;
    const KRFrameSet* m_pFrameSet;
    KRUpdateFrameVizPartsFunctorTiming* m_pTiming;
    int m_iFrameIndex;
    double m_dNormalEdgeThreshold;
    double m_dOutlineCreaseAngle;
    // DBL_MAX when the frame set leaves it undefined.
    double m_dMaximumOutlineCreaseAngle;
    // The generator's element visible mask and criterion, read once per
    // frame: they look at every part's settings.
    unsigned char m_ubElementVisibleMask;
    unsigned char m_ubElementVisibleCriterion;
};
