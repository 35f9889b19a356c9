// Report tables in slides and word-processor documents.
//
// The new table is built beside the template (inserted empty in the
// template's place, or appended to the frame's graphic data) and filled
// there, so no finished row or cell is ever copied again. Every body cell
// of a column starts as the same cell: the template's cell of that column
// with its merge marks dropped and the run its text goes into made, or a
// plain cell. That prototype is made once per column; each body cell is a
// copy of it whose first run gets the report text.
//
// A part written straight after the fill (a slide; a document outside a
// batch) needs no elements for its body rows: each prototype is printed
// once around the place of its text, and the rows are printed from those
// pieces beside the tree (KRXmlPrintedChildren), byte for byte what their
// elements would print. A table of 100,000 cells built as elements takes
// some twenty times the memory of its text, and making that memory ready
// cost more than printing it.
//
// Template rows may hold fewer cells than the grid has columns (invalid,
// or merged cells in documents): a column past a row's last cell gets a
// plain cell and no cell beyond the last is read. Cells copied from the
// template lose their merge marks, so that every report cell shows.

#include "impl/KROOpenXMLTables.h"

#include "impl/KROOpenXMLArchive_p.h"
#include "impl/KROOpenXMLPptArchive.h"
#include "impl/KROOpenXMLWordArchive.h"
#include "impl/KROXmlDocument.h"
#include "impl/KROXmlElement.h"

#include "qlnRepTable.h"

#include "zvlAssert.h"

#include <climits>
#include <cstring>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace {

using TablesElements = std::vector<KRXmlElement*>;
using TablesCells = std::vector<std::unique_ptr<KRXmlElement>>;

// The run properties a new run of a slide cell takes.
struct TablesRunProps
{
    KRString sLang;
    int iSize = -1;
};

TablesRunProps TablesPropsOf(const KRXmlElement* pElement)
{
    TablesRunProps props;
    if (!pElement) return props;
    props.sLang = oxml::Attribute(pElement, L"lang");
    props.iSize = pElement->GetAttributeInt(KRString(L"sz"), -1);
    return props;
}

// The child of that name; the names are the plain bytes of the part, so
// the walk through a cell converts nothing.
KRXmlElement* TablesChild(KRXmlElement* pParent, const char* pszName)
{
    return pParent ? KRXmlElement::FromNode(pParent->FirstChildElement(pszName)) : nullptr;
}

// The element's text made the cell's text (UTF-8, as the part holds it);
// the text node that holds it.
TiXmlText* TablesPutText(KRXmlElement* pText, const qln::Str& text)
{
    TiXmlNode* pFirst = pText->FirstChild();
    if (pFirst && pFirst->ToText())
    {
        pFirst->SetValue(text.c_str());
        return pFirst->ToText();
    }
    TiXmlText* pNew = new TiXmlText(text.c_str());
    pText->LinkEndChild(pNew);
    return pNew;
}

// Word drops the spaces at either end of a text unless told to keep them.
bool TablesKeepsSpaces(const qln::Str& text)
{
    const std::string& sBytes = text.toStdString();
    return !sBytes.empty() && (sBytes.front() == ' ' || sBytes.back() == ' ');
}

void TablesSetWordText(KRXmlElement* pText, const qln::Str& text)
{
    TablesPutText(pText, text);
    if (TablesKeepsSpaces(text)) pText->SetAttribute("xml:space", "preserve");
}

// The a:t (w:t) of a copy of a cell prototype: the first of the first run
// of the first paragraph.
KRXmlElement* TablesCellText(KRXmlElement* pCell, bool bSlide)
{
    if (bSlide)
        return TablesChild(TablesChild(TablesChild(TablesChild(pCell, "a:txBody"), "a:p"), "a:r"), "a:t");
    return TablesChild(TablesChild(TablesChild(pCell, "w:p"), "w:r"), "w:t");
}

void TablesSetCellText(KRXmlElement* pCell, const qln::Str& text, bool bSlide)
{
    KRXmlElement* pText = TablesCellText(pCell, bSlide);
    if (!pText) return;
    if (bSlide)
        TablesPutText(pText, text);
    else
        TablesSetWordText(pText, text);
}

TablesElements TablesChildren(KRXmlElement* pParent, const wchar_t* pszName)
{
    TablesElements aChildren;
    const KRString sName(pszName);
    for (KRXmlElement* p = oxml::FirstChild(pParent, pszName); p; p = p->GetNextSiblingElement(sName))
        aChildren.push_back(p);
    return aChildren;
}

long long TablesWidthSum(const TablesElements& aColumns, const wchar_t* pszAttribute)
{
    long long iTotal = 0;
    for (const KRXmlElement* p : aColumns) iTotal += p->GetAttributeInt(KRString(pszAttribute), 0);
    return iTotal;
}

// The total width shared by the columns, as an attribute value.
KRString TablesColumnWidth(long long iTotal, size_t uColumns)
{
    long long iWidth = iTotal / static_cast<long long>(uColumns);
    if (iWidth > INT_MAX) iWidth = INT_MAX;
    if (iWidth < 0) iWidth = 0;
    return KRString::Make(static_cast<int>(iWidth));
}

// Before the child, or at the end without one.
KRXmlElement* TablesInsertBefore(KRXmlElement* pParent, KRXmlElement* pBefore, const wchar_t* pszName)
{
    return pBefore ? pParent->AddChildElementBefore(pBefore, KRString(pszName))
                   : pParent->AddChildElement(KRString(pszName));
}

KRXmlElement* TablesAppendCopy(KRXmlElement* pParent, const KRXmlElement* pSource)
{
    return KRXmlElement::FromNode(pParent->InsertEndChild(*pSource));
}

std::unique_ptr<KRXmlElement> TablesCopy(const KRXmlElement& source)
{
    return std::unique_ptr<KRXmlElement>(KRXmlElement::FromNode(source.Clone()));
}

// A prototype printed around the place of its text, as a copy of it prints
// once the text is set there.
struct TablesPrinted
{
    std::string sBefore;
    std::string sAfter;
    // False for a cell without a place for its text, printed whole.
    bool bText = false;
    bool bCData = false;
};

// A cell, or a row with bRow (a text child standing for its cells); with
// bKeepSpaces a document cell as a text with spaces at either end marks it.
TablesPrinted TablesPrint(const KRXmlElement& prototype, bool bRow, bool bSlide, bool bKeepSpaces)
{
    const std::unique_ptr<KRXmlElement> pCopy = TablesCopy(prototype);
    TablesPrinted printed;
    KRXmlElement* pText = !pCopy ? nullptr : bRow ? pCopy.get() : TablesCellText(pCopy.get(), bSlide);
    if (!pText)
    {
        if (pCopy) printed.sBefore = KRXmlDocument::PrintCompactAround(*pCopy, nullptr).first;
        return printed;
    }
    const TiXmlText* pHole = TablesPutText(pText, qln::Str());
    if (bKeepSpaces) pText->SetAttribute("xml:space", "preserve");
    printed.bText = true;
    printed.bCData = pHole->CDATA();
    std::tie(printed.sBefore, printed.sAfter) = KRXmlDocument::PrintCompactAround(*pCopy, pHole);
    return printed;
}

// The rows of a new table from the given row on: each a copy of the row
// prototype holding, per column, a copy of the column's cell prototype
// with the report text. Built below the table, or, with a list, printed
// for it into the list.
class TablesRows
{
public:
    TablesRows(const KRXmlElement& row, TablesCells aCells, bool bSlide)
        : m_row(row), m_aCells(std::move(aCells)), m_bSlide(bSlide)
    {
    }

    void Add(KRXmlElement* pTable, const qln::rep::Table& table, size_t uFirst, KRXmlPrintedChildrenList* pPrinted)
    {
        if (uFirst >= table.rowCount()) return;
        if (!pPrinted)
        {
            for (size_t r = uFirst; r < table.rowCount(); ++r)
            {
                KRXmlElement* pRow = TablesAppendCopy(pTable, &m_row);
                for (size_t c = 0; c < m_aCells.size(); ++c)
                    if (m_aCells[c])
                        TablesSetCellText(TablesAppendCopy(pRow, m_aCells[c].get()), table.value(r, c), m_bSlide);
            }
            return;
        }
        pPrinted->push_back({pTable, Print(table, uFirst)});
    }

private:
    std::string Print(const qln::rep::Table& table, size_t uFirst) const
    {
        const TablesPrinted row = TablesPrint(m_row, true, m_bSlide, false);
        std::vector<TablesPrinted> aPlain;
        std::vector<TablesPrinted> aKeeping;
        size_t uFixed = row.sBefore.size() + row.sAfter.size();
        for (const std::unique_ptr<KRXmlElement>& pCell : m_aCells)
        {
            aPlain.push_back(pCell ? TablesPrint(*pCell, false, m_bSlide, false) : TablesPrinted());
            // Slide texts keep their spaces untold.
            aKeeping.push_back(m_bSlide || !pCell ? aPlain.back() : TablesPrint(*pCell, false, false, true));
            uFixed += aPlain.back().sBefore.size() + aPlain.back().sAfter.size();
        }
        const size_t uRows = table.rowCount();
        std::string sText;
        // The rows' bytes apart from their texts.
        sText.reserve(uFixed * (uRows - uFirst));
        for (size_t r = uFirst; r < uRows; ++r)
        {
            sText += row.sBefore;
            for (size_t c = 0; c < m_aCells.size(); ++c)
            {
                const qln::Str text = table.value(r, c);
                const TablesPrinted& cell = TablesKeepsSpaces(text) ? aKeeping[c] : aPlain[c];
                sText += cell.sBefore;
                if (cell.bText) PrintText(text, cell.bCData, &sText);
                sText += cell.sAfter;
            }
            sText += row.sAfter;
        }
        return sText;
    }

    // The text as its node prints: up to a zero byte, as the node holds it.
    static void PrintText(const qln::Str& text, bool bCData, std::string* pOut)
    {
        const std::string& sBytes = text.toStdString();
        const std::string sCut = sBytes.find('\0') == std::string::npos ? std::string() : std::string(text.c_str());
        const std::string& sText = sCut.empty() ? sBytes : sCut;
        if (bCData)
        {
            *pOut += "<![CDATA[";
            *pOut += sText;
            *pOut += "]]>";
        }
        else
            TiXmlBase::EncodeString(sText, pOut);
    }

    const KRXmlElement& m_row;
    TablesCells m_aCells;
    bool m_bSlide;
};

// --- slides -----------------------------------------------------------------

void TablesRunPropsInto(KRXmlElement* pRunProps, const TablesRunProps& props)
{
    pRunProps->AddAttributeString(KRString(L"lang"), props.sLang);
    pRunProps->AddAttributeString(KRString(L"smtClean"), KRString(L"0"));
    if (props.iSize != -1) pRunProps->AddAttributeInt(KRString(L"sz"), props.iSize);
}

void TablesDropSlideMerges(KRXmlElement* pCell)
{
    for (const char* pszName : {"gridSpan", "rowSpan", "hMerge", "vMerge"}) pCell->RemoveAttribute(pszName);
}

// The a:t of the first run of the cell's first paragraph, made where it is
// missing: a paragraph without a run gets one before its a:endParaRPr (at
// its end without one), with the paragraph's own run properties or the
// fallback.
KRXmlElement* TablesSlideCellText(KRXmlElement* pCell, const TablesRunProps* pFallback)
{
    KRXmlElement* pPara = TablesChild(TablesChild(pCell, "a:txBody"), "a:p");
    if (!pPara)
    {
        KRXmlElement* pBody = oxml::FirstChild(pCell, L"a:txBody");
        if (!pBody)
        {
            pBody = TablesInsertBefore(pCell, oxml::FirstChild(pCell, L"a:tcPr"), L"a:txBody");
            pBody->AddChildElement(KRString(L"a:bodyPr"));
            pBody->AddChildElement(KRString(L"a:lstStyle"));
        }
        pPara = pBody->AddChildElement(KRString(L"a:p"));
    }
    KRXmlElement* pRun = TablesChild(pPara, "a:r");
    if (!pRun)
    {
        KRXmlElement* pEnd = TablesChild(pPara, "a:endParaRPr");
        pRun = TablesInsertBefore(pPara, pEnd, L"a:r");
        TablesRunPropsInto(pRun->AddChildElement(KRString(L"a:rPr")), pFallback ? *pFallback : TablesPropsOf(pEnd));
    }
    KRXmlElement* pText = TablesChild(pRun, "a:t");
    return pText ? pText : pRun->AddChildElement(KRString(L"a:t"));
}

// A cell of the reshaped form: one paragraph of one run.
std::unique_ptr<KRXmlElement> TablesPlainSlideCell(const TablesRunProps& props)
{
    auto pCell = std::make_unique<KRXmlElement>("a:tc");
    KRXmlElement* pBody = pCell->AddChildElement(KRString(L"a:txBody"));
    pBody->AddChildElement(KRString(L"a:bodyPr"));
    pBody->AddChildElement(KRString(L"a:lstStyle"));
    KRXmlElement* pPara = pBody->AddChildElement(KRString(L"a:p"));
    KRXmlElement* pRun = pPara->AddChildElement(KRString(L"a:r"));
    TablesRunPropsInto(pRun->AddChildElement(KRString(L"a:rPr")), props);
    pRun->AddChildElement(KRString(L"a:t"));
    KRXmlElement* pEnd = pPara->AddChildElement(KRString(L"a:endParaRPr"));
    pEnd->AddAttributeString(KRString(L"lang"), props.sLang);
    if (props.iSize != -1) pEnd->AddAttributeInt(KRString(L"sz"), props.iSize);
    return pCell;
}

// The body cell of a column: the template row's cell of that column, its
// merge marks dropped and its text's run made, or a plain cell past the
// row's last cell.
TablesCells TablesSlideColumnCells(const TablesElements& aTemplate, size_t uColumns, const TablesRunProps& props)
{
    TablesCells aCells;
    for (size_t c = 0; c < uColumns; ++c)
    {
        std::unique_ptr<KRXmlElement> pCell = c < aTemplate.size() ? TablesCopy(*aTemplate[c]) : nullptr;
        if (!pCell)
        {
            aCells.push_back(TablesPlainSlideCell(props));
            continue;
        }
        TablesDropSlideMerges(pCell.get());
        (void)TablesSlideCellText(pCell.get(), &props);
        aCells.push_back(std::move(pCell));
    }
    return aCells;
}

// An empty a:tr of the height (0 when the template gave none).
std::unique_ptr<KRXmlElement> TablesSlideRow(const KRString& sHeight)
{
    auto pRow = std::make_unique<KRXmlElement>("a:tr");
    pRow->AddAttributeString(KRString(L"h"), sHeight.IsEmpty() ? KRString(L"0") : sHeight);
    return pRow;
}

void TablesSameShapeSlide(KRXmlElement* pNew, KRXmlElement* pGrid, KRXmlElement* pFirstRow,
                          const qln::rep::Table& table, KRXmlPrintedChildrenList* pPrinted)
{
    const size_t uColumns = table.columnCount();
    (void)TablesAppendCopy(pNew, pGrid);
    const TablesElements aHeader = TablesChildren(pFirstRow, L"a:tc");
    const TablesRunProps headerProps =
        TablesPropsOf(aHeader.empty() ? nullptr : aHeader[0]->GetFirstChildFromPath(KRString(L"a:txBody/a:p/a:endParaRPr")));
    KRXmlElement* pHeader = TablesAppendCopy(pNew, pFirstRow);
    if (!pHeader) return;
    const TablesElements aHeaderCopy = TablesChildren(pHeader, L"a:tc");
    const std::unique_ptr<KRXmlElement> headerCell = TablesPlainSlideCell(headerProps);
    for (size_t c = 0; c < uColumns; ++c)
    {
        if (c >= aHeaderCopy.size())
        {
            TablesSetCellText(TablesAppendCopy(pHeader, headerCell.get()), table.value(0, c), true);
            continue;
        }
        TablesDropSlideMerges(aHeaderCopy[c]);
        TablesPutText(TablesSlideCellText(aHeaderCopy[c], nullptr), table.value(0, c));
    }
    KRXmlElement* pSecond = pFirstRow->GetNextSiblingElement(KRString(L"a:tr"));
    KRXmlElement* pBodyRow = pSecond ? pSecond : pFirstRow;
    const TablesElements aBody = TablesChildren(pBodyRow, L"a:tc");
    const TablesRunProps bodyProps =
        TablesPropsOf(aBody.empty() ? nullptr : aBody[0]->GetFirstChildFromPath(KRString(L"a:txBody/a:p/a:endParaRPr")));
    const std::unique_ptr<KRXmlElement> row = TablesSlideRow(oxml::Attribute(pBodyRow, L"h"));
    TablesRows(*row, TablesSlideColumnCells(aBody, uColumns, bodyProps), true).Add(pNew, table, 1, pPrinted);
}

void TablesReshapedSlide(KRXmlElement* pNew, long long iTotalWidth, KRXmlElement* pFirstRow,
                         const qln::rep::Table& table, KRXmlPrintedChildrenList* pPrinted)
{
    const size_t uColumns = table.columnCount();
    const KRXmlElement* pFirstCell = oxml::FirstChild(pFirstRow, L"a:tc");
    const KRXmlElement* pSource =
        pFirstCell ? pFirstCell->GetFirstChildFromPath(KRString(L"a:txBody/a:p/a:endParaRPr")) : nullptr;
    if (!pSource && pFirstCell) pSource = pFirstCell->GetFirstChildFromPath(KRString(L"a:txBody/a:p/a:r/a:rPr"));
    const TablesRunProps props = TablesPropsOf(pSource);
    KRXmlElement* pGrid = pNew->AddChildElement(KRString(L"a:tblGrid"));
    const KRString sWidth = TablesColumnWidth(iTotalWidth, uColumns);
    for (size_t c = 0; c < uColumns; ++c) pGrid->AddChildElement(KRString(L"a:gridCol"))->AddAttributeString(KRString(L"w"), sWidth);
    const std::unique_ptr<KRXmlElement> row = TablesSlideRow(oxml::Attribute(pFirstRow, L"h"));
    TablesRows(*row, TablesSlideColumnCells(TablesElements(), uColumns, props), true).Add(pNew, table, 0, pPrinted);
}

// --- documents --------------------------------------------------------------

void TablesDropWordMerges(KRXmlElement* pCell)
{
    KRXmlElement* pProps = oxml::FirstChild(pCell, L"w:tcPr");
    for (const wchar_t* pszName : {L"w:gridSpan", L"w:vMerge", L"w:hMerge"})
        while (KRXmlElement* p = oxml::FirstChild(pProps, pszName)) pProps->RemoveChild(p);
}

// The w:t of the first run of the cell's first paragraph, made where it is
// missing.
KRXmlElement* TablesWordCellText(KRXmlElement* pCell)
{
    KRXmlElement* pPara = TablesChild(pCell, "w:p");
    if (!pPara) pPara = pCell->AddChildElement(KRString(L"w:p"));
    KRXmlElement* pRun = TablesChild(pPara, "w:r");
    if (!pRun) pRun = pPara->AddChildElement(KRString(L"w:r"));
    KRXmlElement* pText = TablesChild(pRun, "w:t");
    return pText ? pText : pRun->AddChildElement(KRString(L"w:t"));
}

// A plain cell of the width.
std::unique_ptr<KRXmlElement> TablesPlainWordCell(const KRString& sWidth)
{
    auto pCell = std::make_unique<KRXmlElement>("w:tc");
    KRXmlElement* pWidth = pCell->AddChildElement(KRString(L"w:tcPr"))->AddChildElement(KRString(L"w:tcW"));
    pWidth->AddAttributeString(KRString(L"w:w"), sWidth);
    pWidth->AddAttributeString(KRString(L"w:type"), KRString(L"dxa"));
    pCell->AddChildElement(KRString(L"w:p"))->AddChildElement(KRString(L"w:r"))->AddChildElement(KRString(L"w:t"));
    return pCell;
}

// As TablesSlideColumnCells.
TablesCells TablesWordColumnCells(const TablesElements& aTemplate, size_t uColumns, const KRXmlElement& plainCell)
{
    TablesCells aCells;
    for (size_t c = 0; c < uColumns; ++c)
    {
        std::unique_ptr<KRXmlElement> pCell = TablesCopy(c < aTemplate.size() ? *aTemplate[c] : plainCell);
        if (c < aTemplate.size() && pCell)
        {
            TablesDropWordMerges(pCell.get());
            (void)TablesWordCellText(pCell.get());
        }
        aCells.push_back(std::move(pCell));
    }
    return aCells;
}

// Whether the body rows of a control's table may be printed beside the
// tree: nothing else the fill changes reaches that table, for it lies in
// no other table (whose cells are copied) and in no other control filled
// (which may take it for its own template).
bool TablesPrintable(const KRXmlElement* pTable, const KRXmlElement* pSdt,
                     const KROArray<KRXmlElement*, KRXmlElement*>& aSdts)
{
    for (const TiXmlNode* pNode = pTable->Parent(); pNode; pNode = pNode->Parent())
    {
        const TiXmlElement* pElement = pNode->ToElement();
        if (!pElement || pElement == pSdt) continue;
        if (std::strcmp(pElement->Value(), "w:tbl") == 0) return false;
        if (std::strcmp(pElement->Value(), "w:sdt") != 0) continue;
        for (int i = 0; i < aSdts.GetSize(); ++i)
            if (aSdts.GetAt(i) == pElement) return false;
    }
    return true;
}

} // namespace

bool KROpenXMLTables::FillSlideTable(KRXmlElement* pFrame, const qln::rep::Table& table,
                                     KRXmlPrintedChildrenList* pPrinted)
{
    ZVL_ASSERT_AS(pFrame, "pGrapicFrameElement");
    if (!pFrame) return false;
    KRXmlElement* pData = pFrame->GetFirstChildFromPath(KRString(L"a:graphic/a:graphicData"));
    KRXmlElement* pTemplate = oxml::FirstChild(pData, L"a:tbl");
    if (!pTemplate) return true;
    KRXmlElement* pGrid = oxml::FirstChild(pTemplate, L"a:tblGrid");
    KRXmlElement* pProps = oxml::FirstChild(pTemplate, L"a:tblPr");
    KRXmlElement* pFirstRow = oxml::FirstChild(pTemplate, L"a:tr");
    if (!pGrid) return oxml::Lacks(KRString(L"Slide table"), "a:tblGrid");
    if (!pProps) return oxml::Lacks(KRString(L"Slide table"), "a:tblPr");
    if (!pFirstRow) return oxml::Lacks(KRString(L"Slide table"), "a:tr");
    const TablesElements aColumns = TablesChildren(pGrid, L"a:gridCol");

    KRXmlElement* pNew = pData->AddChildElement(KRString(L"a:tbl"));
    (void)TablesAppendCopy(pNew, pProps);
    if (aColumns.size() == table.columnCount())
        TablesSameShapeSlide(pNew, pGrid, pFirstRow, table, pPrinted);
    else
        TablesReshapedSlide(pNew, TablesWidthSum(aColumns, L"w"), pFirstRow, table, pPrinted);
    pData->RemoveChild(pTemplate);
    return true;
}

void KROpenXMLTables::FillWordTable(KRXmlElement* pTable, const qln::rep::Table& table,
                                    KRXmlPrintedChildrenList* pPrinted)
{
    const size_t uRows = table.rowCount();
    const size_t uColumns = table.columnCount();
    if (!pTable || uRows == 0 || uColumns == 0) return;
    KRXmlElement* pParent = KRXmlElement::FromNode(pTable->Parent());
    KRXmlElement* pTablePr = oxml::FirstChild(pTable, L"w:tblPr");
    if (!pTablePr)
    {
        oxml::Lacks(KRString(L"Document table"), "w:tblPr");
        return;
    }
    if (!pParent) return;
    KRXmlElement* pGrid = oxml::FirstChild(pTable, L"w:tblGrid");
    KRXmlElement* pFirstRow = oxml::FirstChild(pTable, L"w:tr");
    size_t uTemplateColumns = 0;
    long long iTotalWidth = 0;
    if (pGrid)
    {
        const TablesElements aColumns = TablesChildren(pGrid, L"w:gridCol");
        uTemplateColumns = aColumns.size();
        iTotalWidth = TablesWidthSum(aColumns, L"w:w");
    }
    else
    {
        const TablesElements aCells = TablesChildren(pFirstRow, L"w:tc");
        uTemplateColumns = aCells.size();
        for (KRXmlElement* pCell : aCells)
        {
            const KRXmlElement* pWidth = pCell->GetFirstChildFromPath(KRString(L"w:tcPr/w:tcW"));
            if (pWidth) iTotalWidth += pWidth->GetAttributeInt(KRString(L"w:w"), 0);
        }
    }

    KRXmlElement* pNew = TablesInsertBefore(pParent, pTable, L"w:tbl");
    (void)TablesAppendCopy(pNew, pTablePr);
    const std::unique_ptr<KRXmlElement> plainCell = TablesPlainWordCell(TablesColumnWidth(iTotalWidth, uColumns));
    const KRXmlElement row("w:tr");
    if (uTemplateColumns == uColumns && pFirstRow)
    {
        if (pGrid) (void)TablesAppendCopy(pNew, pGrid);
        KRXmlElement* pHeader = TablesAppendCopy(pNew, pFirstRow);
        const TablesElements aHeader = TablesChildren(pHeader, L"w:tc");
        for (size_t c = 0; c < uColumns; ++c)
        {
            if (c >= aHeader.size())
            {
                TablesSetCellText(TablesAppendCopy(pHeader, plainCell.get()), table.value(0, c), false);
                continue;
            }
            TablesDropWordMerges(aHeader[c]);
            TablesSetWordText(TablesWordCellText(aHeader[c]), table.value(0, c));
        }
        KRXmlElement* pSecond = pFirstRow->GetNextSiblingElement(KRString(L"w:tr"));
        const TablesElements aBody = TablesChildren(pSecond ? pSecond : pFirstRow, L"w:tc");
        TablesRows(row, TablesWordColumnCells(aBody, uColumns, *plainCell), false).Add(pNew, table, 1, pPrinted);
    }
    else
    {
        KRXmlElement* pNewGrid = pNew->AddChildElement(KRString(L"w:tblGrid"));
        for (size_t c = 0; c < uColumns; ++c)
            pNewGrid->AddChildElement(KRString(L"w:gridCol"))
                ->AddAttributeString(KRString(L"w:w"), TablesColumnWidth(iTotalWidth, uColumns));
        TablesRows(row, TablesWordColumnCells(TablesElements(), uColumns, *plainCell), false).Add(pNew, table, 0, pPrinted);
    }
    pParent->RemoveChild(pTable);
}

// --- the presentation's table setters -------------------------------------------

namespace {

// The graphic frames of the slide's shape tree named by the tag.
bool TablesFramesOf(KROpenXMLSlideDocument& slide, const KRString& sTag, TablesElements& aFrames)
{
    KRXmlElement* pRoot = slide.GetRootElement(KRString(L"p:sld"));
    KRXmlElement* pTree = pRoot ? pRoot->GetFirstChildFromPath(KRString(L"p:cSld/p:spTree")) : nullptr;
    if (!pTree) return false;
    KROArray<KRXmlElement*, KRXmlElement*> aAll;
    KROpenXMLSlideDocument::FindAllElements(pTree, KRString(L"p:graphicFrame"), &aAll);
    for (int i = 0; i < aAll.GetSize(); ++i)
    {
        KRXmlElement* pFrame = aAll.GetAt(i);
        ZVL_ASSERT_AS(pFrame, "pGrapicFrameElement");
        const KRXmlElement* pProps =
            pFrame ? pFrame->GetFirstChildFromPath(KRString(L"p:nvGraphicFramePr/p:cNvPr")) : nullptr;
        if (pProps && oxml::Attribute(pProps, L"name") == sTag) aFrames.push_back(pFrame);
    }
    return true;
}

void TablesRenameFrame(KRXmlElement* pFrame, const KRString& sNewTag)
{
    pFrame->GetFirstChildFromPath(KRString(L"p:nvGraphicFramePr/p:cNvPr"))->AddAttributeString(KRString(L"name"), sNewTag);
}

} // namespace

bool KROpenXMLPresentation::SetTable(const KRString& sTag, const qln::rep::Table& table, const KRString& sNewTag,
                                     const KRString& sSlideFile)
{
    if (table.rowCount() == 0 || table.columnCount() == 0) return false;
    const KRSlideContent* pSlide = m_pSlideContentArray->GetSlideByName(sSlideFile);
    if (!pSlide) return false;
    const KRString sPath = m_sSlidesFolder + pSlide->GetSlideFilename();
    KROpenXMLSlideDocument slide(false, this);
    if (!ReadXmlFile(sPath, &slide)) return false;
    TablesElements aFrames;
    if (!TablesFramesOf(slide, sTag, aFrames) || aFrames.empty()) return false;
    // The slide is written right away: its body rows are printed.
    KRXmlPrintedChildrenList aRows;
    for (KRXmlElement* pFrame : aFrames)
    {
        if (!sNewTag.IsBlank()) TablesRenameFrame(pFrame, sNewTag);
        if (!KROpenXMLTables::FillSlideTable(pFrame, table, &aRows)) return false;
    }
    return WriteXmlFile(sPath, slide, aRows, true);
}

bool KROpenXMLPresentation::SetGraphicFrameTag(const KRString& sTag, const KRString& sNewTag,
                                               const KRString& sSlideFile)
{
    if (sNewTag.IsEmpty()) return false;
    const KRSlideContent* pSlide = m_pSlideContentArray->GetSlideByName(sSlideFile);
    if (!pSlide) return false;
    const KRString sPath = m_sSlidesFolder + pSlide->GetSlideFilename();
    KROpenXMLSlideDocument slide(false, this);
    if (!ReadXmlFile(sPath, &slide)) return false;
    TablesElements aFrames;
    if (!TablesFramesOf(slide, sTag, aFrames) || aFrames.empty() || sNewTag.IsBlank()) return false;
    for (KRXmlElement* pFrame : aFrames) TablesRenameFrame(pFrame, sNewTag);
    return WriteXmlFile(sPath, slide, true);
}

// --- the word-processor table setters ------------------------------------------

bool KROpenXMLWordDocument::SetTable(const KRString& sTag, const qln::rep::Table& table)
{
    FillTables(sTag, table, nullptr);
    return true;
}

void KROpenXMLWordDocument::FillTables(const KRString& sTag, const qln::rep::Table& table,
                                       KRXmlPrintedChildrenList* pPrinted)
{
    KROArray<KRXmlElement*, KRXmlElement*> aSdts;
    FindTaggedSdts(sTag, aSdts);
    // Last to first: a control inside the table of an earlier one is filled
    // before that table is made anew, never through a replaced table.
    for (int i = aSdts.GetSize() - 1; i >= 0; --i)
        if (KRXmlElement* pTable = FindFirstElement(aSdts.GetAt(i), KRString(L"w:tbl")))
            KROpenXMLTables::FillWordTable(
                    pTable, table, pPrinted && TablesPrintable(pTable, aSdts.GetAt(i), aSdts) ? pPrinted : nullptr);
}

bool KROpenXMLWordArchive::SetTable(const KRString& sTag, const qln::rep::Table& table)
{
    KROpenXMLWordDocument local;
    KROpenXMLWordDocument* pDoc = EditDocument(local);
    if (!pDoc) return false;
    if (pDoc != &local)
    {
        // A batch's document is edited on: its tables are made of elements.
        (void)pDoc->SetTable(sTag, table);
        return WriteDocument(*pDoc);
    }
    // Written right away: the body rows are printed.
    KRXmlPrintedChildrenList aRows;
    pDoc->FillTables(sTag, table, &aRows);
    return WriteXmlFile(m_sDocumentXmlPath, local, aRows, true);
}
