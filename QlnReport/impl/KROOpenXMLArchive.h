#pragma once

// KROpenXMLArchive: the common base of the presentation and word-processor
// package editors. A report is written by copying the user's template and
// editing that copy in place as an Office Open XML package: a zip archive of
// XML parts, a content-types document and relationship parts. The editor is
// the report library's zip wrapper itself, opened on the copy for update,
// and adds the package services every editor needs: content-type entries,
// relationships, numbered part names, media copied once, obsolete parts,
// the 3D viewer controls with their KRFx files (KROOpenXMLArchiveKrfx.cpp)
// and charts with their embedded workbooks (KROOpenXMLArchiveCharts.cpp).
//
// Every operation reads the part it needs into a fresh document, edits it
// and writes it back at once; nothing but the copied media, the obsolete
// parts and the Office version is kept between calls. Failures answer
// false or an empty text and log nothing (the zip wrapper logs its own);
// misuse goes to the assertion handler.
//
// Templates are outside input. Numbers read from them are held against the
// int range before one is added (a new relationship id, part number or
// reference id fails at the limit), and sizes read from a shape's style are
// converted only when they fit an int.
//
// Paths: part paths composed here join folders with the backslash
// (sm_szPathSeparator); relationship targets and content-type part names use
// "/"; the zip wrapper accepts either.

#include "impl/KROXmlDocument.h"
#include "impl/XBZipArchive.h"

#include "Foundation/KROStringArray.h"
#include "Foundation/KROTemplateArray.h"

#include <cstddef>

class KRIntSize2D;

namespace qln {
namespace rep {
class Table;
} // namespace rep
} // namespace qln

// The kind of entry AddContentToContentTypesXml writes.
enum OXMLContentTypeTag : int
{
    OXML_CONTENT_SLIDE = 1,
    OXML_CONTENT_ACTIVEX = 2,
    OXML_CONTENT_TAGS = 3,
    OXML_CONTENT_DEFAULT = 4,
    OXML_CONTENT_CHART = 5,
    OXML_CONTENT_NOTES_SLIDE = 6
};

// The kinds of part that relationship listing and part naming know.
enum TargetType : int
{
    TARGET_ACTIVEX = 1,
    TARGET_IMAGE = 2,
    TARGET_TAGS = 3,
    TARGET_VML_DRAWING = 4,
    TARGET_CHART = 7,
    TARGET_CHART_RELS = 8,
    TARGET_EMBEDDED_WORKBOOK = 9,
    TARGET_NOTES_SLIDE = 10,
    TARGET_NOTES_SLIDE_RELS = 11
};

// Source files already copied into the package, with the relationship
// target each was stored under.
class KROpenXMLEmbeddedFiles
{
public:
    void AddPath(const KRString& sSourcePath, const KRString& sInternalPath);
    // The target of the first source path equal to this one in any letter
    // case; empty when none (or when the two lists went out of step).
    KRString GetInternalPath(const KRString& sSourcePath) const;

private:
    KRStringArray m_aSourcePaths;
    KRStringArray m_aInternalPaths;
};

// An XML part of a package, with element searches and the reading of a VML
// shape's position and size.
class KROpenXMLDocument : public KRXmlDocument
{
public:
    explicit KROpenXMLDocument(bool bDeclaration = false);
    ~KROpenXMLDocument() override;

    // The element or its nearest ancestor of that name; null when none.
    KRXmlElement* GetAncestor(KRXmlElement* pElement, const KRString& sName);
    // Appends the descendants of that name in document order (an element
    // before its descendants); the inside of group content controls only
    // with bIntoGroups, of other content controls only with bIntoOtherSdt.
    static void FindAllElements(KRXmlElement* pStart, const KRString& sName, KROArray<KRXmlElement*, KRXmlElement*>* pList,
                                bool bIntoGroups, bool bIntoOtherSdt);
    static KRXmlElement* FindFirstElement(KRXmlElement* pStart, const KRString& sName);
    // A w:sdt whose w:sdtPr has a w:group.
    static bool IsSdtGroup(const KRXmlElement* pElement);
    // SIT_CHART around a c:chart, SIT_TABLE around a w:tbl.
    static bool IsStdAroundContent(KRXmlElement* pElement, const KRString& sTagName);
    // Position and size (EMU) from a v:shape's style: four keys, or any two
    // with iSizeOnly not 0. A value that does not fit an int counts as none.
    [[nodiscard]] bool GetShapePosAndSize(const KRXmlElement* pShape, int& x, int& y, int& cx, int& cy,
                                          int iSizeOnly);
    // The largest size of that width-to-height ratio inside the size; the
    // size itself for a ratio that is not a positive number.
    KRIntSize2D GetNewSizeFromAspectRatio(const KRIntSize2D& size, float fAspectRatio) const;
};

// A report table as a chart: the table (not owned, it must outlive this),
// the chart title and the axis titles.
class KRChartData
{
public:
    explicit KRChartData(const qln::rep::Table& table);
    KRChartData(const KRChartData& other);
    KRChartData& operator=(const KRChartData& other) = delete;
    ~KRChartData();

    void SetTitle(const KRString& sTitle) { m_sTitle = sTitle; }
    size_t RowCount() const;
    size_t ColumnCount() const;
    const qln::rep::Table* GetTableData() const { return m_pTable; }
    // The cell as an engine string.
    KRString GetCell(size_t row, size_t column) const;
    const KRString& GetTitle() const { return m_sTitle; }
    const KRString& GetXAxisTitle() const { return m_sXAxisTitle; }
    const KRString& GetYAxisTitle() const { return m_sYAxisTitle; }
    // Spreadsheet column letters of a zero-based index: A .. Z, AA, AB ...
    static KRString GetColumnIDFromIndex(int iIndex);

private:
    const qln::rep::Table* m_pTable;
    KRString m_sTitle;
    KRString m_sXAxisTitle;
    KRString m_sYAxisTitle;
};

class KROpenXMLArchive : public XBZipArchive
{
public:
    KROpenXMLArchive();
    ~KROpenXMLArchive() override;

    using XBZipArchive::Open;
    // Opens the package and reads the Office version once.
    [[nodiscard]] bool Open(const KRString& sFilename, XBZipAccessMode eMode) override;

    int GetOfficeVersion();

    // Content types.
    [[nodiscard]] bool AddContentToContentTypesXml(const KRString& sValue, OXMLContentTypeTag eTag);
    bool DoValueOfTagExistInContentTypes(const KRString& sAttribute, const KRString& sValue);
    // Settles the archive and drops Override entries whose part is missing.
    void ResetContentDoc();

    // Relationships.
    [[nodiscard]] bool GetRelsRelationFiles(const KRString& sRelsPath, TargetType eType, KRStringArray* pTargets,
                                            KRStringArray* pIds);
    KRString GetIdOfTarget(const KRString& sRelsPath, const KRString& sTarget);
    KRString GetTargetOfId(const KRString& sRelsPath, const KRString& sId);
    // The id written or found; empty on failure (also when the next number
    // would not fit an int).
    KRString AddTargetInRelsFile(const KRString& sRelsPath, const KRString& sType, const KRString& sTarget,
                                 const KRString& sTargetMode, const KRString& sId);
    [[nodiscard]] bool ReplaceTargetInRelsFile(const KRString& sRelsPath, const KRString& sOldTarget,
                                               const KRString& sNewTarget);
    [[nodiscard]] bool RemoveRelationFromRelsFile(const KRString& sRelsPath, const KRString& sId);
    KRString AddFileToPresentationRels(const KRString& sFileName);

    // Part naming; empty on failure.
    KRString GetNextFileName(const KRString& sPath);
    KRString RenameAndSaveDocument(KRXmlDocument& doc, TargetType& eType, bool bRelative);

    // Media and obsolete parts.
    [[nodiscard]] bool AddMediaFileToArchive(const KRString& sSourcePath, KRString& sTarget);
    [[nodiscard]] bool DeleteObsoleteFiles();
    void AddObsoleteFile(const KRString& sPath) { m_aObsoleteFiles.AddGrow(sPath); }
    const KRStringArray& GetObsoleteFiles() const { return m_aObsoleteFiles; }

    // 3D viewer controls and embedded KRFx files (KROOpenXMLArchiveKrfx.cpp).
    [[nodiscard]] bool AddActiveXPluginFile(const KRString& sRelsPath, const KRString& sKrfxPath,
                                            const KRString& sTemplateId, const KRString& sNewId);
    bool SetKrfxPathForPlugin(KRXmlDocument& doc, const KRString& sKrfxPath);
    int ReplacePathToKrfxFileInPlugins(const KRString& sOldValue, const KRString& sNewValue);
    int GetReferredKrfxFiles(KRStringArray* pList, bool bEmbedded);
    [[nodiscard]] bool UpdateKrfxPathReference(KRString& sReferenceId, KRString sFilePath, bool bAdd);
    [[nodiscard]] bool EmbedKrfxInArchive(const KRString& sFileUrl, KRString& sStoredName);
    // With bSummary, *psSummary (when given) receives the summary text.
    [[nodiscard]] bool EmbedAllKrfxFilesInArchive(bool bSummary, KRString* psSummary = nullptr);
    void ConvertFromOldPlugin();
    // How a 3D viewer control names a KRFx file: by the file name alone when
    // it lies in the package's folder, else by the path as given.
    KRString GetControlKrfxReference(const KRString& sKrfxPath) const;

    // Charts and their workbooks (KROOpenXMLArchiveCharts.cpp).
    [[nodiscard]] bool UpdateChart(const KRString& sChartPath, const KRChartData& data);
    void SetChartTitle(KRXmlElement* pTitle, const KRString& sText);
    [[nodiscard]] bool UpdateChartWorkSheet(const KRString& sChartPath, const KRChartData& data);
    [[nodiscard]] bool DuplicateChartDocuments(const KRString& sChartTarget, bool bMarkObsolete);

    static const wchar_t* const sm_szPathSeparator;
    static const wchar_t* const sm_szContentTypesFile;
    static const wchar_t* const sm_szRelsPath;
    static const wchar_t* const sm_szPowerPoint;
    static const wchar_t* const sm_szWord;
    static const wchar_t* const sm_szContentTypeActiveX;
    static const wchar_t* const sm_szContentTypeChart;
    static const wchar_t* const sm_szContentTypeNotesSlide;
    static const wchar_t* const sm_szRelationTypeSlide;
    static const wchar_t* const sm_szRelationTypeControl;
    static const wchar_t* const sm_szRelationTypeImage;
    static const wchar_t* const sm_szRelationTypeHyperLink;
    static const wchar_t* const sm_szRelationTypeChart;
    static const wchar_t* const sm_szKrfxRelationId;
    static const wchar_t* const sm_szEmbeddedKeyWord;
    static const wchar_t* const sm_szEmbeddedTemplate;
    static const wchar_t* const sm_szEmbeddedTemplateFileName;
    // Settings of our own: the 3D viewer control's class identifier, the
    // relationship type of embedded KRFx files and the reference list's
    // namespace.
    static const wchar_t* const sm_szViewerClassId;
    static const wchar_t* const sm_szRelationTypeKrfx;
    static const wchar_t* const sm_szKrfxReferenceNamespace;

protected:
    // The package's control parts that are 3D viewer controls.
    KRStringArray ListViewerControlParts();
    bool ReadViewerControl(const KRString& sPart, KRXmlDocument& doc);

    KROpenXMLEmbeddedFiles m_embeddedFiles;
    KRStringArray m_aObsoleteFiles;
    KRString m_sSlideContentType;
    KRString m_sTagsContentType;
    KRString m_sMainRelsPath;
    KRString m_sKrfxFolder;
    KRString m_sAppFolder;
    KRString m_sMediaFolder;
    int m_iOfficeVersion = 0;
};
