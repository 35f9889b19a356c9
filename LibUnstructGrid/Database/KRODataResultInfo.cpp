/*
 * Builds and compares the textual keys of results, and works out type, name and key of derived
 * ones. A stored identifier string wins as long as it is not blank; otherwise the key comes from
 * name and mapping, either built by CreateDefaultIDString or compared character by character in
 * HasIDString. These two paths must agree, so a change to the suffixes or the character rules has
 * to reach both. For derived results the operation must be set before the name and identifier
 * setters run, since both take their label from it.
 */
#include "Database/KRODataResultInfo.h"

#include "Foundation/KROStringArray.h"

#include "zvlAssert.h"

#include <cwchar>
#include <cwctype>

namespace {

// The suffix of a default identifier string, null for a mapping without one.
const wchar_t* MappingSuffix(KRFEMResultMappingType eMapping)
{
    switch (eMapping)
    {
    case KRFEM_RESMAPPING_NODES:
        return L"_N";
    case KRFEM_RESMAPPING_ELEMENT:
        return L"_E";
    case KRFEM_RESMAPPING_ELEMENT_NODES:
        return L"_EL";
    case KRFEM_RESMAPPING_ELEMENT_SURFACES:
        return L"_ES";
    case KRFEM_RESMAPPING_UNKNOWN:
        return L"_UN";
    }
    return nullptr;
}

// The character of a default identifier string for one character of a name,
// as KRString::ToUpper and the blank replacement make it.
wchar_t IDStringChar(wchar_t cChr)
{
    // Upper-casing comes before the blank test, in the order CreateDefaultIDString uses. Only the
    // plain space becomes "_"; a tab stays as it is.
    const wchar_t cUpper = static_cast<wchar_t>(std::towupper(static_cast<wint_t>(cChr)));
    return cUpper == L' ' ? L'_' : cUpper;
}

// Labels of the derive operations 0 to 18; 99 and any other value have none.
const wchar_t* const DERIVED_RESULT_LABELS[] = {
    L"",   L"X",  L"Y",  L"Z",  L"All", L"XX", L"YY", L"ZZ", L"XY", L"YZ", L"ZX", L"vonMises", L"1st Principal",
    L"2nd Principal", L"3rd Principal", L"1st Principal", L"2nd Principal", L"3rd Principal", L""};
// Taken from the table itself, so the bounds check in GetDerivedResultLabel follows when labels
// are added.
constexpr int NUM_DERIVED_RESULT_LABELS =
    static_cast<int>(sizeof(DERIVED_RESULT_LABELS) / sizeof(DERIVED_RESULT_LABELS[0]));

} // namespace

// A new record has no identifier string and an unknown mapping, so until these are set its default
// key ends in "_UN".
KRDataResultInfo::KRDataResultInfo()
    : m_iID(-1)
    , m_eResultType(KRFEM_RESTYPE_SCALAR)
    , m_eStrainType(KRFEM_STRAIN_NONE)
    , m_eMappingType(KRFEM_RESMAPPING_UNKNOWN)
    , m_fDefaultScaleFactor(1.0f)
    , m_iBaseResultID(-1)
    , m_eBaseResultType(KRFEM_RESTYPE_NONE)
    , m_eDeriveOperation(KRFEM_DERIVE_NONE)
    , m_sNature(L"")
    , m_bLoadDefault(false)
    , m_bPopulateFromInterface(true)
{
}

KRString KRDataResultInfo::GetIDString() const
{
    if (!m_sIDString.IsBlank())
        return m_sIDString;
    return CreateDefaultIDString(m_sName, m_eMappingType);
}

bool KRDataResultInfo::HasIDString(const KRString& sIDString) const
{
    // A stored string is compared as it stands, without upper-casing either side.
    if (!m_sIDString.IsBlank())
        return m_sIDString == sIDString;
    const wchar_t* const pszSuffix = MappingSuffix(m_eMappingType);
    // Without a suffix the default string of a null name stays null, which
    // equals only the null string.
    if (m_sName.IsNull() && !pszSuffix)
        return sIDString.IsNull();
    if (sIDString.IsNull())
        return false;
    const wchar_t* pszName = ~m_sName;
    const wchar_t* pszText = ~sIDString;
    // A text shorter than the name ends the loop in time: its terminator differs from the
    // converted name character, so nothing behind it is read.
    for (; *pszName; ++pszName, ++pszText)
        if (*pszText != IDStringChar(*pszName))
            return false;
    // What is left of the text must be exactly the suffix. For "Von Mises stress" per node, 16
    // characters match in the loop and "_N" remains; "_NX" would fail.
    return std::wcscmp(pszText, pszSuffix ? pszSuffix : L"") == 0;
}

KRString KRDataResultInfo::CreateDefaultIDString(const KRString& sName, KRFEMResultMappingType eMapping)
{
    KRString sIDString(sName);
    sIDString.ToUpper();
    sIDString.Replace(KRString(L" "), KRString(L"_"));
    if (const wchar_t* pszSuffix = MappingSuffix(eMapping))
        sIDString += pszSuffix;
    return sIDString;
}

int KRDataResultInfo::GetDimension() const
{
    if (m_eResultType == KRFEM_RESTYPE_ELEMENT)
    {
        ZVL_FAIL_MSG("Unhandled result type");
        return 0;
    }
    const int iDimension = KRFEMGetResultTypeDimension(m_eResultType);
    return iDimension > 0 ? iDimension : 0;
}

void KRDataResultInfo::SetDeriveOperation(KRFEMResultDeriveOperation eOperation)
{
    // The operation is stored first because SetDerivedResultType reads the member.
    m_eDeriveOperation = eOperation;
    SetDerivedResultType();
}

void KRDataResultInfo::SetDerivedResultType()
{
    // Both range tests rest on the numeric order of the enumerators: 12 falls in the first and
    // gives a scalar, 16 in the second and gives a vector, while 0 and 99 match neither.
    if (m_eDeriveOperation >= KRFEM_DERIVE_X && m_eDeriveOperation <= KRFEM_DERIVE_PRINCIPAL_3)
        m_eResultType = KRFEM_RESTYPE_SCALAR;
    else if (m_eDeriveOperation >= KRFEM_DERIVE_PRINCIPAL_DIR_1 && m_eDeriveOperation <= KRFEM_DERIVE_DISPLACEMENT_VECTOR)
        m_eResultType = KRFEM_RESTYPE_VECTOR;
}

KRString KRDataResultInfo::GetDerivedResultLabel() const
{
    const int iOperation = m_eDeriveOperation;
    return KRString(iOperation >= 0 && iOperation < NUM_DERIVED_RESULT_LABELS ? DERIVED_RESULT_LABELS[iOperation]
                                                                                : L"");
}

void KRDataResultInfo::SetDerivedName(const KRString& sBaseName)
{
    KRString sName = GetDerivedResultLabel() + KRString(L" ") + sBaseName;
    // With an empty label the text starts with the joining blank, which is removed here together
    // with leading blanks of the base name.
    sName.TrimLeft();
    m_sName = sName;
}

void KRDataResultInfo::SetDerivedIDString(const KRString& sBaseIDString)
{
    KRString sIDString(sBaseIDString);
    const KRString sLabel = GetDerivedResultLabel();
    // The dot is added only with a label, so the key never ends in a bare "." for operations
    // without one.
    if (!sLabel.IsEmpty())
        sIDString += KRString(L".") + sLabel;
    sIDString.ToUpper();
    sIDString.Replace(KRString(L" "), KRString(L"_"));
    // Being stored, this key takes precedence over the default one in GetIDString and HasIDString.
    m_sIDString = sIDString;
}

KRStringArray KRDataResultInfo::GetAttributeNames() const
{
    return m_attributes.GetAttributeNames();
}

int KRDataResultInfoINPArray::FindIDString(const KRString& sIDString, const KRIntArray* paiInclIdx) const
{
    // Null entries never match. The second function asserts that an index lies within the list.
    return FindFirst(
        0, paiInclIdx,
        [this, &sIDString](int i) {
            const KRDataResultInfo* pInfo = m_pData[i];
            return pInfo && pInfo->HasIDString(sIDString);
        },
        [this](int iIdx) { ZVL_ASSERT(iIdx >= 0 && iIdx < this->GetSize()); });
}

KRDataResultInfo* KRDataResultInfoINPArray::GetByIDString(const KRString& sIDString, const KRIntArray* paiInclIdx)
{
    const int iIdx = FindIDString(sIDString, paiInclIdx);
    return iIdx >= 0 ? m_pData[iIdx] : nullptr;
}

const KRDataResultInfo* KRDataResultInfoINPArray::GetByIDString(const KRString& sIDString,
                                                                const KRIntArray* paiInclIdx) const
{
    const int iIdx = FindIDString(sIDString, paiInclIdx);
    return iIdx >= 0 ? m_pData[iIdx] : nullptr;
}
