#pragma once

// KRDataFEMModelInfo: one model of a data source. The database loads a model
// of a state from the data interface only when its record says the interface
// holds it.

#include "Foundation/KROString.h"
#include "Foundation/KROTemplateIDNameArray.h"

class KRDataFEMModelInfo
{
public:
    KRDataFEMModelInfo() = default;

    int GetID() const { return m_iID; }
    void SetID(int iID) { m_iID = iID; }
    KRString GetName() const { return m_sName; }
    void SetName(const KRString& sName) { m_sName = sName; }
    [[nodiscard]] bool GetReadFromInterface() const { return m_bReadFromInterface; }
    void SetReadFromInterface(bool bRead) { m_bReadFromInterface = bRead; }
    [[nodiscard]] bool FindID(int iID) const { return m_iID == iID; }

private:
    int m_iID = -1;
    KRString m_sName;
    bool m_bReadFromInterface = false;
};

class KRDataFEMModelInfoINPArray : public KRTemplateINPArray_NRP<KRDataFEMModelInfo*>
{
};
