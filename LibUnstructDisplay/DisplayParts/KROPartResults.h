#pragma once

// The result holders of a display part: small per-frame wrappers that name a
// result and hold a counted reference on the simulation model's per-part
// data, which owns the values. Parts of different frames share them.
// Interpolation makes a new data object between two others (or between zero
// and one) for the frames between states.

#include "Foundation/KROBaseAPI.h"
#include "Foundation/KROFEMResultTypes.h"
#include "Foundation/KROIdentifiers.h"

class KRDataPartDisplacements;
class KRDataPartElementResult;
class KRDataPartScalarResult;
class KRDataPartVectorResult;
class KRNodes;
class KRRealRange;
class KRVectorArray;

class KRPartScalarResult : public KRRefCountClass
{
public:
    KRPartScalarResult();
    ~KRPartScalarResult() override;
    KRPartScalarResult(const KRPartScalarResult&) = delete;
    KRPartScalarResult& operator=(const KRPartScalarResult&) = delete;

    const KRResultID& GetID() const { return m_resultID; }
    void SetID(const KRResultID& id) { m_resultID = id; }
    KRDataPartScalarResult* GetDataScalarPart() { return m_pDataScalarPart; }
    const KRDataPartScalarResult* GetDataScalarPart() const { return m_pDataScalarPart; }
    void SetDataScalarPart(KRDataPartScalarResult* pData);
    // 99 without data.
    KRFEMResultMappingType GetResultMappingType() const;

    // res0 + (res1 - res0)·t; the result takes res0's id and mapping, and
    // holds no data when an input has none or their value counts differ.
    void CreateInterpolatedResult(const KRPartScalarResult& res0, const KRPartScalarResult& res1, double fT);
    // t·res, undefined values kept.
    void CreateInterpolatedResultFromZero(const KRPartScalarResult& res, double fT);

private:
    KRResultID m_resultID;
    KRDataPartScalarResult* m_pDataScalarPart;
};

class KRPartVectorResult : public KRRefCountClass
{
public:
    KRPartVectorResult();
    ~KRPartVectorResult() override;
    KRPartVectorResult(const KRPartVectorResult&) = delete;
    KRPartVectorResult& operator=(const KRPartVectorResult&) = delete;

    const KRResultID& GetID() const { return m_resultID; }
    void SetID(const KRResultID& id) { m_resultID = id; }
    KRDataPartVectorResult* GetDataVectorPart() { return m_pDataVectorPart; }
    const KRDataPartVectorResult* GetDataVectorPart() const { return m_pDataVectorPart; }
    void SetDataVectorPart(KRDataPartVectorResult* pData);
    KRFEMResultMappingType GetResultMappingType() const;

    const KRVectorArray* GetVectorArray() const;
    // The own vectors for the own mapping, the node averages (may be null)
    // for mapping 1, else null.
    const KRVectorArray* GetVectorArray(KRFEMResultMappingType mapping) const;
    const KRVectorArray* GetNodeAverageVectorArray() const;

    // As the scalar form; the result takes res0's mapping.
    void CreateInterpolatedResult(const KRPartVectorResult& res0, const KRPartVectorResult& res1, double fT);

private:
    KRResultID m_resultID;
    KRDataPartVectorResult* m_pDataVectorPart;
};

class KRPartElementResult : public KRRefCountClass
{
public:
    KRPartElementResult();
    ~KRPartElementResult() override;
    KRPartElementResult(const KRPartElementResult&) = delete;
    KRPartElementResult& operator=(const KRPartElementResult&) = delete;

    const KRResultID& GetID() const { return m_resultID; }
    void SetID(const KRResultID& id) { m_resultID = id; }
    double GetScaleFactor() const { return m_dScaleFactor; }
    void SetScaleFactor(double dFactor) { m_dScaleFactor = dFactor; }
    KRDataPartElementResult* GetDataElementResultPart() { return m_pDataElementResultPart; }
    const KRDataPartElementResult* GetDataElementResultPart() const { return m_pDataElementResultPart; }
    void SetDataElementResultPart(KRDataPartElementResult* pData);

    // Widen the range by the scalar values (vector lengths); false without data.
    bool GetMinMax1D(KRRealRange* pRange) const;
    bool GetMinMax3D(KRRealRange* pRange) const;

private:
    KRResultID m_resultID;
    double m_dScaleFactor;
    KRDataPartElementResult* m_pDataElementResultPart;
};

class KRPartDisplacements : public KRRefCountClass
{
public:
    KRPartDisplacements();
    ~KRPartDisplacements() override;
    KRPartDisplacements(const KRPartDisplacements&) = delete;
    KRPartDisplacements& operator=(const KRPartDisplacements&) = delete;

    int GetID() const { return m_iID; }
    void SetID(int iID) { m_iID = iID; }
    KRDataPartDisplacements* GetDataPart() { return m_pDataPart; }
    const KRDataPartDisplacements* GetDataPart() const { return m_pDataPart; }
    void SetDataPart(KRDataPartDisplacements* pData);
    // The displaced positions; null without data or nodes.
    KRNodes* GetNodes();
    const KRNodes* GetNodes() const;

    // Positions d0 + (d1 - d0)·t with d0's id and scale factor; no data when
    // an input has no displaced nodes or the node counts differ.
    void CreateInterpolatedDisplacements(const KRPartDisplacements& d0, const KRPartDisplacements& d1, double fT);
    void CreateInterpolatedDisplacements(const KRNodes& nodes0, const KRNodes& nodes1, double fT, double fScaleFactor);

private:
    int m_iID;
    KRDataPartDisplacements* m_pDataPart;
};
