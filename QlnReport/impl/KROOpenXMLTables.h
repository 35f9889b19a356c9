#pragma once

// KROpenXMLTables: fills a template table of a slide (DrawingML) or of a
// word-processor document (WordprocessingML) with a report table. The
// template's table properties are kept; when its column count matches the
// report's, so are its column grid, its header row and the formatting of
// its second row for every body row; otherwise the grid is rebuilt with
// equal widths and plain cells. Both editors' SetTable call these, so the
// two packages fill tables alike.
//
// The body rows are built as elements below the new table or, given a
// list, printed into the list for the new table (KRXmlPrintedChildren):
// for a part written right after the fill and not read again, which then
// prints byte for byte what the elements would.

#include "impl/KROXmlDocument.h"

class KRXmlElement;

namespace qln {
namespace rep {
class Table;
} // namespace rep
} // namespace qln

class KROpenXMLTables
{
public:
    // The table of the graphic frame (a:graphic/a:graphicData/a:tbl) made
    // anew; true for a frame without a table. False, after the assertion
    // handler was told, when the template lacks its properties, grid or
    // first row (the frame is then unchanged).
    [[nodiscard]] static bool FillSlideTable(KRXmlElement* pFrame, const qln::rep::Table& table,
                                             KRXmlPrintedChildrenList* pPrinted = nullptr);
    // The w:tbl made anew in its place among its parent's children;
    // unchanged for a report table without rows or columns, and (after the
    // assertion handler was told) for a template without w:tblPr.
    static void FillWordTable(KRXmlElement* pTable, const qln::rep::Table& table,
                              KRXmlPrintedChildrenList* pPrinted = nullptr);
};
