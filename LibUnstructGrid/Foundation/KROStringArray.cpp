// String array: storage follows the typed-array contract with object
// elements (KROTypedArray.h says how growth stays amortised constant, so a
// long run of AddGrow copies each string only a constant number of times on
// average). Joins compute the final length first and reserve it once, so
// joining n items is linear.

#include "Foundation/KROStringArray.h"

#include "Foundation/KROIntArray.h"
#include "Foundation/KROSort.h"
#include "zvlAssert.h"

#include <climits>

// ---------------------------------------------------------------------------
// Storage

void KRStringArray::Realloc(int iNewSize, int iGrowBy, bool bSetNumItems)
{
    // Unlike the numeric arrays, a size that leaves the allocation as it is
    // keeps the step too.
    const int iSize = iNewSize == -1 ? m_iNumItems : iNewSize;
    if (iSize == m_iNumAllocated && (iNewSize > 0 || iNewSize == -1) && !m_bSharedData)
    {
        if (bSetNumItems)
            SetItemCount(m_iNumAllocated);
        return;
    }
    Base::Realloc(iNewSize, iGrowBy, bSetNumItems);
}

void KRStringArray::Set(int iIndex, const KRString& sValue)
{
    ZVL_ASSERT(iIndex >= 0);
    ZVL_ASSERT(iIndex < m_iNumItems);
    if (iIndex >= 0 && iIndex < m_iNumItems)
        m_pData[iIndex] = sValue;
}

void KRStringArray::Add(const KRString& sValue)
{
    ZVL_ASSERT(m_iNumItems < m_iNumAllocated);
    if (m_iNumItems < m_iNumAllocated)
        m_pData[m_iNumItems++] = sValue;
}

void KRStringArray::Add(const KRStringArray& asValues)
{
    ZVL_ASSERT((m_iNumItems + asValues.GetNumItems()) <= m_iNumAllocated);
    if (m_iNumItems + asValues.GetNumItems() <= m_iNumAllocated)
        AddArray(asValues);
}

void KRStringArray::SetAllItems(const KRString& sValue)
{
    FillAllItems(sValue, "m_psData");
}

void KRStringArray::AddGrow(const KRString& sValue)
{
    // Strings are copied once; only a growth step takes the value by copy,
    // since it may be one of the items that the growth moves.
    if (m_iNumItems < m_iNumAllocated && !m_bSharedData)
        m_pData[m_iNumItems++] = sValue;
    else
        SetAtGrow(m_iNumItems, sValue);
}

void KRStringArray::AddGrow(const KRStringArray& asValues)
{
    // No shared-data check of its own: the reallocation reports it.
    const int iNeeded = m_iNumItems + asValues.m_iNumItems;
    if (m_iNumAllocated < iNeeded && !GrowFor(iNeeded, iNeeded))
        return;
    AddArray(asValues);
}

void KRStringArray::CopyData(const KRString* psData, int iNumItems, int iStartDstIndex)
{
    // No assertions by design, but nothing outside the buffers is touched.
    if (iNumItems <= 0 || iStartDstIndex < 0 || !psData)
        return;
    Base::CopyData(psData, iNumItems, iStartDstIndex);
}

// ---------------------------------------------------------------------------
// Searching

int KRStringArray::Find(const KRString& sValue, int iStartIndex, bool bCaseSensitive) const
{
    if (!m_pData)
        return -1;
    for (int i = iStartIndex < 0 ? 0 : iStartIndex; i < m_iNumItems; ++i)
    {
        if (bCaseSensitive ? m_pData[i] == sValue : m_pData[i].CompareNoCase(sValue) == 0)
            return i;
    }
    return -1;
}

int KRStringArray::FindSubstring(const KRString& sText, int iStartIndex, bool bCaseSensitive, int* piCharIdx) const
{
    if (piCharIdx)
        *piCharIdx = -1;
    if (!m_pData)
        return -1;
    // Unset items (new slots, kept blank tokens) are ordinary: a null string
    // searches like empty text and simply holds no match.
    for (int i = iStartIndex < 0 ? 0 : iStartIndex; i < m_iNumItems; ++i)
    {
        const int iCharIdx = m_pData[i].Find(sText, 0, true, bCaseSensitive);
        if (iCharIdx >= 0)
        {
            if (piCharIdx)
                *piCharIdx = iCharIdx;
            return i;
        }
    }
    return -1;
}

int KRStringArray::FindSubstringBestMatch(const KRString& sText, int* piNumMatches) const
{
    int iNumMatches = 0;
    int iIdxBestMatch = -1;
    int iBestCharIdx = INT_MAX;
    int iCharIdx = -1;
    for (int iHit = FindSubstring(sText, 0, false, &iCharIdx); iHit >= 0;
         iHit = FindSubstring(sText, iHit + 1, false, &iCharIdx))
    {
        ZVL_ASSERT(iCharIdx >= 0);
        if (iCharIdx < iBestCharIdx)
        {
            iBestCharIdx = iCharIdx;
            iIdxBestMatch = iHit;
            iNumMatches = 1;
        }
        else if (iCharIdx == iBestCharIdx)
        {
            ZVL_ASSERT(iNumMatches > 0 && iIdxBestMatch >= 0);
            ++iNumMatches;
        }
    }
    ZVL_ASSERT((iIdxBestMatch == -1 && iNumMatches == 0) || (iIdxBestMatch >= 0 && iNumMatches > 0));
    if (piNumMatches)
        *piNumMatches = iNumMatches;
    return iIdxBestMatch;
}

bool KRStringArray::CheckSearchRange(int iStartIndex, int& iStopIndex) const
{
    if (iStopIndex == -1)
        iStopIndex = m_iNumItems - 1;
    ZVL_ASSERT_AS(m_pData, "m_psData");
    ZVL_ASSERT(iStartIndex >= 0 && iStartIndex < m_iNumItems);
    ZVL_ASSERT(iStopIndex >= 0 && iStopIndex < m_iNumItems);
    ZVL_ASSERT(iStopIndex >= iStartIndex);
    return m_pData && iStartIndex >= 0 && iStopIndex < m_iNumItems && iStopIndex >= iStartIndex;
}

int KRStringArray::BinSearch(const KRString& sValue, int iCharCount, int iStartIndex, int iStopIndex) const
{
    ZVL_ASSERT(iCharCount >= -1);
    if (m_iNumItems == 0)
        return -1;
    if (!CheckSearchRange(iStartIndex, iStopIndex) || iCharCount < -1)
        return -1;
    int iMid = 0;
    int iComp = 0;
    do
    {
        iMid = (iStartIndex + iStopIndex) / 2;
        iComp = sValue.Compare(m_pData[iMid], iCharCount);
        if (iComp < 0)
            iStopIndex = iMid - 1;
        else
            iStartIndex = iMid + 1;
    } while (iStopIndex >= iStartIndex && iComp != 0);
    return iComp == 0 ? iMid : -1;
}

int KRStringArray::BinSearchAllMatches(const KRString& sValue, int iCharCount, int iStartIndex, int iStopIndex,
                                       int* piNumMatches) const
{
    if (piNumMatches)
        *piNumMatches = 0;
    if (!CheckSearchRange(iStartIndex, iStopIndex))
        return -1;
    const int iHit = BinSearch(sValue, iCharCount, iStartIndex, iStopIndex);
    if (iHit < 0)
        return -1;
    int iFirstHit = iHit;
    while (iFirstHit > iStartIndex && sValue.Compare(m_pData[iFirstHit - 1], iCharCount) == 0)
        --iFirstHit;
    int iLastHit = iHit;
    while (iLastHit < iStopIndex && sValue.Compare(m_pData[iLastHit + 1], iCharCount) == 0)
        ++iLastHit;
    ZVL_ASSERT(iFirstHit >= iStartIndex);
    ZVL_ASSERT(iLastHit <= iStopIndex);
    ZVL_ASSERT(iFirstHit <= iLastHit);
    if (piNumMatches)
        *piNumMatches = iLastHit - iFirstHit + 1;
    return iFirstHit;
}

// ---------------------------------------------------------------------------
// Ordering

void KRStringArray::Sort(bool bCheckFirst)
{
    if (m_iNumItems == 0 || (bCheckFirst && IsSorted()))
        return;
    KRStringQSort(m_pData, m_iNumItems);
}

bool KRStringArray::IsSorted() const
{
    ZVL_ASSERT_AS(m_pData, "m_psData");
    for (int i = 0; i + 1 < m_iNumItems; ++i)
        if (m_pData[i] > m_pData[i + 1])
            return false;
    return true;
}

int* KRStringArray::GetSortedIndex(bool bCheckFirst) const
{
    ZVL_ASSERT_AS(m_pData, "m_psData");
    if (!m_pData || m_iNumAllocated == 0)
        return nullptr;
    int* piIndex = new int[static_cast<size_t>(m_iNumAllocated)];
    // Slots beyond the items are not part of the order; they hold their own
    // index so that the buffer has no undefined contents.
    for (int i = 0; i < m_iNumAllocated; ++i)
        piIndex[i] = i;
    if (!(bCheckFirst && IsSorted()))
        KRStringIndexQSort(m_pData, piIndex, m_iNumItems);
    return piIndex;
}

void KRStringArray::RemoveDuplicates(bool bSorted)
{
    if (m_iNumItems == 0)
        return;
    if (!bSorted)
        Sort(true);
    // Compacts in place: kept items move down over the dropped ones, so the
    // buffer is touched only when something was dropped.
    int iNumKept = 1;
    for (int i = 1; i < m_iNumItems; ++i)
    {
        if (m_pData[i] != m_pData[iNumKept - 1])
        {
            if (i != iNumKept)
                m_pData[iNumKept] = m_pData[i];
            ++iNumKept;
        }
    }
    SetItemCount(iNumKept);
}

// ---------------------------------------------------------------------------
// Splitting

namespace {

// Appends the tokens that nextToken(bFirst, &bFound) scans. The scan goes on
// while a token is not blank or a separator followed it, so a blank token
// after a final separator ends the list without being appended.
template <class NextToken>
void AppendTokens(KRStringArray& asTokens, NextToken nextToken, bool bUnquote, bool bTrim, bool bKeepBlank)
{
    bool bFound = false;
    KRString sToken = nextToken(true, &bFound);
    for (;;)
    {
        if (bUnquote)
            sToken.Unquote(L'"', false);
        if (bTrim)
            sToken.Trim(false);
        if (bKeepBlank || !sToken.IsBlank())
            asTokens.AddGrow(sToken);
        sToken = nextToken(false, &bFound);
        if (sToken.IsBlank() && !bFound)
            break;
    }
}

} // namespace

void KRStringArray::SetFromString(KRString sText, const KRString& sSeparator, bool bTrim, bool bKeepBlank)
{
    AppendTokens(
        *this,
        [&](bool bFirst, bool* pbFound) {
            return bFirst ? sText.GetFirstToken(sSeparator, pbFound) : sText.GetNextToken(sSeparator, pbFound);
        },
        false, bTrim, bKeepBlank);
}

void KRStringArray::SetFromQuotedString(KRString sText, wchar_t cSeparator, bool bTrim, bool bKeepBlank)
{
    AppendTokens(
        *this,
        [&](bool bFirst, bool* pbFound) {
            return bFirst ? sText.GetFirstToken(cSeparator, L'"', L'"', pbFound)
                          : sText.GetNextToken(cSeparator, L'"', L'"', pbFound);
        },
        true, bTrim, bKeepBlank);
}

// ---------------------------------------------------------------------------
// Joining

long long KRStringArray::JoinedLength(const KRString& sSeparator) const
{
    long long llTotal = 0;
    for (int i = 0; i < m_iNumItems; ++i)
        llTotal += m_pData[i].Length();
    if (m_iNumItems > 1)
        llTotal += static_cast<long long>(sSeparator.Length()) * (m_iNumItems - 1);
    return llTotal;
}

void KRStringArray::AppendItems(KRString& sResult, int iFirst, const KRString& sSeparator) const
{
    for (int i = iFirst; i < m_iNumItems; ++i)
    {
        sResult += sSeparator;
        sResult += m_pData[i];
    }
}

KRString KRStringArray::GetAsString(const KRString& sSeparator) const
{
    KRString sResult("");
    if (m_iNumItems == 0 || !m_pData)
        return sResult;
    const long long llTotal = JoinedLength(sSeparator);
    // Room made ahead; without it the appends below grow the string themselves.
    if (llTotal > 0 && llTotal < INT_MAX)
        static_cast<void>(sResult.SetBufferLength(static_cast<int>(llTotal) + 1));
    sResult += m_pData[0];
    AppendItems(sResult, 1, sSeparator);
    return sResult;
}

KRString KRStringArray::Concatenate(const KRString& sSeparator) const
{
    if (m_iNumItems == 0 || !m_pData)
        return KRString("");
    KRString sResult(m_pData[0]);
    // Reserving only changes the buffer, not the text: a null first item
    // followed by nothing to append stays null.
    const long long llTotal = JoinedLength(sSeparator);
    // Room made ahead; without it the appends below grow the string themselves.
    if (llTotal > sResult.Length() && llTotal < INT_MAX)
        static_cast<void>(sResult.SetBufferLength(static_cast<int>(llTotal) + 1));
    AppendItems(sResult, 1, sSeparator);
    return sResult;
}

KRString KRStringArray::ConcatenateFixedWidth(const KRIntArray& aiWidths, const KRString& sSeparator, wchar_t cPadChr,
                                              bool bPadAtEnd, bool bTruncate) const
{
    if (m_iNumItems == 0 || !m_pData)
        return KRString("");
    KRStringArray asPadded;
    asPadded.Alloc(m_iNumItems, -1, true);
    for (int i = 0; i < m_iNumItems; ++i)
    {
        KRString& sItem = asPadded.m_pData[i];
        sItem = m_pData[i];
        if (i < aiWidths.GetNumItems() && aiWidths[i] > 0)
            sItem.Pad(aiWidths[i], cPadChr, bPadAtEnd, bTruncate);
    }
    return asPadded.Concatenate(sSeparator);
}
