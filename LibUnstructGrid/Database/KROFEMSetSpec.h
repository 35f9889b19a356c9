#pragma once

// KRFEMSetSpec: the request for one element or node set, by the set id of
// the directory (-1: none), over the geometries the set refers to. The
// request holds one counted reference on each geometry it lists; a copy
// takes its own.

#include "DataModel/KRODataFEMGeometry.h"

class KRFEMSetSpec
{
public:
    KRFEMSetSpec() = default;
    KRFEMSetSpec(const KRFEMSetSpec& other);
    KRFEMSetSpec& operator=(const KRFEMSetSpec& other);
    virtual ~KRFEMSetSpec();

    void SetSetID(int iSetID) { m_iSetID = iSetID; }
    int GetSetID() const { return m_iSetID; }

    // The list becomes the given geometries, in order (null entries stay).
    void SetFEMGeometries(const KRDataFEMGeometryPtrArray& apGeometries);
    const KRDataFEMGeometryPtrArray& GetFEMGeometries() const { return m_apFEMGeometries; }
    // The first listed geometry with the id; null when none has it.
    KRDataFEMGeometry* GetFEMGeometryByID(int iGeometryID) const;

private:
    int m_iSetID = -1;
    KRDataFEMGeometryPtrArray m_apFEMGeometries;
};
