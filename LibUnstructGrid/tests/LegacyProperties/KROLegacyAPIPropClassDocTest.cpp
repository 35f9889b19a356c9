/*
 * Checks the table KR_API_PROP_CLASS_DOC: the order of its rows, the form of their tokens and
 * codes, and their context texts. NumDocumentedEntries counts the numbered entries in a context
 * text, and that count must equal what KRLegacyPropertyGroupAPI::GetNumContextItems gives for the
 * row's class type. The table is only read, so the tests do not depend on each other.
 */
#include "LegacyProperties/KROLegacyAPIPropClassDoc.h"

#include "LegacyProperties/KROLegacyPropertyGroupAPI.h"

#include "LegacyPropertiesTestSupport.h"

#include <gtest/gtest.h>

#include <cwchar>
#include <set>
#include <string>

namespace {

// Context entries a class documents: the "<br>"-separated lines that begin
// with an entry number and a colon.
int NumDocumentedEntries(const wchar_t* pszContext)
{
    std::wstring context(pszContext);
    int iNumEntries = 0;
    size_t iStart = 0;
    while (iStart <= context.size())
    {
        size_t iEnd = context.find(L"<br>", iStart);
        if (iEnd == std::wstring::npos)
            iEnd = context.size();
        const std::wstring line = context.substr(iStart, iEnd - iStart);
        // Only one digit directly followed by a colon counts, so "2: CUTPLANE_PART" in the middle
        // of a line adds nothing.
        if (!line.empty() && line[0] >= L'0' && line[0] <= L'9' && line.find(L':') == 1)
            ++iNumEntries;
        // Steps over the four characters of "<br>". The text "0: View ID<br>1: Plot ID<br>" has 28
        // characters: lines start at 0, 14 and 28, the last one is empty, and the count is 2.
        iStart = iEnd + 4;
    }
    return iNumEntries;
}

} // namespace

TEST(KRLegacyAPIPropClassDoc, RowsInScanOrderWithTokensAndCodes)
{
    // The order follows no numbering: 127 stands third and 128 seventh. Class type 129 has no row
    // here.
    const int aiOrder[KR_API_PROP_CLASS_DOC_COUNT] = {101, 102, 127, 103, 104, 105, 128, 107, 108,
                                                      109, 110, 111, 112, 113, 114, 115, 121, 116,
                                                      117, 118, 124, 119, 120, 122, 123, 125, 126};
    std::set<std::wstring> codes;
    for (int i = 0; i < KR_API_PROP_CLASS_DOC_COUNT; ++i)
    {
        const KRLegacyAPIPropClassDoc& row = KR_API_PROP_CLASS_DOC[i];
        SCOPED_TRACE(row.iClassType);
        EXPECT_EQ(row.iClassType, aiOrder[i]);
        EXPECT_EQ(std::wcsncmp(row.szToken, L"KR_CT_", 6), 0);
        ASSERT_EQ(std::wcslen(row.szCode), 2u);
        codes.insert(row.szCode);
        EXPECT_GT(std::wcslen(row.szDescription), 0u);
    }
    // A code used by two rows would be stored once and make the set smaller than the table.
    EXPECT_EQ(codes.size(), static_cast<size_t>(KR_API_PROP_CLASS_DOC_COUNT));
    EXPECT_EQ(std::wstring(KR_API_PROP_CLASS_DOC[0].szCode), L"VS");
    EXPECT_EQ(std::wstring(KR_API_PROP_CLASS_DOC[23].szToken), L"KR_CT_VIEW_TEXT");
    EXPECT_EQ(std::wstring(KR_API_PROP_CLASS_DOC[23].szCode), L"KR");
}

TEST(KRLegacyAPIPropClassDoc, ContextTextsDocumentTheGroupsContextLength)
{
    for (const KRLegacyAPIPropClassDoc& row : KR_API_PROP_CLASS_DOC)
        EXPECT_EQ(NumDocumentedEntries(row.szContext), KRLegacyPropertyGroupAPI::GetNumContextItems(row.iClassType))
            << row.iClassType;
}

TEST(KRLegacyAPIPropClassDoc, LongContextTextsKeepTheirSpacing)
{
    for (const KRLegacyAPIPropClassDoc& row : KR_API_PROP_CLASS_DOC)
    {
        const std::wstring context(row.szContext);
        if (row.iClassType == KR_CT_ANIMATION_FRAME)
        {
            EXPECT_EQ(context, L"0: View ID<br>1: Frame Index\t(Index in Animation Control Object)");
        }
        if (row.iClassType == KR_CT_PART_ATTRIBUTES)
        {
            EXPECT_NE(context.find(L"ISO_SURFACE_PART,   2: CUTPLANE_PART"), std::wstring::npos);
            EXPECT_NE(context.find(L"CUT_SURFACE_PART) <br>2: Model ID<br>3: Part ID"), std::wstring::npos);
            EXPECT_NE(context.find(L"KRFAElementBlock::SetPartID()"), std::wstring::npos);
        }
        if (row.iClassType == KR_CT_EMBEDDED_2D_PLOT)
        {
            EXPECT_EQ(context, L"0: View ID<br>1: Plot ID<br>");
        }
    }
}
