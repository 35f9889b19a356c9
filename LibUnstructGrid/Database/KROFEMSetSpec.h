#pragma once

// KRFEMSetSpec: the request for one element or node set, by the set id of
// the directory (-1: none).

class KRFEMSetSpec
{
public:
    KRFEMSetSpec() = default;
    KRFEMSetSpec(const KRFEMSetSpec&) = default;
    KRFEMSetSpec& operator=(const KRFEMSetSpec&) = default;
    virtual ~KRFEMSetSpec() = default;

    void SetSetID(int iSetID) { m_iSetID = iSetID; }
    int GetSetID() const { return m_iSetID; }

private:
    int m_iSetID = -1;
};
