#pragma once

// KRDataTransformationInfo: one transformation result of a data source. Its
// model list is read like a result's: empty means every model.

#include "Foundation/KROIntArray.h"
#include "Foundation/KROString.h"
#include "Foundation/KROTemplateIDNameArray.h"

class KRDataTransformationInfo
{
public:
    KRDataTransformationInfo() = default;

    int GetID() const { return m_iID; }
    void SetID(int iID) { m_iID = iID; }
    KRString GetName() const { return m_sName; }
    void SetName(const KRString& sName) { m_sName = sName; }
    // The list itself; filled in place.
    KRIntArray& GetModelIDs() { return m_aiModelIDs; }
    const KRIntArray& GetModelIDs() const { return m_aiModelIDs; }
    [[nodiscard]] bool GetLoadDefault() const { return m_bLoadDefault; }
    void SetLoadDefault(bool bLoadDefault) { m_bLoadDefault = bLoadDefault; }
    [[nodiscard]] bool FindID(int iID) const { return m_iID == iID; }

private:
    int m_iID = -1;
    KRString m_sName;
    KRIntArray m_aiModelIDs;
    bool m_bLoadDefault = false;
};

class KRDataTransformationInfoINPArray : public KRTemplateINPArray_NRP<KRDataTransformationInfo*>
{
};
