#pragma once

// Growable array of engine strings: file name lists, names and keywords. It
// follows the typed-array contract of KRArray, but its elements are objects:
// every allocated slot holds a constructed KRString (a null string when new),
// and items are copied and moved by string assignment, never as raw bytes.
// On top of storage it offers exact and case-insensitive search, substring
// search, binary search over sorted items, sorting, de-duplication, and
// splitting a text into tokens and joining the items back.

#include "Foundation/KROString.h"
#include "Foundation/KROTypedArray.h"

class KRIntArray;

class KRStringArray : public KRTypedArray<KRString>
{
    using Base = KRTypedArray<KRString>;

public:
    KRStringArray() = default;
    KRStringArray(const KRStringArray& other) : Base() { *this = other; }
    ~KRStringArray() override { KRStringArray::Free(); }
    // Keeps the target's own growth step.
    KRStringArray& operator=(const KRStringArray& other)
    {
        AssignFrom(other, false);
        return *this;
    }

    // The step is stored only when the allocation changes.
    void Realloc(int iNewSize = -1, int iGrowBy = -1, bool bSetNumItems = false) override;

    using Base::Get;
    using Base::operator[];
    void Set(int iIndex, const KRString& sValue);

    // Appends within the allocation; never grows.
    void Add(const KRString& sValue);
    void Add(const KRStringArray& asValues);
    // Appends, growing by the step when the allocation is full.
    void AddGrow(const KRString& sValue);
    void AddGrow(const KRStringArray& asValues);
    using Base::Insert;
    // Count -1: to the end. Slots left behind keep their strings.
    using Base::Delete;
    // A sliding window: item 0 is dropped and the value becomes the last item.
    using Base::AddKeepNumItems;
    // Stores the value in every allocated slot, used or not.
    void SetAllItems(const KRString& sValue);
    // Copies string by string; makes no assertions.
    void CopyData(const KRString* psData, int iNumItems, int iStartDstIndex = 0);

    // Adopts an array allocation of KRString (new KRString[n]).
    using Base::SetDataPtr;
    // Works on the caller's strings without ever releasing them.
    using Base::SetSharedDataPtr;
    // Hands the buffer to the caller (array delete) and forgets it.
    using Base::StealData;

    // Searching. The finds return -1 when nothing matches.
    int Find(const KRString& sValue, int iStartIndex = 0, bool bCaseSensitive = true) const;
    // The first item from the start that contains the text; *piCharIdx gets
    // the text's position in it (-1 when none). Unset items count as empty.
    int FindSubstring(const KRString& sText, int iStartIndex = 0, bool bCaseSensitive = true,
                      int* piCharIdx = nullptr) const;
    // The item in which the text (any case) starts earliest; *piNumMatches
    // gets the number of items in which it starts at that same position.
    int FindSubstringBestMatch(const KRString& sText, int* piNumMatches = nullptr) const;
    // Binary search of sorted items over iCharCount characters (-1: whole
    // strings) from start to stop (-1: the last item).
    int BinSearch(const KRString& sValue, int iCharCount = -1, int iStartIndex = 0, int iStopIndex = -1) const;
    // The first of all items that compare equal, and their number.
    int BinSearchAllMatches(const KRString& sValue, int iCharCount = -1, int iStartIndex = 0, int iStopIndex = -1,
                            int* piNumMatches = nullptr) const;

    // Ordering.
    void Sort(bool bCheckFirst = true);
    [[nodiscard]] bool IsSorted() const;
    // New buffer (array delete) of the allocated size with the item indices
    // in ascending order of item; null when nothing is allocated.
    int* GetSortedIndex(bool bCheckFirst = true) const;
    // Sorts (unless already sorted) and keeps the first of each run of equal items.
    void RemoveDuplicates(bool bSorted = false);

    // Splitting and joining. The split functions append the tokens.
    void SetFromString(KRString sText, const KRString& sSeparator, bool bTrim, bool bKeepBlank);
    void SetFromQuotedString(KRString sText, wchar_t cSeparator, bool bTrim, bool bKeepBlank);
    KRString GetAsString(const KRString& sSeparator) const;
    KRString Concatenate(const KRString& sSeparator) const;
    // Item i is padded to width i when that width is positive.
    KRString ConcatenateFixedWidth(const KRIntArray& aiWidths, const KRString& sSeparator, wchar_t cPadChr,
                                   bool bPadAtEnd, bool bTruncate) const;

private:
    // Element pointers are not part of this array's interface.
    using Base::GetDataPtr;

    // Resolves a stop index of -1 to the last item and reports a range
    // outside the items; true when the range can be searched.
    [[nodiscard]] bool CheckSearchRange(int iStartIndex, int& iStopIndex) const;
    // Total length of the items joined with the separator.
    long long JoinedLength(const KRString& sSeparator) const;
    // Appends items iFirst.. with the separator before each.
    void AppendItems(KRString& sResult, int iFirst, const KRString& sSeparator) const;
};
