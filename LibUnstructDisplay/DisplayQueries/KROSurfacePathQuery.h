#pragma once

// The surface-path query over a frame set. So far: the lookups of the
// feature-extraction results (one per cut part) of a frame's isosurface,
// cutting plane or isovolume, over which the surface path builds its feature
// views.

class KRFeatureExtractionResult;
class KRFrame;

class KRSurfacePathQuery
{
public:
    // Part types 1 (isosurface), 2 (cutting plane) and 4 (isovolume); another
    // type gives -1, a feature index out of range 0.
    int featureExtractionResultCount(const KRFrame* pFrame, unsigned char ubPartType, int iFeatureIndex) const;
    // Null for another part type or an index out of range.
    static KRFeatureExtractionResult* featureExtractionResult(const KRFrame* pFrame, unsigned char ubPartType,
                                                              int iFeatureIndex, int iResultIndex);
};
