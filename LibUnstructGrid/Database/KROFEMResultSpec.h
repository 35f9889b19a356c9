#pragma once

// KRFEMResultSpec: the request for one result (scalar, vector, displacement,
// visibility, tensor, element result or transformation) of one state and
// model. Ids are the user ids of the directory; -1 means none (a section id
// of -1: the result has no sections). The model id and the mapping are
// carried for the data interfaces; the database does not read them back.
// The request holds one counted reference on its geometry, the geometry
// whose parts the interface delivers the result for; a copy takes its own.

#include "Foundation/KROFEMResultTypes.h"
#include "zvlRef.h"

class KRDataFEMGeometry;

class KRFEMResultSpec
{
public:
    KRFEMResultSpec();
    KRFEMResultSpec(const KRFEMResultSpec& other);
    KRFEMResultSpec& operator=(const KRFEMResultSpec& other);
    virtual ~KRFEMResultSpec();

    void SetStateID(int iStateID) { m_iStateID = iStateID; }
    int GetStateID() const { return m_iStateID; }
    void SetModelID(int iModelID) { m_iModelID = iModelID; }
    int GetModelID() const { return m_iModelID; }
    void SetResultID(int iResultID) { m_iResultID = iResultID; }
    int GetResultID() const { return m_iResultID; }
    void SetResultSectionID(int iSectionID) { m_iResultSectionID = iSectionID; }
    int GetResultSectionID() const { return m_iResultSectionID; }
    void SetMappingType(KRFEMResultMappingType eMapping) { m_eMappingType = eMapping; }
    KRFEMResultMappingType GetMappingType() const { return m_eMappingType; }
    // References the new geometry (null allowed) and releases the old one.
    void SetFEMGeometry(KRDataFEMGeometry* pGeometry);
    KRDataFEMGeometry* GetFEMGeometry() const { return m_geometry.p(); }

private:
    int m_iStateID = -1;
    int m_iModelID = -1;
    int m_iResultID = -1;
    int m_iResultSectionID = -1;
    KRFEMResultMappingType m_eMappingType = KRFEM_RESMAPPING_NODES;
    zvl::ref<KRDataFEMGeometry> m_geometry;
};
