#pragma once

// XBHtmlDocument: one HTML report template, or the report made from it, held
// as its UTF-8 text and edited as text. It never parses the HTML: report
// tags are custom elements found by plain, case-sensitive substring search.
// A "tvxrepsit" element is one tag, its name attribute (in double quotes)
// the tag name (SIT3_PICTURE, REF_SIT1_TITLE, SIT_TABLE, SIT2_$FIELD); a
// "tvxrepgroup" element holds content repeated once per generic snapshot.
// Elements do not nest: an element ends at the first closing tag after its
// opening tag.
//
// The text is kept as the bytes the file gets: a page of ten thousand tags
// is read, unrolled, filled and written without a wide copy of it, and a
// template is written back as it was read. Text that comes in as the engine
// string (setDocumentContent, texts of snapshots) is held as it would be
// written, so the document reads and writes the same as one holding the
// engine string. The text primitives are static, work on the engine string
// and touch only their arguments. The group unrolling
// (XBHtmlDocumentGroups.cpp), the filling (XBHtmlDocumentFill.cpp) and the
// validation (XBHtmlDocumentValidate.cpp) read the bytes in place
// (XBHtmlText.h) and build their results by appending the untouched
// stretches and the new pieces once, instead of splicing each piece into the
// whole text: a page of ten thousand tags stays linear.
//
// Templates are outside input: every number read from them is held against
// the int range before it is used (no number when it does not fit), and a
// picture without height or width keeps the element's size.
//
// A report and its pictures are complete or absent: the pictures the
// filling writes and the page that save writes are members of one file
// group (zvlFileWriteGroup.h), each written whole and closed beside its
// place, and they take their places together when the page is saved, the
// page last. A save that fails leaves the page and the pictures beside it
// as they were and keeps the reason (writeError) for the caller's message.

#include "Foundation/KROString.h"
#include "Foundation/KROStringArray.h"

#include "qlnStr.h"

#include "zvlCollection.h"

#include <memory>
#include <set>
#include <string>
#include <string_view>

class KRIntArray;

namespace zvl {
class FileWriteGroup;
class FileWriter;
} // namespace zvl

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
    // Pictures written and not saved with the page are dropped.
    ~XBHtmlDocument();
    XBHtmlDocument(const XBHtmlDocument&) = delete;
    XBHtmlDocument& operator=(const XBHtmlDocument&) = delete;

    // Reads the file's bytes (UTF-8) into the text; false, with nothing
    // logged and the text kept, when the file cannot be opened.
    [[nodiscard]] bool open();
    // Makes the file's new version now, beside it under the write rule's
    // temporary name, for save to write: a page that cannot be made (its
    // folder is not there, the path is no regular file) is known before
    // anything is filled. False, with nothing logged and the reason kept
    // below, when it cannot be made.
    [[nodiscard]] bool createFile();
    // Writes the text as UTF-8 as the file (made now when createFile was
    // not called), with the pictures written since the last save beside
    // it; false, with nothing logged, when they cannot be written (the
    // reason and the file it concerns kept below).
    [[nodiscard]] bool save();
    // Why the last save failed, and which file; empty after a save that
    // succeeded.
    const std::string& writeError() const { return m_sWriteError; }
    const std::string& writeErrorTarget() const { return m_sWriteErrorTarget; }

    KRString getDocumentContent() const;
    void setDocumentContent(const KRString& sText);
    // The other document's text, taken as it is held.
    void setDocumentContentOf(const XBHtmlDocument& other) { m_sText = other.m_sText; }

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
    // What the filling inserts for each snapshot, made once per snapshot.
    class FillCache;

    // The bytes of a text as they are written (the engine's conversion;
    // text without a UTF-8 form the core string's way).
    static std::string utf8Of(const KRString& sText);
    // The bytes of a text of the host, as they are written when the text
    // goes through the engine string.
    static std::string utf8Of(const qln::Str& text);
    // The bytes read from a file, as they are written after they went
    // through the engine string: unchanged when they are UTF-8 as it keeps
    // it.
    static void makeWritten(std::string& bytes);

    // The names of the tvxrepsit elements, sorted, without repeats; false
    // when the scan stopped at an opening tag without a closing tag.
    bool scanSitTagNames(KRStringArray& names) const;
    // unrollGroups with the new text given instead of taken: *pbReplaced
    // tells whether a group was unrolled (the text is then *psOut, also
    // after a failure: the groups unrolled so far).
    bool unrollGroupsInto(const XBSnapshotCollection& snapshots, const KRIntArray& genericIndices, int iUse3dPlugin,
                          std::string* psOut, bool* pbReplaced);
    // The unrolled text of one group's content, appended to sResult; false
    // (sResult as it was) when a tag of the group has no name.
    bool unrollGroupContent(std::string_view content, const XBSnapshotCollection& snapshots,
                            const KRIntArray& genericIndices, int iUse3dPlugin, std::string& sResult);
    // What one tvxrepsit element receives: the bytes [uBegin, uEnd) of it
    // replaced by *pText (its content, or the whole element); false when the
    // element is left as it stands.
    struct FillPiece
    {
        size_t uBegin;
        size_t uEnd;
        const std::string* pText;
    };
    bool fillElement(std::string_view element, FillCache& cache, bool bUse3dPlugin, FillPiece& piece);
    // The same for a picture, KRFx model or table element, filled in place
    // on its copy as the engine string: the snapshot's index, whether it is
    // a reference, the snapshot.
    bool fillElementCopy(KRString& sElement, XBHtmlTagType iKind, int i, bool bReference,
                         const qln::rep::Snapshot& snapshot, bool bUse3dPlugin);

    // The pictures' and the page's group, made by the first picture.
    zvl::FileWriteGroup& files();
    // The picture as a JPEG member of the group; false when it cannot be
    // encoded (logged) or written (the group failed).
    bool writePicture(const qln::Image& image, const std::string& path);

    bool m_bGroupsUnrolled = false;
    // The pictures written for this document (UTF-8 paths): each once.
    std::set<std::string> m_writtenPictures;
    std::unique_ptr<zvl::FileWriteGroup> m_pFiles;
    // The page's new file from createFile to save.
    std::unique_ptr<zvl::FileWriter> m_pPage;
    std::string m_sWriteError;
    std::string m_sWriteErrorTarget;
    qln::Str m_path;
    KRString m_sBaseName;
    std::string m_sText;
};
