#pragma once

// KRPartContourLines: the contour lines of a display part: the scalar result
// they follow and the computed segments (two points each, one level value
// per segment), once from per-node and once from per-element-node values.

#include "Foundation/KROBaseAPI.h"
#include "Foundation/KROFEMResultTypes.h"
#include "Foundation/KROIdentifiers.h"
#include "Foundation/KRORealArray.h"
#include "Foundation/KROVectorArray.h"

class KRColorLegend;
class KRDataFEMElements;
class KRDataPartScalarResult;
class KRPart;
class KRScalarSettings;
class KRFeatureExtractionResult;
namespace zvl {
template <class T> class Array;
template <class T> class Vector3;
}

class KRPartContourLines : public KRRefCountClass
{
public:
    KRPartContourLines();
    ~KRPartContourLines() override;
    KRPartContourLines(const KRPartContourLines&) = delete;
    KRPartContourLines& operator=(const KRPartContourLines&) = delete;

    // Same id, copies of the segments, the same data object (one more
    // reference); the index-data version is not copied.
    KRPartContourLines* Clone() const;

    const KRResultID& GetID() const { return m_resultID; }
    void SetID(const KRResultID& id) { m_resultID = id; }
    KRDataPartScalarResult* GetDataScalarPart() { return m_pDataScalarPart; }
    const KRDataPartScalarResult* GetDataScalarPart() const { return m_pDataScalarPart; }
    void SetDataScalarPart(KRDataPartScalarResult* pData);
    KRFEMResultMappingType GetResultMappingType() const;

    int GetCurrentIFSVersion() const { return m_iCurrentIFSVersion; }
    void SetCurrentIFSVersion(int iVersion) { m_iCurrentIFSVersion = iVersion; }

    int GetNumNodeLines() const { return m_aNodeVertices.GetNumItems() / 2; }
    int GetNumElementNodeLines() const { return m_aElementNodeVertices.GetNumItems() / 2; }
    KRVectorArray& GetNodeVertexArray() { return m_aNodeVertices; }
    const KRVectorArray& GetNodeVertexArray() const { return m_aNodeVertices; }
    KRRealArray& GetNodeLevelArray() { return m_afNodeLevels; }
    const KRRealArray& GetNodeLevelArray() const { return m_afNodeLevels; }
    KRVectorArray& GetElementNodeVertexArray() { return m_aElementNodeVertices; }
    const KRVectorArray& GetElementNodeVertexArray() const { return m_aElementNodeVertices; }
    KRRealArray& GetElementNodeLevelArray() { return m_afElementNodeLevels; }
    const KRRealArray& GetElementNodeLevelArray() const { return m_afElementNodeLevels; }

    // Both segment sets of a display part from its current node positions
    // (KROPartContourLinesCompute.cpp); a set whose values are missing keeps
    // its old segments.
    bool UpdateVertices(const KRScalarSettings& settings, const KRColorLegend* pLegend, const KRPart* pPart,
                        const KRVector* pNodes, const KRDataFEMElements* pElements);
    // Segments over a cutting-plane or isosurface result's triangles.
    static bool ComputeContourLinesFromFeatureExtraction(const KRFeatureExtractionResult* pFeatRes,
                                                         const KRScalarSettings& settings, const KRColorLegend& legend,
                                                         KRVectorArray* paVertices, KRRealArray* pafLevels);

private:
    KRResultID m_resultID;
    KRVectorArray m_aNodeVertices;
    KRRealArray m_afNodeLevels;
    KRVectorArray m_aElementNodeVertices;
    KRRealArray m_afElementNodeLevels;
    KRDataPartScalarResult* m_pDataScalarPart;
    int m_iCurrentIFSVersion;
};

// Marching of the contour levels over triangles; one value per corner (per
// entry of the index list). Over a display part's polygons:
bool KRComputeContourVertices(const KRScalarSettings& settings, const KRColorLegend* pLegend, const KRPart* pPart,
                              const KRVector* pNodes, const KRRealArray& afValues, KRVectorArray* paVertices,
                              KRRealArray* pafLevels);
// Over a triangle list with float vertices:
bool KRComputeContourVertices(const KRScalarSettings& settings, const KRColorLegend& legend,
                              const zvl::Array<unsigned int>& triangleIndices,
                              const zvl::Array<zvl::Vector3<float>>& vertices, const KRRealArray& afValues,
                              KRVectorArray* paVertices, KRRealArray* pafLevels);
