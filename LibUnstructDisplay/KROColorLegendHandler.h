#pragma once

// KRColorLegendHandler: the list through which a frame set owns its colour
// legends, one per legend type and result identifier. Each non-empty entry
// holds one reference to its legend, and a legend's index field equals its
// entry's position.

#include "KROColorLegend.h"
#include "Foundation/KROTemplateArray.h"

class KRColorLegendPtrArray : public KROArray<KRColorLegend*, KRColorLegend*>
{
};
// Legends in the order a caller wants them drawn; the handler keeps them.
class KRColorLegendConstPtrArray : public KROArray<const KRColorLegend*, const KRColorLegend*>
{
};

class KRColorLegendHandler
{
public:
    KRColorLegendHandler();
    ~KRColorLegendHandler();
    KRColorLegendHandler(const KRColorLegendHandler&) = delete;
    KRColorLegendHandler& operator=(const KRColorLegendHandler&) = delete;

    int GetNumLegends() const { return m_apLegends.GetSize(); }
    KRColorLegend* GetLegend(int iIndex);
    const KRColorLegend* GetLegend(int iIndex) const;

    // The new entry's index, -1 when the list cannot grow.
    int AddLegend(KRColorLegend* pLegend);
    void SetLegend(int iIndex, KRColorLegend* pLegend);
    bool SetNumLegends(int iNumLegends);
    void DeleteLegend(int iIndex);
    void DeleteAllLegends();

    KRColorLegend* Find(KRLegendType type, const KRResultID& typeID);
    const KRColorLegend* Find(KRLegendType type, const KRResultID& typeID) const;

    // Generates every held legend that is dirty and not freed; true when at
    // least one was generated.
    bool GenerateAllDirtyLegends();

private:
    KRColorLegendPtrArray m_apLegends;
};
