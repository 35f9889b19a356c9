// Report tables in slides and word-processor documents.
//
// The new table is built beside the template (inserted empty in the
// template's place, or appended to the frame's graphic data) and filled
// there, so no finished row or cell is ever copied again: each body cell is
// one copy of its template cell, whose first run gets the report text. The
// template's cells are gathered once per row into arrays, so cell c of a
// row is found without walking the row again.
//
// Template rows may hold fewer cells than the grid has columns (invalid,
// or merged cells in documents): a column past a row's last cell gets a
// plain cell and no cell beyond the last is read. Cells copied from the
// template lose their merge marks, so that every report cell shows.

#include "impl/KROOpenXMLTables.h"

#include "impl/KROOpenXMLArchive_p.h"
#include "impl/KROOpenXMLPptArchive.h"
#include "impl/KROOpenXMLWordArchive.h"
#include "impl/KROXmlElement.h"

#include "qlnRepTable.h"

#include "zvlAssert.h"

#include <climits>
#include <memory>
#include <string>
#include <vector>

namespace {

using TablesElements = std::vector<KRXmlElement*>;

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

// The element's text made the cell's text (UTF-8, as the part holds it).
void TablesPutText(KRXmlElement* pText, const qln::Str& text)
{
    TiXmlNode* pFirst = pText->FirstChild();
    if (pFirst && pFirst->ToText())
        pFirst->SetValue(text.c_str());
    else
        pText->LinkEndChild(new TiXmlText(text.c_str()));
}

// The a:t (w:t) of a copy of a plain cell prototype.
KRXmlElement* TablesPlainCellText(KRXmlElement* pCell, bool bSlide)
{
    if (bSlide)
        return TablesChild(TablesChild(TablesChild(TablesChild(pCell, "a:txBody"), "a:p"), "a:r"), "a:t");
    return TablesChild(TablesChild(TablesChild(pCell, "w:p"), "w:r"), "w:t");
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

// The first paragraph of the cell gets the text in its first run; a
// paragraph without a run gets one before its a:endParaRPr (at its end
// without one), with the paragraph's own run properties or the fallback.
void TablesFillSlideCell(KRXmlElement* pCell, const qln::Str& text, const TablesRunProps* pFallback)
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
    if (!pText) pText = pRun->AddChildElement(KRString(L"a:t"));
    TablesPutText(pText, text);
}

// A cell of the reshaped form: one paragraph of one run, made once and
// copied per cell.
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

void TablesAddPlainCell(KRXmlElement* pRow, const KRXmlElement& prototype, const qln::Str& text, bool bSlide)
{
    KRXmlElement* pText = TablesPlainCellText(TablesAppendCopy(pRow, &prototype), bSlide);
    if (pText) TablesPutText(pText, text);
}

// An empty a:tr of the height (0 when the template gave none).
std::unique_ptr<KRXmlElement> TablesSlideRow(const KRString& sHeight)
{
    auto pRow = std::make_unique<KRXmlElement>("a:tr");
    pRow->AddAttributeString(KRString(L"h"), sHeight.IsEmpty() ? KRString(L"0") : sHeight);
    return pRow;
}

void TablesSameShapeSlide(KRXmlElement* pNew, KRXmlElement* pGrid, KRXmlElement* pFirstRow,
                          const qln::rep::Table& table)
{
    const size_t uRows = table.rowCount();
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
            TablesAddPlainCell(pHeader, *headerCell, table.value(0, c), true);
            continue;
        }
        TablesDropSlideMerges(aHeaderCopy[c]);
        TablesFillSlideCell(aHeaderCopy[c], table.value(0, c), nullptr);
    }
    KRXmlElement* pSecond = pFirstRow->GetNextSiblingElement(KRString(L"a:tr"));
    KRXmlElement* pBodyRow = pSecond ? pSecond : pFirstRow;
    const KRString sHeight = oxml::Attribute(pBodyRow, L"h");
    const TablesElements aBody = TablesChildren(pBodyRow, L"a:tc");
    const TablesRunProps bodyProps =
        TablesPropsOf(aBody.empty() ? nullptr : aBody[0]->GetFirstChildFromPath(KRString(L"a:txBody/a:p/a:endParaRPr")));
    const std::unique_ptr<KRXmlElement> bodyCell = TablesPlainSlideCell(bodyProps);
    const std::unique_ptr<KRXmlElement> row = TablesSlideRow(sHeight);
    for (size_t r = 1; r < uRows; ++r)
    {
        KRXmlElement* pRow = TablesAppendCopy(pNew, row.get());
        for (size_t c = 0; c < uColumns; ++c)
        {
            KRXmlElement* pCell = c < aBody.size() ? TablesAppendCopy(pRow, aBody[c]) : nullptr;
            if (!pCell)
            {
                TablesAddPlainCell(pRow, *bodyCell, table.value(r, c), true);
                continue;
            }
            TablesDropSlideMerges(pCell);
            TablesFillSlideCell(pCell, table.value(r, c), &bodyProps);
        }
    }
}

void TablesReshapedSlide(KRXmlElement* pNew, long long iTotalWidth, KRXmlElement* pFirstRow,
                         const qln::rep::Table& table)
{
    const size_t uRows = table.rowCount();
    const size_t uColumns = table.columnCount();
    const KRString sHeight = oxml::Attribute(pFirstRow, L"h");
    const KRXmlElement* pFirstCell = oxml::FirstChild(pFirstRow, L"a:tc");
    const KRXmlElement* pSource =
        pFirstCell ? pFirstCell->GetFirstChildFromPath(KRString(L"a:txBody/a:p/a:endParaRPr")) : nullptr;
    if (!pSource && pFirstCell) pSource = pFirstCell->GetFirstChildFromPath(KRString(L"a:txBody/a:p/a:r/a:rPr"));
    const TablesRunProps props = TablesPropsOf(pSource);
    KRXmlElement* pGrid = pNew->AddChildElement(KRString(L"a:tblGrid"));
    const KRString sWidth = TablesColumnWidth(iTotalWidth, uColumns);
    for (size_t c = 0; c < uColumns; ++c) pGrid->AddChildElement(KRString(L"a:gridCol"))->AddAttributeString(KRString(L"w"), sWidth);
    const std::unique_ptr<KRXmlElement> cell = TablesPlainSlideCell(props);
    const std::unique_ptr<KRXmlElement> row = TablesSlideRow(sHeight);
    for (size_t r = 0; r < uRows; ++r)
    {
        KRXmlElement* pRow = TablesAppendCopy(pNew, row.get());
        for (size_t c = 0; c < uColumns; ++c) TablesAddPlainCell(pRow, *cell, table.value(r, c), true);
    }
}

// --- documents --------------------------------------------------------------

void TablesDropWordMerges(KRXmlElement* pCell)
{
    KRXmlElement* pProps = oxml::FirstChild(pCell, L"w:tcPr");
    for (const wchar_t* pszName : {L"w:gridSpan", L"w:vMerge", L"w:hMerge"})
        while (KRXmlElement* p = oxml::FirstChild(pProps, pszName)) pProps->RemoveChild(p);
}

void TablesSetWordText(KRXmlElement* pText, const qln::Str& text)
{
    TablesPutText(pText, text);
    // Word drops the spaces at either end of a text unless told to keep them.
    const std::string& sBytes = text.toStdString();
    if (!sBytes.empty() && (sBytes.front() == ' ' || sBytes.back() == ' '))
        pText->SetAttribute("xml:space", "preserve");
}

void TablesFillWordCell(KRXmlElement* pCell, const qln::Str& text)
{
    KRXmlElement* pPara = TablesChild(pCell, "w:p");
    if (!pPara) pPara = pCell->AddChildElement(KRString(L"w:p"));
    KRXmlElement* pRun = TablesChild(pPara, "w:r");
    if (!pRun) pRun = pPara->AddChildElement(KRString(L"w:r"));
    KRXmlElement* pText = TablesChild(pRun, "w:t");
    if (!pText) pText = pRun->AddChildElement(KRString(L"w:t"));
    TablesSetWordText(pText, text);
}

// A plain cell of the width, made once and copied per cell.
std::unique_ptr<KRXmlElement> TablesPlainWordCell(const KRString& sWidth)
{
    auto pCell = std::make_unique<KRXmlElement>("w:tc");
    KRXmlElement* pWidth = pCell->AddChildElement(KRString(L"w:tcPr"))->AddChildElement(KRString(L"w:tcW"));
    pWidth->AddAttributeString(KRString(L"w:w"), sWidth);
    pWidth->AddAttributeString(KRString(L"w:type"), KRString(L"dxa"));
    pCell->AddChildElement(KRString(L"w:p"))->AddChildElement(KRString(L"w:r"))->AddChildElement(KRString(L"w:t"));
    return pCell;
}

void TablesAddPlainWordCell(KRXmlElement* pRow, const KRXmlElement& prototype, const qln::Str& text)
{
    KRXmlElement* pText = TablesPlainCellText(TablesAppendCopy(pRow, &prototype), false);
    if (pText) TablesSetWordText(pText, text);
}

} // namespace

bool KROpenXMLTables::FillSlideTable(KRXmlElement* pFrame, const qln::rep::Table& table)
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
        TablesSameShapeSlide(pNew, pGrid, pFirstRow, table);
    else
        TablesReshapedSlide(pNew, TablesWidthSum(aColumns, L"w"), pFirstRow, table);
    pData->RemoveChild(pTemplate);
    return true;
}

void KROpenXMLTables::FillWordTable(KRXmlElement* pTable, const qln::rep::Table& table)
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
    if (uTemplateColumns == uColumns && pFirstRow)
    {
        if (pGrid) (void)TablesAppendCopy(pNew, pGrid);
        KRXmlElement* pHeader = TablesAppendCopy(pNew, pFirstRow);
        const TablesElements aHeader = TablesChildren(pHeader, L"w:tc");
        for (size_t c = 0; c < uColumns; ++c)
        {
            if (c >= aHeader.size())
            {
                TablesAddPlainWordCell(pHeader, *plainCell, table.value(0, c));
                continue;
            }
            TablesDropWordMerges(aHeader[c]);
            TablesFillWordCell(aHeader[c], table.value(0, c));
        }
        KRXmlElement* pSecond = pFirstRow->GetNextSiblingElement(KRString(L"w:tr"));
        const TablesElements aBody = TablesChildren(pSecond ? pSecond : pFirstRow, L"w:tc");
        for (size_t r = 1; r < uRows; ++r)
        {
            KRXmlElement* pRow = pNew->AddChildElement(KRString(L"w:tr"));
            for (size_t c = 0; c < uColumns; ++c)
            {
                KRXmlElement* pCell = c < aBody.size() ? TablesAppendCopy(pRow, aBody[c]) : nullptr;
                if (!pCell)
                {
                    TablesAddPlainWordCell(pRow, *plainCell, table.value(r, c));
                    continue;
                }
                TablesDropWordMerges(pCell);
                TablesFillWordCell(pCell, table.value(r, c));
            }
        }
    }
    else
    {
        KRXmlElement* pNewGrid = pNew->AddChildElement(KRString(L"w:tblGrid"));
        for (size_t c = 0; c < uColumns; ++c)
            pNewGrid->AddChildElement(KRString(L"w:gridCol"))
                ->AddAttributeString(KRString(L"w:w"), TablesColumnWidth(iTotalWidth, uColumns));
        for (size_t r = 0; r < uRows; ++r)
        {
            KRXmlElement* pRow = pNew->AddChildElement(KRString(L"w:tr"));
            for (size_t c = 0; c < uColumns; ++c) TablesAddPlainWordCell(pRow, *plainCell, table.value(r, c));
        }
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
    for (KRXmlElement* pFrame : aFrames)
    {
        if (!sNewTag.IsBlank()) TablesRenameFrame(pFrame, sNewTag);
        if (!KROpenXMLTables::FillSlideTable(pFrame, table)) return false;
    }
    return WriteXmlFile(sPath, slide, true);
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
    KROArray<KRXmlElement*, KRXmlElement*> aSdts;
    FindTaggedSdts(sTag, aSdts);
    // Last to first: a control inside the table of an earlier one is filled
    // before that table is made anew, never through a replaced table.
    for (int i = aSdts.GetSize() - 1; i >= 0; --i)
        if (KRXmlElement* pTable = FindFirstElement(aSdts.GetAt(i), KRString(L"w:tbl")))
            KROpenXMLTables::FillWordTable(pTable, table);
    return true;
}

bool KROpenXMLWordArchive::SetTable(const KRString& sTag, const qln::rep::Table& table)
{
    KROpenXMLWordDocument local;
    KROpenXMLWordDocument* pDoc = EditDocument(local);
    if (!pDoc) return false;
    (void)pDoc->SetTable(sTag, table);
    return WriteDocument(*pDoc);
}
