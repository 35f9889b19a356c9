#pragma once

// KRDataResultInfo: one result of a data source (scalar, vector, displacement,
// tensor, visibility or element result): its identifier string, name, kind and
// mapping, sections and models, and, for a derived result, the result and the
// operation it comes from. KRDataResultInfoINPArray: a result list of the
// directory, searchable by identifier string as well.
//
// The identifier string is the textual key of a result. When none is set (a
// blank text), the key is made from the name and the mapping: the upper-cased
// name with blanks as "_" and a mapping suffix ("Von Mises stress" per node is
// "VON_MISES_STRESS_N").

#include "Database/KRODataInfoAttributes.h"
#include "Foundation/KROFEMResultTypes.h"
#include "Foundation/KROIntArray.h"
#include "Foundation/KROString.h"
#include "Foundation/KROTemplateIDNameArray.h"

class KRStringArray;

enum KRFEMStrainType : int
{
    KRFEM_STRAIN_NONE = 0,
    KRFEM_STRAIN_ENGINEERING = 1,
    KRFEM_STRAIN_STANDARD = 2
};

// How a derived result is computed from its base result.
enum KRFEMResultDeriveOperation : int
{
    KRFEM_DERIVE_NONE = 0,
    KRFEM_DERIVE_X = 1,
    KRFEM_DERIVE_Y = 2,
    KRFEM_DERIVE_Z = 3,
    KRFEM_DERIVE_MAGNITUDE = 4,
    KRFEM_DERIVE_XX = 5,
    KRFEM_DERIVE_YY = 6,
    KRFEM_DERIVE_ZZ = 7,
    KRFEM_DERIVE_XY = 8,
    KRFEM_DERIVE_YZ = 9,
    KRFEM_DERIVE_ZX = 10,
    KRFEM_DERIVE_VON_MISES = 11,
    KRFEM_DERIVE_PRINCIPAL_1 = 12,
    KRFEM_DERIVE_PRINCIPAL_2 = 13,
    KRFEM_DERIVE_PRINCIPAL_3 = 14,
    KRFEM_DERIVE_PRINCIPAL_DIR_1 = 15,
    KRFEM_DERIVE_PRINCIPAL_DIR_2 = 16,
    KRFEM_DERIVE_PRINCIPAL_DIR_3 = 17,
    KRFEM_DERIVE_DISPLACEMENT_VECTOR = 18,
    KRFEM_DERIVE_UNSPECIFIED = 99
};

class KRDataResultInfo
{
public:
    KRDataResultInfo();

    int GetID() const { return m_iID; }
    void SetID(int iID) { m_iID = iID; }
    [[nodiscard]] bool FindID(int iID) const { return m_iID == iID; }

    // The identifier string when it is not blank, else the default one.
    KRString GetIDString() const;
    void SetIDString(const KRString& sIDString) { m_sIDString = sIDString; }
    // Whether GetIDString() equals the text, without building the default
    // string: the directory's look-ups ask this of every record they pass.
    [[nodiscard]] bool HasIDString(const KRString& sIDString) const;
    // The upper-cased name, blanks replaced by "_", and the mapping's suffix.
    static KRString CreateDefaultIDString(const KRString& sName, KRFEMResultMappingType eMapping);

    KRString GetName() const { return m_sName; }
    void SetName(const KRString& sName) { m_sName = sName; }
    KRFEMResultType GetResultType() const { return m_eResultType; }
    void SetResultType(KRFEMResultType eType) { m_eResultType = eType; }
    KRFEMStrainType GetStrainType() const { return m_eStrainType; }
    void SetStrainType(KRFEMStrainType eType) { m_eStrainType = eType; }
    KRFEMResultMappingType GetMappingType() const { return m_eMappingType; }
    void SetMappingType(KRFEMResultMappingType eMapping) { m_eMappingType = eMapping; }
    // The sections the result has values for; empty without sections.
    const KRIntArray& GetResultSectionIDs() const { return m_aiResultSectionIDs; }
    void SetResultSectionIDs(const KRIntArray& aiIDs) { m_aiResultSectionIDs = aiIDs; }
    // The models the result belongs to, empty for every model; filled in place.
    KRIntArray& GetModelIDs() { return m_aiModelIDs; }
    const KRIntArray& GetModelIDs() const { return m_aiModelIDs; }
    float GetDefaultScaleFactor() const { return m_fDefaultScaleFactor; }
    void SetDefaultScaleFactor(float fFactor) { m_fDefaultScaleFactor = fFactor; }
    KRString GetUnit() const { return m_sUnit; }
    // Components per value: 1 scalar, 3 vector and displacement, 6 tensor,
    // else 0 (an element result is refused by assertion).
    int GetDimension() const;

    // Derived results.
    int GetBaseResultID() const { return m_iBaseResultID; }
    void SetBaseResultID(int iID) { m_iBaseResultID = iID; }
    KRFEMResultType GetBaseResultType() const { return m_eBaseResultType; }
    void SetBaseResultType(KRFEMResultType eType) { m_eBaseResultType = eType; }
    KRFEMResultDeriveOperation GetDeriveOperation() const { return m_eDeriveOperation; }
    // Stores the operation and sets the result type it gives.
    void SetDeriveOperation(KRFEMResultDeriveOperation eOperation);
    // Operations 1 to 14 give a scalar, 15 to 18 a vector; others leave the type.
    void SetDerivedResultType();
    // "X", "vonMises", "1st Principal", ...; empty when the operation has none.
    KRString GetDerivedResultLabel() const;
    // The name becomes "<label> <base name>" ("Y Stress"), or the base name.
    void SetDerivedName(const KRString& sBaseName);
    // The identifier string becomes "<BASE>.<LABEL>" upper-cased with blanks
    // as "_" ("STRESS_N.1ST_PRINCIPAL"), or the upper-cased base.
    void SetDerivedIDString(const KRString& sBaseIDString);

    // Null or empty for a result read from the data interface.
    KRString GetResultCalculatorId() const { return m_sResultCalculatorId; }
    void SetResultCalculatorId(const KRString& sID) { m_sResultCalculatorId = sID; }
    KRString GetNature() const { return m_sNature; }
    void SetNature(const KRString& sNature) { m_sNature = sNature; }
    [[nodiscard]] bool GetLoadDefault() const { return m_bLoadDefault; }
    void SetLoadDefault(bool bLoadDefault) { m_bLoadDefault = bLoadDefault; }
    [[nodiscard]] bool GetPopulateFromInterface() const { return m_bPopulateFromInterface; }
    void SetPopulateFromInterface(bool bPopulate) { m_bPopulateFromInterface = bPopulate; }

    // A name already present keeps its value.
    void SetAttribute(const KRString& sName, const KRString& sValue) { m_attributes.SetAttribute(sName, sValue); }
    // The value, or a shared empty string when the name is absent.
    const KRString& GetAttributeValue(const KRString& sName) const { return m_attributes.GetAttributeValue(sName); }
    // The names in sorted order.
    KRStringArray GetAttributeNames() const;
    void DeleteAllAttributes() { m_attributes.DeleteAllAttributes(); }

private:
    int m_iID;
    KRString m_sIDString;
    KRString m_sName;
    KRFEMResultType m_eResultType;
    KRFEMStrainType m_eStrainType;
    KRFEMResultMappingType m_eMappingType;
    KRIntArray m_aiResultSectionIDs;
    KRIntArray m_aiModelIDs;
    float m_fDefaultScaleFactor;
    KRString m_sUnit;
    int m_iBaseResultID;
    KRFEMResultType m_eBaseResultType;
    KRFEMResultDeriveOperation m_eDeriveOperation;
    KRString m_sResultCalculatorId;
    KRString m_sNature;
    bool m_bLoadDefault;
    bool m_bPopulateFromInterface;
    KRDataInfoAttributes m_attributes;
};

class KRDataResultInfoINPArray : public KRTemplateINPArray_NRP<KRDataResultInfo*>
{
public:
    // The index of the first record whose effective identifier string
    // (GetIDString) equals the text exactly, or -1. An index list restricts
    // the search to its entries, tried in list order (it need not be sorted).
    int FindIDString(const KRString& sIDString, const KRIntArray* paiInclIdx = nullptr) const;
    KRDataResultInfo* GetByIDString(const KRString& sIDString, const KRIntArray* paiInclIdx = nullptr);
    const KRDataResultInfo* GetByIDString(const KRString& sIDString, const KRIntArray* paiInclIdx = nullptr) const;
};
