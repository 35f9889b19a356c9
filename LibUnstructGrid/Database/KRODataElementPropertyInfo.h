#pragma once

// KRDataElementPropertyInfo: a named element property with the names of its
// components. The directory holds a list of them for data sources that
// describe element properties; no reader of the kit fills it yet.

#include "Foundation/KROString.h"
#include "Foundation/KROTemplateIDNameArray.h"

class KRDataElementPropertyName
{
public:
    KRDataElementPropertyName() = default;

    int GetID() const { return m_iID; }
    void SetID(int iID) { m_iID = iID; }
    KRString GetName() const { return m_sName; }
    void SetName(const KRString& sName) { m_sName = sName; }
    [[nodiscard]] bool FindID(int iID) const { return m_iID == iID; }

private:
    int m_iID = -1;
    KRString m_sName;
};

class KRDataElementPropertyNameINPArray : public KRTemplateINPArray_NRP<KRDataElementPropertyName*>
{
};

class KRDataElementPropertyInfo
{
public:
    KRDataElementPropertyInfo() = default;
    // The name list owns its records.
    KRDataElementPropertyInfo(const KRDataElementPropertyInfo&) = delete;
    KRDataElementPropertyInfo& operator=(const KRDataElementPropertyInfo&) = delete;

    int GetID() const { return m_iID; }
    void SetID(int iID) { m_iID = iID; }
    KRString GetName() const { return m_sName; }
    void SetName(const KRString& sName) { m_sName = sName; }
    [[nodiscard]] bool FindID(int iID) const { return m_iID == iID; }

private:
    int m_iID = -1;
    KRString m_sName;
    KRDataElementPropertyNameINPArray m_aPropertyNames;
};

class KRDataElementPropertiesINPArray : public KRTemplateINPArray_NRP<KRDataElementPropertyInfo*>
{
};
