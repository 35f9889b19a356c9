// Charts with embedded workbooks. A template chart (line or scatter) gets
// one series per report column after the first, each with its formulas and
// caches; the workbook the chart refers to gets the same table in its
// worksheet, table part and shared strings. The workbook is a zip package
// stored as one entry: it is extracted into a memory file, read there by a
// second archive wrapper, written anew into another memory file (the three
// filled parts, every other entry copied) and stored back with one write, so
// no temporary file is made and a failure leaves the stored workbook as it
// was.
//
// A body cell that is no number is stored as an inline string: a value
// cell holding text would make the workbook unreadable.
//
// The chart part and the workbook come from the template: an element or
// part they lack is the template's fault, logged with its name, and the
// update fails without reading or writing through it (never an assertion,
// which a host may stop on).
//
// Large tables: every series is built in place inside the chart tree (an
// empty series is inserted, then filled), so no series is copied once
// built, and the column letters are worked out once per column.

#include "impl/KROOpenXMLArchive.h"

#include "impl/KROOpenXMLArchive_p.h"
#include "impl/KROReportText.h"
#include "impl/XBZipMemFile.h"

#include "qlnRepTable.h"
#include "qlnUgConvert_p.h"

#include "Foundation/KROStringArray.h"

#include "ZipMemFile.h"

#include "zvlAssert.h"

#include <climits>
#include <cstdlib>
#include <string>
#include <vector>

// --- KRChartData -------------------------------------------------------------

KRChartData::KRChartData(const qln::rep::Table& table)
    : m_pTable(&table),
      m_sXAxisTitle(qln::ug::Convert::toKRString(table.chartXAxisTitle())),
      m_sYAxisTitle(qln::ug::Convert::toKRString(table.chartYAxisTitle()))
{
}

KRChartData::KRChartData(const KRChartData& other) = default;

KRChartData::~KRChartData() = default;

size_t KRChartData::RowCount() const
{
    return m_pTable->rowCount();
}

size_t KRChartData::ColumnCount() const
{
    return m_pTable->columnCount();
}

KRString KRChartData::GetCell(size_t row, size_t column) const
{
    return qln::ug::Convert::toKRString(m_pTable->value(row, column));
}

KRString KRChartData::GetColumnIDFromIndex(int iIndex)
{
    ZVL_ASSERT(iIndex >= 0);
    if (iIndex < 0) return KRString();
    // Bijective base 26: at most 7 letters for an int.
    wchar_t aszLetters[8];
    int iPos = 7;
    aszLetters[iPos] = 0;
    long long n = static_cast<long long>(iIndex) + 1;
    while (n > 0)
    {
        const long long r = (n - 1) % 26;
        aszLetters[--iPos] = static_cast<wchar_t>(L'A' + r);
        n = (n - 1) / 26;
    }
    return KRString(aszLetters + iPos);
}

// --- chart part ----------------------------------------------------------------

namespace {

KRXmlElement* ChartChild(KRXmlElement* pParent, const wchar_t* pszName, const KRString& sText = KRString())
{
    return pParent->AddChildElement(KRString(pszName), sText);
}

KRXmlElement* ChartValChild(KRXmlElement* pParent, const wchar_t* pszName, const KRString& sVal)
{
    KRXmlElement* p = pParent->AddChildElement(KRString(pszName));
    p->AddAttributeString(KRString(L"val"), sVal);
    return p;
}

// c:numCache's head: format code and point count.
KRXmlElement* ChartNumCache(KRXmlElement* pNumRef, int iPoints)
{
    KRXmlElement* pCache = ChartChild(pNumRef, L"c:numCache");
    ChartChild(pCache, L"c:formatCode", KRString(L"General"));
    ChartValChild(pCache, L"c:ptCount", KRString::Make(iPoints));
    return pCache;
}

// Hot-loop building: elements of names and texts known as UTF-8, linked
// without the engine-string conversions of the wrapper's operations.
KRXmlElement* ChartFastChild(TiXmlNode* pParent, const char* pszName, const std::string* psText = nullptr)
{
    auto* pChild = new KRXmlElement(pszName);
    if (psText) pChild->LinkEndChild(new TiXmlText(psText->c_str()));
    pParent->LinkEndChild(pChild);
    return pChild;
}

void ChartPoint(KRXmlElement* pCache, int iIndex, const KRString& sValue)
{
    KRXmlElement* pPt = ChartFastChild(pCache, "c:pt");
    pPt->SetAttribute("idx", iIndex);
    const std::string sText = KRReportText::ToUtf8(sValue);
    ChartFastChild(pPt, "c:v", &sText);
}

// Logs that the chart part lacks the element; false.
bool ChartPartLacks(const KRString& sChartPath, const char* pszElement)
{
    return oxml::Lacks(KRString(L"Chart part '") + sChartPath + L"'", pszElement);
}

// The trimmed cell when it reads as a number.
bool ChartNumber(const KRString& sCell, KRString& sNumber)
{
    sNumber = sCell;
    sNumber.Trim();
    return sNumber.IsNumber(false);
}

} // namespace

void KROpenXMLArchive::SetChartTitle(KRXmlElement* pTitle, const KRString& sText)
{
    if (!pTitle) return;
    if (KRXmlElement* pRun = KROpenXMLDocument::FindFirstElement(pTitle, KRString(L"a:r")))
    {
        if (KRXmlElement* pT = pRun->GetFirstChildElement(KRString(L"a:t"))) pT->SetValue(sText);
        for (KRXmlElement* p = pRun->GetNextSiblingElement(KRString(L"a:r")); p;
             p = p->GetNextSiblingElement(KRString(L"a:r")))
            if (KRXmlElement* pT = p->GetFirstChildElement(KRString(L"a:t"))) pT->SetValue(KRString());
        return;
    }
    KRXmlElement* pRich = ChartChild(ChartChild(pTitle, L"c:tx"), L"c:rich");
    ChartChild(pRich, L"a:bodyPr");
    ChartChild(pRich, L"a:lstStyle");
    KRXmlElement* pPara = ChartChild(pRich, L"a:p");
    ChartChild(ChartChild(pPara, L"a:pPr"), L"a:defRPr");
    KRXmlElement* pRun = ChartChild(pPara, L"a:r");
    ChartChild(pRun, L"a:rPr");
    ChartChild(pRun, L"a:t", sText);
    ChartChild(pPara, L"a:endParaRPr");
}

bool KROpenXMLArchive::UpdateChart(const KRString& sChartPath, const KRChartData& data)
{
    const size_t uRows = data.RowCount();
    const size_t uCols = data.ColumnCount();
    if (uRows == 0 || uCols == 0 || uRows > static_cast<size_t>(INT_MAX) || uCols > static_cast<size_t>(INT_MAX))
        return false;
    const int iRows = static_cast<int>(uRows);
    const int iCols = static_cast<int>(uCols);

    KRXmlElement xRef("c:numRef");
    ChartChild(&xRef, L"c:f", KRString::MakeForm("Sheet1!$A$2:$A$%d", iRows));
    KRXmlElement* pXAxisNumCache = ChartNumCache(&xRef, iRows - 1);
    for (int i = 1; i < iRows; ++i)
    {
        KRString sNumber;
        if (iCols <= 1 || !ChartNumber(data.GetCell(static_cast<size_t>(i), 0), sNumber)) return false;
        ChartPoint(pXAxisNumCache, i - 1, sNumber);
    }

    KRXmlDocument doc;
    KRXmlElement* pRoot = oxml::ReadPart(*this, sChartPath, doc);
    if (!pRoot) return false;
    KRXmlElement* pChart = KRString(pRoot->Value()) == L"c:chartSpace" ? oxml::FirstChild(pRoot, L"c:chart") : nullptr;
    if (!pChart) return ChartPartLacks(sChartPath, "c:chartSpace/c:chart");
    if (KRXmlElement* pTitle = oxml::FirstChild(pChart, L"c:title")) SetChartTitle(pTitle, data.GetTitle());
    KRXmlElement* pPlotArea = oxml::FirstChild(pChart, L"c:plotArea");
    if (!pPlotArea) return ChartPartLacks(sChartPath, "c:plotArea");
    const bool bLine = oxml::FirstChild(pPlotArea, L"c:lineChart") != nullptr;
    if (!bLine && !oxml::FirstChild(pPlotArea, L"c:scatterChart")) return true;

    KRXmlElement* pXAxis = oxml::FirstChild(pPlotArea, bLine ? L"c:catAx" : L"c:valAx");
    if (!pXAxis) return ChartPartLacks(sChartPath, bLine ? "c:catAx" : "c:valAx");
    KRXmlElement* pYAxis = pXAxis->GetNextSiblingElement(KRString(L"c:valAx"));
    if (!pYAxis) return ChartPartLacks(sChartPath, "c:valAx after its x axis");
    if (KRXmlElement* pTitle = oxml::FirstChild(pXAxis, L"c:title")) SetChartTitle(pTitle, data.GetXAxisTitle());
    if (KRXmlElement* pTitle = oxml::FirstChild(pYAxis, L"c:title")) SetChartTitle(pTitle, data.GetYAxisTitle());

    KRXmlElement* pLayoutElt = oxml::FirstChild(pPlotArea, L"c:layout");
    if (!pLayoutElt) return ChartPartLacks(sChartPath, "c:layout");
    KRXmlElement* pChartElt = pLayoutElt->GetNextSiblingElement();
    if (!pChartElt) return ChartPartLacks(sChartPath, "chart group after c:layout");
    KRXmlElement* pSer = oxml::FirstChild(pChartElt, L"c:ser");
    if (!pSer) return ChartPartLacks(sChartPath, "c:ser in its chart group");

    for (int j = 1; j < iCols; ++j)
    {
        const KRString sLetters = KRChartData::GetColumnIDFromIndex(j);
        KRXmlElement* pCSer = KRXmlElement::FromNode(pChartElt->InsertBeforeChild(pSer, KRXmlElement("c:ser")));
        ZVL_ASSERT(pCSer);
        if (!pCSer) return false;
        ChartValChild(pCSer, L"c:idx", KRString::Make(j - 1));
        ChartValChild(pCSer, L"c:order", KRString::Make(j - 1));
        KRXmlElement* pCStrRef = ChartChild(ChartChild(pCSer, L"c:tx"), L"c:strRef");
        ChartChild(pCStrRef, L"c:f", KRString::MakeFormWide(L"Sheet1!$%ls$1", ~sLetters));
        KRXmlElement* pStrCache = ChartChild(pCStrRef, L"c:strCache");
        ChartValChild(pStrCache, L"c:ptCount", KRString(L"1"));
        ChartPoint(pStrCache, 0, data.GetCell(0, static_cast<size_t>(j)));
        ChartValChild(ChartChild(pCSer, L"c:marker"), L"c:symbol", KRString(L"none"));
        ChartChild(pCSer, bLine ? L"c:cat" : L"c:xVal")->InsertEndChild(xRef);
        KRXmlElement* pNumRef = ChartChild(ChartChild(pCSer, bLine ? L"c:val" : L"c:yVal"), L"c:numRef");
        ChartChild(pNumRef, L"c:f",
                   KRString::MakeFormWide(L"Sheet1!$%ls$2:$%ls$%d", ~sLetters, ~sLetters, iRows));
        KRXmlElement* pCNumCache = ChartNumCache(pNumRef, iRows - 1);
        for (int i = 1; i < iRows; ++i)
        {
            KRString sNumber;
            if (!ChartNumber(data.GetCell(static_cast<size_t>(i), static_cast<size_t>(j)), sNumber))
                sNumber = L"0";
            ChartPoint(pCNumCache, i - 1, sNumber);
        }
    }
    for (KRXmlElement* p = pSer; p;)
    {
        KRXmlElement* pNext = p->GetNextSiblingElement(KRString(L"c:ser"));
        pChartElt->RemoveChild(p);
        p = pNext;
    }
    if (!WriteXmlFile(sChartPath, doc, true)) return false;
    return UpdateChartWorkSheet(sChartPath, data);
}

namespace {

// Logs that the chart's workbook lacks what is named; false.
bool ChartBookLacks(const KRString& sBook, const KRString& sWhat)
{
    return oxml::Lacks(KRString(L"Chart workbook '") + sBook + L"'", KRReportText::ToUtf8(sWhat).c_str());
}

// The root of a workbook part; null after logging when the part is missing
// or has another root.
KRXmlElement* ChartBookRoot(XBZipArchive& book, const KRString& sBook, const wchar_t* pszEntry, KRXmlDocument& doc,
                            const wchar_t* pszRoot)
{
    KRXmlElement* pRoot = oxml::ReadPart(book, KRString(pszEntry), doc);
    if (pRoot && KRString(pRoot->Value()) == pszRoot) return pRoot;
    ChartBookLacks(sBook, KRString(L"part ") + pszEntry + L" with the root " + pszRoot);
    return nullptr;
}

// The first child of that name; null after logging when there is none.
KRXmlElement* ChartBookChild(KRXmlElement* pParent, const KRString& sBook, const wchar_t* pszEntry,
                             const wchar_t* pszName)
{
    if (KRXmlElement* pChild = oxml::FirstChild(pParent, pszName)) return pChild;
    ChartBookLacks(sBook, KRString(pszName) + L" in " + pszEntry);
    return nullptr;
}

// The workbook parts that take the table, read from the workbook and filled.
struct ChartBookParts
{
    KRXmlDocument sheet;
    KRXmlDocument table;
    KRXmlDocument strings;
};

const wchar_t* const s_szChartSheet = L"xl/worksheets/sheet1.xml";
const wchar_t* const s_szChartTable = L"xl/tables/table1.xml";
const wchar_t* const s_szChartStrings = L"xl/sharedStrings.xml";

bool ChartFillWorkbook(XBZipArchive& book, const KRString& sBook, const KRChartData& data, int iRows, int iCols,
                       ChartBookParts& parts)
{
    std::vector<KRString> asLetters(static_cast<size_t>(iCols));
    for (int c = 0; c < iCols; ++c) asLetters[static_cast<size_t>(c)] = KRChartData::GetColumnIDFromIndex(c);
    const KRString sRange = KRString(L"A1:") + asLetters.back() + KRString::Make(iRows);

    KRXmlDocument& sheet = parts.sheet;
    KRXmlElement* pRoot = ChartBookRoot(book, sBook, s_szChartSheet, sheet, L"worksheet");
    if (!pRoot) return false;
    KRXmlElement* pDimension = ChartBookChild(pRoot, sBook, s_szChartSheet, L"dimension");
    if (!pDimension) return false;
    pDimension->AddAttributeString(KRString(L"ref"), sRange);
    KRXmlElement* pSheetData = ChartBookChild(pRoot, sBook, s_szChartSheet, L"sheetData");
    if (!pSheetData) return false;
    pSheetData->Clear();
    const KRString sSpans = KRString(L"1:") + KRString::Make(iCols);
    std::vector<std::string> asLetters8(asLetters.size());
    for (size_t c = 0; c < asLetters.size(); ++c) asLetters8[c] = KRReportText::ToUtf8(asLetters[c]);
    const std::string sSpans8 = KRReportText::ToUtf8(sSpans);
    for (int i = 0; i < iRows; ++i)
    {
        KRXmlElement* pRow = ChartFastChild(pSheetData, "row");
        const std::string sRow = std::to_string(i + 1);
        pRow->SetAttribute("r", sRow.c_str());
        pRow->SetAttribute("spans", sSpans8.c_str());
        for (int c = 0; c < iCols; ++c)
        {
            KRXmlElement* pCol = ChartFastChild(pRow, "c");
            pCol->SetAttribute("r", (asLetters8[static_cast<size_t>(c)] + sRow).c_str());
            pCol->SetAttribute("s", "1");
            if (i == 0)
            {
                pCol->SetAttribute("t", "s");
                const std::string sIndex = std::to_string(c);
                ChartFastChild(pCol, "v", &sIndex);
                continue;
            }
            // A value cell must hold a number: other texts go in as inline
            // strings, so the workbook stays readable.
            KRString sNumber;
            const KRString sCell = data.GetCell(static_cast<size_t>(i), static_cast<size_t>(c));
            if (ChartNumber(sCell, sNumber))
            {
                const std::string sText = KRReportText::ToUtf8(sNumber);
                ChartFastChild(pCol, "v", &sText);
            }
            else
            {
                pCol->SetAttribute("t", "inlineStr");
                const std::string sText = KRReportText::ToUtf8(sCell);
                ChartFastChild(ChartFastChild(pCol, "is"), "t", &sText);
            }
        }
    }

    KRXmlElement* pTableRoot = ChartBookRoot(book, sBook, s_szChartTable, parts.table, L"table");
    if (!pTableRoot) return false;
    pTableRoot->AddAttributeString(KRString(L"ref"), sRange);
    pTableRoot->AddAttributeString(KRString(L"displayName"), KRString(L"SIT_CHART"));
    KRXmlElement* pTableColumns = ChartBookChild(pTableRoot, sBook, s_szChartTable, L"tableColumns");
    if (!pTableColumns) return false;
    pTableColumns->AddAttributeInt(KRString(L"count"), iCols);
    pTableColumns->Clear();

    KRXmlElement* pSharedStringRoot = ChartBookRoot(book, sBook, s_szChartStrings, parts.strings, L"sst");
    if (!pSharedStringRoot) return false;
    pSharedStringRoot->AddAttributeInt(KRString(L"count"), iCols);
    pSharedStringRoot->AddAttributeInt(KRString(L"uniqueCount"), iCols);
    pSharedStringRoot->Clear();
    for (int c = 0; c < iCols; ++c)
    {
        const KRString sHeader = data.GetCell(0, static_cast<size_t>(c));
        KRXmlElement* pColumn = pTableColumns->AddChildElement(KRString(L"tableColumn"));
        pColumn->AddAttributeInt(KRString(L"id"), c + 1);
        pColumn->AddAttributeString(KRString(L"name"), sHeader);
        ChartChild(pSharedStringRoot->AddChildElement(KRString(L"si")), L"t", sHeader);
    }
    return true;
}

// The workbook again, in a new archive: the filled parts in place of their
// entries, every other entry copied.
bool ChartWriteWorkbook(XBZipArchive& source, ChartBookParts& parts, XBZipMemFile& out)
{
    KRStringArray asNames;
    if (!source.FindFiles(KRString(), true, &asNames)) return false;
    XBZipArchive book;
    if (!book.Open(&out, XB_ZIP_CREATE)) return false;
    for (int i = 0; i < asNames.GetNumItems(); ++i)
    {
        const KRString& sName = asNames.Get(i);
        const KRXmlDocument* pFilled = sName == s_szChartSheet     ? &parts.sheet
                                       : sName == s_szChartTable   ? &parts.table
                                       : sName == s_szChartStrings ? &parts.strings
                                                                   : nullptr;
        if (pFilled)
        {
            if (!book.WriteXmlFile(sName, *pFilled, false)) return false;
            continue;
        }
        unsigned int uSize = 0;
        bool bError = false;
        void* pBytes = source.ReadDataRaw(sName, &uSize, &bError);
        const bool bCopied = !bError && book.WriteDataRaw(sName, pBytes ? pBytes : "", uSize, false);
        std::free(pBytes);
        if (!bCopied) return false;
    }
    return book.Close();
}

} // namespace

bool KROpenXMLArchive::UpdateChartWorkSheet(const KRString& sChartPath, const KRChartData& data)
{
    KRString sRels = sChartPath;
    sRels.Replace(KRString(L".."), m_sAppFolder);
    sRels.Replace(KRString(L"/charts/"), KRString(L"/charts/_rels/"));
    sRels.Replace(KRString(L".xml"), KRString(L".xml.rels"));
    Close();
    if (!ReOpenFile()) return false;
    KRString sBook = GetTargetOfId(sRels, KRString(L"rId1"));
    sBook.Replace(KRString(L".."), m_sAppFolder);
    const int iBook = sBook.IsEmpty() ? -1 : FindFile(sBook);
    if (iBook < 0) return false;
    const size_t uRows = data.RowCount();
    const size_t uCols = data.ColumnCount();
    if (uRows == 0 || uCols == 0 || uRows > static_cast<size_t>(INT_MAX) || uCols > static_cast<size_t>(INT_MAX))
        return false;

    // The workbook is read in memory and written anew into a second memory
    // file, so the stored one changes only with the final write.
    XBZipMemFile mem;
    if (!ExtractFile(iBook, &mem)) return false;
    XBZipMemFile out;
    {
        XBZipArchive book;
        if (!book.Open(&mem, XB_ZIP_OPEN_READ_ONLY)) return false;
        ChartBookParts parts;
        if (!ChartFillWorkbook(book, sBook, data, static_cast<int>(uRows), static_cast<int>(uCols), parts)) return false;
        if (!ChartWriteWorkbook(book, parts, out)) return false;
    }
    CZipMemFile* pBytes = out.GetMemFile();
    if (!pBytes || pBytes->GetLength() > UINT_MAX) return false;
    return WriteDataRaw(sBook, pBytes->GetData(), static_cast<unsigned int>(pBytes->GetLength()), true);
}

bool KROpenXMLArchive::DuplicateChartDocuments(const KRString& sChartTarget, bool bMarkObsolete)
{
    KRString sSourceRels = sChartTarget;
    sSourceRels.Replace(KRString(L"../charts/"), KRString(L"../charts/_rels/"));
    sSourceRels.Replace(KRString(L".xml"), KRString(L".xml.rels"));
    sSourceRels.Replace(KRString(L".."), m_sAppFolder);
    KRXmlDocument rels;
    if (!ReadXmlFile(sSourceRels, &rels)) return false;
    TargetType eKind = TARGET_CHART_RELS;
    KRString sNewRels = RenameAndSaveDocument(rels, eKind, true);
    if (sNewRels.IsEmpty()) return false;
    sNewRels.Replace(KRString(L".."), m_sAppFolder);
    const KRString sBookTarget = GetTargetOfId(sNewRels, KRString(L"rId1"));
    if (sBookTarget.IsEmpty()) return false;
    const KRString sCopy = GetNextFileName(sBookTarget);
    KRString sSourceBook = sBookTarget;
    sSourceBook.Replace(KRString(L".."), m_sAppFolder);
    const int iSource = FindFile(sSourceBook);
    if (sCopy.IsEmpty() || iSource < 0) return false;
    {
        XBZipMemFile mem;
        if (!ExtractFile(iSource, &mem) || !AddNewFile(mem, sCopy)) return false;
    }
    KRString sCopyTarget = sCopy;
    sCopyTarget.Replace(m_sAppFolder, KRString(L".."), 1);
    sCopyTarget.Replace(L'\\', L'/');
    if (!ReplaceTargetInRelsFile(sNewRels, sBookTarget, sCopyTarget)) return false;
    KRString sChartPart = sNewRels;
    sChartPart.Replace(L'\\', L'/');
    sChartPart.Replace(KRString(L"/_rels"), KRString());
    sChartPart.Replace(KRString(L".rels"), KRString());
    if (!AddContentToContentTypesXml(KRString(L"/") + sChartPart, OXML_CONTENT_CHART)) return false;
    if (bMarkObsolete)
    {
        KRString sSourceChart = sChartTarget;
        sSourceChart.Replace(KRString(L".."), m_sAppFolder);
        m_aObsoleteFiles.AddGrow(sSourceChart);
        m_aObsoleteFiles.AddGrow(sSourceRels);
        m_aObsoleteFiles.AddGrow(sSourceBook);
    }
    return true;
}
