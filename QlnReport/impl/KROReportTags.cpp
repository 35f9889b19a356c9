// Report template tags: the number rules and the name split of the
// presentation readers. The first-number rule goes through the engine's
// float scan, so "1e" (no valid number) and 1e40 (no float) name nothing,
// and a number no int holds gives no index instead of an undefined
// conversion.

#include "impl/KROReportTags.h"

#include "impl/qlnRepUtils.h"

#include "Foundation/KROBaseTypes.h"

#include <cmath>
#include <climits>

bool KRReportTag::FirstNumber(const KRString& sTag, float* pfNumber)
{
    const float fValue = sTag.GetFirstFloat(0);
    if (KRIsUndefined(fValue) || !std::isfinite(fValue)) return false;
    // A caller may pass null to ask only whether there is a number; on failure the target keeps
    // its old value.
    if (pfNumber) *pfNumber = fValue;
    return true;
}

int KRReportTag::FirstNumberIndex(const KRString& sTag)
{
    float fNumber = 0.0f;
    if (!FirstNumber(sTag, &fNumber)) return -1;
    // The range test runs in double, which holds INT_MAX exactly; as a float it would round up to
    // 2147483648 and let a value through that the cast cannot hold. SIT2_TITLE gives 2.0 and index
    // 1, while 0 gives -1.
    const double dNumber = std::trunc(static_cast<double>(fNumber));
    if (dNumber < 1.0 || dNumber > static_cast<double>(INT_MAX)) return -1;
    return static_cast<int>(dNumber) - 1;
}

int KRReportTag::PrefixNumber(const KRString& sTag)
{
    return qln::rep::Utils::getTagIndex(sTag);
}

void KRReportTag::SplitFieldTag(const KRString& sTag, KRString& sField, bool& bReference, bool& bGeneric,
                                int& iIndex)
{
    sField = sTag;
    bReference = false;
    bGeneric = false;
    iIndex = -1;
    // "REF_" has to go first, since the tests below look for "SIT" at the very start.
    if (sField.StartsWith(KRString(L"REF_")))
    {
        sField = sField.Mid(4);
        bReference = true;
    }
    if (sField.StartsWith(KRString(L"SIT_")))
    {
        sField.Replace(KRString(L"SIT_"), KRString(L""));
        bGeneric = true;
    }
    if (sField.StartsWith(KRString(L"SIT")) && sField.Length() > 3)
    {
        const wchar_t c3 = sField[3];
        // The length test keeps a four-character field from being read past its end.
        const wchar_t c4 = sField.Length() > 4 ? sField[4] : L'\0';
        const bool bDigit = c3 >= L'0' && c3 <= L'9';
        const bool bSigned = (c3 == L'+' || c3 == L'-') && c4 >= L'0' && c4 <= L'9';
        int iValue = -1;
        if ((bDigit || bSigned) && KRScanInt(~sField + 3, &iValue))
        {
            // This is the number as the tag writes it, not zero-based as in FirstNumberIndex:
            // REF_SIT2_$FRAME_TIMESTEP gives 2 and leaves $FRAME_TIMESTEP.
            iIndex = iValue;
            sField.Replace(KRString(L"SIT") + KRString::Make(iIndex) + KRString(L"_"), KRString(L""));
        }
    }
}

int KRReportTag::RecordNumber(const KRString& sTag)
{
    const int iSit = sTag.Find(KRString(L"SIT"));
    if (iSit < 0) return -1;
    // Searching for "SIT" makes a leading "REF_" harmless. SIT12_TEXT yields "12", SIT1_TEXT
    // yields "1_" and so 1, and SIT_TEXT yields "_T" and so -1.
    const KRString sTwo = sTag.Mid(iSit + 3, 2);
    if (sTwo.IsEmpty() || sTwo[0] < L'0' || sTwo[0] > L'9') return -1;
    return sTwo.AsInt(-1);
}

bool KRReportTag::IsGenericByPrefix(const KRString& sTag)
{
    return qln::rep::Utils::isTagGeneric(sTag);
}

KRString KRReportTag::Head(const KRString& sName)
{
    const int iFirst = sName.Find(L'_');
    return iFirst >= 0 ? sName.Left(iFirst) : sName;
}

KRString KRReportTag::Tail(const KRString& sName)
{
    const int iLast = sName.Find(L'_', -1, false);
    return iLast >= 0 ? sName.Mid(iLast + 1) : sName;
}

bool KRReportTag::IsRefTagOfKind(const KRString& sName, const wchar_t* pszKindWord)
{
    // Only the two ends are compared, so whatever stands between them, such as SIT2 in
    // REF_SIT2_PICTURE, has no influence.
    return Head(sName) == L"REF" && Tail(sName) == pszKindWord;
}

bool KRReportTag::IsPlainTagOfKind(const KRString& sName, const wchar_t* pszKindWord)
{
    // The prefix test admits both SIT_TITLE and SIT3_TITLE; a reference tag fails it because its
    // head is "REF".
    return Head(sName).StartsWith(KRString(L"SIT")) && Tail(sName) == pszKindWord;
}
