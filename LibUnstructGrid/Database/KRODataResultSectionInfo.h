#pragma once

// KRDataResultSectionInfo: one result section (a layer or integration point
// through which a result has values), with the category the grid API groups
// sections by; KRDataResultSectionGroupInfo: a named group of section ids.

#include "Foundation/KROIntArray.h"
#include "Foundation/KROString.h"
#include "Foundation/KROTemplateIDNameArray.h"

class KRDataResultSectionInfo
{
public:
    KRDataResultSectionInfo() = default;

    int GetID() const { return m_iID; }
    void SetID(int iID) { m_iID = iID; }
    KRString GetName() const { return m_sName; }
    void SetName(const KRString& sName) { m_sName = sName; }
    // -1 and a null name: no category. No reader assigns one yet; sources
    // that fill the metadata themselves may.
    int GetCategoryID() const { return m_iCategoryID; }
    void SetCategoryID(int iCategoryID) { m_iCategoryID = iCategoryID; }
    KRString GetCategoryName() const { return m_sCategoryName; }
    void SetCategoryName(const KRString& sName) { m_sCategoryName = sName; }
    [[nodiscard]] bool FindID(int iID) const { return m_iID == iID; }

private:
    int m_iID = -1;
    int m_iCategoryID = -1;
    KRString m_sName;
    KRString m_sCategoryName;
};

class KRDataResultSectionGroupInfo
{
public:
    KRDataResultSectionGroupInfo() = default;

    int GetID() const { return m_iID; }
    void SetID(int iID) { m_iID = iID; }
    KRString GetName() const { return m_sName; }
    void SetName(const KRString& sName) { m_sName = sName; }
    // A copy of the section ids, in order.
    KRIntArray GetSectionIds() const { return m_aiSectionIDs; }
    void SetSectionIds(const KRIntArray& aiSectionIDs) { m_aiSectionIDs = aiSectionIDs; }
    [[nodiscard]] bool FindID(int iID) const { return m_iID == iID; }

private:
    int m_iID = -1;
    KRString m_sName;
    KRIntArray m_aiSectionIDs;
};

class KRDataResultSectionInfoINPArray : public KRTemplateINPArray_NRP<KRDataResultSectionInfo*>
{
};

class KRDataResultSectionGroupInfoINPArray : public KRTemplateINPArray_NRP<KRDataResultSectionGroupInfo*>
{
};
