#pragma once

// KRPartContourLines: the contour lines of a display part: the scalar result
// they follow and the computed segments (two points each, one level value
// per segment), once from per-node and once from per-element-node values.

#include "KROBaseAPI.h"
#include "KROFEMResultTypes.h"
#include "KROIdentifiers.h"
#include "KRORealArray.h"
#include "KROVectorArray.h"

class KRDataPartScalarResult;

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

private:
    KRResultID m_resultID;
    KRVectorArray m_aNodeVertices;
    KRRealArray m_afNodeLevels;
    KRVectorArray m_aElementNodeVertices;
    KRRealArray m_afElementNodeLevels;
    KRDataPartScalarResult* m_pDataScalarPart;
    int m_iCurrentIFSVersion;
};
