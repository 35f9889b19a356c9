#pragma once

// KRFEMGeometrySpec: the request for the geometry of one state and model,
// which a data interface reads by the geometry id. Ids are the user ids of
// the directory; -1 means none.

class KRFEMGeometrySpec
{
public:
    KRFEMGeometrySpec() = default;
    KRFEMGeometrySpec(const KRFEMGeometrySpec&) = default;
    KRFEMGeometrySpec& operator=(const KRFEMGeometrySpec&) = default;
    virtual ~KRFEMGeometrySpec() = default;

    void SetGeometryID(int iGeometryID) { m_iGeometryID = iGeometryID; }
    int GetGeometryID() const { return m_iGeometryID; }
    void SetStateID(int iStateID) { m_iStateID = iStateID; }
    int GetStateID() const { return m_iStateID; }
    void SetModelID(int iModelID) { m_iModelID = iModelID; }
    int GetModelID() const { return m_iModelID; }

private:
    int m_iGeometryID = -1;
    int m_iStateID = -1;
    int m_iModelID = -1;
};
