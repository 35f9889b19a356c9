#pragma once

// KRPartItemColors: per-element and per-polygon colour indices of a display
// part coloured by element sets or an element user property instead of a
// result. Indices are those of the item-colour legend (level k is k + 3,
// 0 no colour).

#include "Foundation/KROBaseAPI.h"

class KRColorLegend;
class KRDatabase;
class KRPart;

enum KRItemColorSource : int
{
    KR_ITEM_COLOR_SOURCE_ELEMENT_SETS = 0,
    KR_ITEM_COLOR_SOURCE_USER_PROPERTY = 1,
    KR_ITEM_COLOR_SOURCE_NONE = 2
};

class KRPartItemColors : public KRRefCountClass
{
public:
    KRPartItemColors();
    ~KRPartItemColors() override;
    KRPartItemColors(const KRPartItemColors&) = delete;
    KRPartItemColors& operator=(const KRPartItemColors&) = delete;

    KRItemColorSource GetSource() const { return m_source; }
    void SetSource(KRItemColorSource source) { m_source = source; }
    int GetSourceID() const { return m_iSourceID; }
    void SetSourceID(int iSourceID) { m_iSourceID = iSourceID; }

    int GetNumPolygonColorIndices() const { return m_iNumPolygonColorIndices; }
    const unsigned short* GetPolygonColorIndices() const { return m_pPolygonColorIndices; }
    int GetNumElementColorIndices() const { return m_iNumElementColorIndices; }
    const unsigned short* GetElementColorIndices() const { return m_pElementColorIndices; }
    // Frees the polygon indices; their count stays as it was.
    void DeleteNodeColorIndices();

    // Colour indices of the part's elements and polygons from the legend
    // (KROPartItemColorsCompute.cpp); face-set parts (no element block) go
    // through the IFS form, keyed by their polygons' source indices.
    void ComputeItemColorIndices(const KRPart* pPart, const KRColorLegend* pLegend, const KRDatabase* pDatabase);
    void ComputeItemColorIndicesIFS(const KRPart* pPart, const KRColorLegend* pLegend, const KRDatabase* pDatabase);

private:
    KRItemColorSource m_source;
    int m_iSourceID;
    int m_iNumPolygonColorIndices;
    unsigned short* m_pPolygonColorIndices;
    int m_iNumElementColorIndices;
    unsigned short* m_pElementColorIndices;
};
