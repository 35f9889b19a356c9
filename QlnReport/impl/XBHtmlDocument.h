#pragma once

// XBHtmlDocument: one HTML report template, or the report made from it, held
// as a single wide text and edited as text. It never parses the HTML: report
// tags are custom elements found by plain, case-sensitive substring search.
// A "tvxrepsit" element is one tag, its name attribute (in double quotes)
// the tag name (SIT3_PICTURE, REF_SIT1_TITLE, SIT_TABLE, SIT2_$FIELD); a
// "tvxrepgroup" element holds content repeated once per generic snapshot.
// Elements do not nest: an element ends at the first closing tag after its
// opening tag.
//
// The text primitives are static and touch only their arguments. The group
// unrolling (XBHtmlDocumentGroups.cpp), the filling (XBHtmlDocumentFill.cpp)
// and the validation (XBHtmlDocumentValidate.cpp) build their results by
// appending the untouched stretches and the new pieces once, instead of
// splicing each piece into the whole text: a page of ten thousand tags stays
// linear.
//
// Templates are outside input: every number read from them is held against
// the int range before it is used (no number when it does not fit), and a
// picture without height or width keeps the element's size.

#include "Foundation/KROString.h"
#include "Foundation/KROStringArray.h"

#include "qlnStr.h"

#include "zvlCollection.h"

#include <string>

class KRIntArray;

namespace qln {
class Image;
namespace rep {
class Snapshot;
} // namespace rep
} // namespace qln

// The kind of an HTML tag name; 5 is never given.
typedef int XBHtmlTagType;
constexpr XBHtmlTagType XB_HTML_TAG_NONE = -1;
constexpr XBHtmlTagType XB_HTML_TAG_TITLE = 0;
constexpr XBHtmlTagType XB_HTML_TAG_TEXT = 1;
constexpr XBHtmlTagType XB_HTML_TAG_PICTURE = 2;
constexpr XBHtmlTagType XB_HTML_TAG_KRFX = 3;
constexpr XBHtmlTagType XB_HTML_TAG_TABLE = 4;
constexpr XBHtmlTagType XB_HTML_TAG_FIELD = 6;

inline constexpr wchar_t HTML_SIT_TAG_NAME[] = L"tvxrepsit";
inline constexpr wchar_t HTML_GROUP_TAG_NAME[] = L"tvxrepgroup";

typedef zvl::Collection<const qln::rep::Snapshot> XBSnapshotCollection;

// The tag names of one group, in text order, repeats kept.
class XBGenericTagIndexes
{
public:
    void AddTag(const KRString& sTag) { m_aTags.AddGrow(sTag); }
    int GetSize() const { return m_aTags.GetNumItems(); }
    // Empty when i is not a position of the list.
    KRString GetTagText(int i) const;

private:
    KRStringArray m_aTags;
};

class XBHtmlDocument
{
public:
    explicit XBHtmlDocument(const qln::Str& path);

    // Reads the file's bytes (UTF-8) into the text; false, with nothing
    // logged and the text kept, when the file cannot be opened.
    [[nodiscard]] bool open();
    // Writes the text as UTF-8 over the file; false when it cannot be
    // written.
    [[nodiscard]] bool save();

    KRString getDocumentContent() const { return m_sText; }
    void setDocumentContent(const KRString& sText) { m_sText = sText; }

    // The names of the tvxrepsit elements, sorted, without repeats; stops
    // at the first element without a closing tag.
    bool getSitTagNames(KRStringArray& names) const;

    // Group unrolling (XBHtmlDocumentGroups.cpp).
    [[nodiscard]] bool unrollGroups(const XBSnapshotCollection& snapshots, const KRIntArray& genericIndices,
                                    int iUse3dPlugin);
    [[nodiscard]] bool unrollGenericTagsInGroup(KRString& sContent, const XBSnapshotCollection& snapshots,
                                                const KRIntArray& genericIndices, int iUse3dPlugin);

    // Filling (XBHtmlDocumentFill.cpp).
    [[nodiscard]] bool updateDocumentContent(const XBSnapshotCollection& snapshots,
                                             const XBSnapshotCollection& refSnapshots, const KRIntArray& genericIndices,
                                             bool bUse3dPlugin);
    [[nodiscard]] bool setImage(KRString& sElement, int iIndex, const qln::Image* pImage, bool bReference);
    XBHtmlTagType setKRFx(KRString& sElement, int iIndex, const qln::rep::Snapshot* pSnapshot, bool bReference);
    int replaceKRFx(KRString& sElement, int iIndex, const qln::rep::Snapshot* pSnapshot, bool bReference);
    [[nodiscard]] static bool setTable(KRString& sElement, const qln::rep::Snapshot* pSnapshot);

    // Validation (XBHtmlDocumentValidate.cpp).
    bool validateDocument(const XBSnapshotCollection& snapshots, const KRIntArray& genericIndices, bool bReference,
                          KRString& sReport);
    bool validateTags(KRString& sUnmatched, KRString& sUnused, KRString& sUnknown,
                      const XBSnapshotCollection& snapshots, bool bReference) const;
    bool getMacroNames(KRStringArray& names) const;
    bool validateMacro(const KRString& sTag, const XBSnapshotCollection& snapshots, bool bReference,
                       KRString& sUnknownFields, KRString& sWarnings) const;
    bool hasRefTags() const;

    // Text primitives. Output positions may be null.
    static KRString getEntireElement(const KRString& sText, const KRString& sName, int iStart, int* piElementStart,
                                     int* piElementEnd);
    static KRString getElementContent(const KRString& sText, const KRString& sName, int iStart, int* piContentStart,
                                      int* piContentEnd);
    static int findEndBracket(const KRString& sText, const KRString& sName, int iStart);
    static bool replaceSubString(KRString& sText, int iFrom, int iTo, const KRString& sReplacement);
    static KRString findSitName(const KRString& sElement);
    static XBHtmlTagType findSitTypeFromName(const KRString& sName);
    static int findSituationIndexFromName(const KRString& sName);
    static int findIntAttribute(const KRString& sText, const KRString& sAttribute);
    static int findIntAttributeStyle(const KRString& sText, const KRString& sAttribute);
    static bool getSizeFromTag(const KRString& sText, int& iHeight, int& iWidth);
    static bool replaceAttribute(KRString& sText, int iStart, const KRString& sAttribute, const KRString& sValue);
    static bool replaceAttributeStyleInt(KRString& sText, int iStart, const KRString& sAttribute, int iValue);
    static bool updateSizeAttributesOfTag(KRString& sText, int iHeight, int iWidth);
    static int findOccurencesInString(const KRString& sText, const KRString& sSub);

    // The first number in the characters [iFrom, iTo) of the text (a sign
    // right before its first digit included), truncated toward zero; -1 when
    // there is none or no int holds it.
    static int firstIntIn(const KRString& sText, int iFrom, int iTo);
    // The value truncated toward zero, or the fallback when no int holds it
    // (infinite or not a number: a ratio of a picture without height or
    // width).
    static int truncToInt(float fValue, int iFallback);

private:
    // The names of the tvxrepsit elements, sorted, without repeats; false
    // when the scan stopped at an opening tag without a closing tag.
    bool scanSitTagNames(KRStringArray& names) const;
    // unrollGroups with the new text given instead of taken: *pbReplaced
    // tells whether a group was unrolled (the text is then *psOut, also
    // after a failure: the groups unrolled so far).
    bool unrollGroupsInto(const XBSnapshotCollection& snapshots, const KRIntArray& genericIndices, int iUse3dPlugin,
                          std::wstring* psOut, bool* pbReplaced);
    // The unrolled text of one group's content, appended to sResult; false
    // (sResult as it was) when a tag of the group has no name.
    bool unrollGroupContent(const KRString& sContent, const XBSnapshotCollection& snapshots,
                            const KRIntArray& genericIndices, int iUse3dPlugin, std::wstring& sResult);
    // The filled text of one tvxrepsit element (the iLength characters at
    // pszElement), appended to the output; false when the element is left
    // as it was (the output then holds what was appended before the call
    // and maybe more).
    bool fillElement(const wchar_t* pszElement, int iLength, const XBSnapshotCollection& snapshots,
                     const XBSnapshotCollection& refSnapshots, bool bUse3dPlugin, std::wstring& sOut);
    // The same for a picture, KRFx model or table element, filled on a copy
    // of it: the snapshot's index, whether it is a reference, the snapshot.
    bool fillElementCopy(KRString& sElement, XBHtmlTagType iKind, int i, bool bReference,
                         const qln::rep::Snapshot& snapshot, bool bUse3dPlugin, std::wstring& sOut);

    bool m_bGroupsUnrolled = false;
    // Kept between elements, so that the filling keeps its room.
    std::wstring m_sFillContent;
    std::wstring m_sFillValue;
    KRStringArray m_aWrittenPictures;
    qln::Str m_path;
    KRString m_sBaseName;
    KRString m_sText;
};
