// The report helpers: placeholder expansion (also on texts that would make
// a careless expansion loop), tag indices, HTML-like runs, snapshot lists by
// type, file copies and JPEG files.

#include "impl/qlnRepUtils.h"

#include "qlnRepSnapshot.h"

#include "ReportTestSupport.h"
#include "AssertTestSupport.h"

#include "qlnImage.h"
#include "qlnPtrRef.h"
#include "qlnUgKRFxMemoryFile.h"

#include "Foundation/KROIntArray.h"

#include "ZipFile.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

using qln::Str;
using qln::rep::Utils;

namespace {

std::string UtilsTestText(const KRString& s)
{
    return Str(std::wstring(~s)).toStdString();
}

std::string UtilsTestFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(ReportUtilsTest, ExpandsPlaceholders)
{
    const std::map<Str, Str> fields = {{Str("A"), Str("5 < 6")}, {Str("amp"), Str("&<\"\n")}, {Str("B"), Str("b")}};
    const struct
    {
        std::map<Str, Str> fields;
        const wchar_t* pszText;
        const char* pszExpanded;
    } aCases[] = {
        {fields, L"$(A) and $(C)", "5 &lt; 6 and N/A"},
        {fields, L"$(B)$(B)", "bb"},
        {fields, L"$(amp)", "&amp;&lt;&quot;<br>"},
        {{}, L"x $(one) $(two) $(one)", "x N/A N/A N/A"},
        {{}, L"no placeholders", "no placeholders"},
        // A blank key ends the second step: it and the later ones stay.
        {{}, L"$(a) $( ) $(b)", "N/A $( ) $(b)"},
        {{}, L"$()$(x)", "$()$(x)"},
        // A "$(" without ")" ends it too.
        {{}, L"$(a) $(unclosed", "N/A $(unclosed"},
        {{}, L"end $(", "end $("},
        // Values are searched by later keys only.
        {{{Str("a"), Str("$(b)")}, {Str("b"), Str("B")}}, L"$(a)", "B"},
        {{{Str("b"), Str("$(a)")}, {Str("a"), Str("A")}}, L"$(b)", "N/A"},
    };
    for (const auto& c : aCases)
    {
        KRString sText(c.pszText);
        EXPECT_TRUE(Utils::expandString(c.fields, &sText));
        EXPECT_EQ(UtilsTestText(sText), c.pszExpanded) << UtilsTestText(KRString(c.pszText));
    }
}

// Values chained through later keys multiply each other's length: the
// expansion stops at 2^24 characters, exactly and one past, and leaves the
// text as it was when it would pass them.
TEST(ReportUtilsTest, ExpansionEndsAtItsLength)
{
    std::string sChain;
    for (int i = 0; i < 4096; ++i) sChain += "$(b)";
    const struct
    {
        const wchar_t* pszText;
        size_t nLetters;
        bool bExpanded;
    } aCases[] = {
        {L"$(a)", 4096, true},
        {L"$(a)x", 4096, false},
        {L"$(a)", 4097, false},
    };
    for (const auto& c : aCases)
    {
        const std::map<Str, Str> fields = {{Str("a"), Str(sChain)}, {Str("b"), Str(std::string(c.nLetters, 'n'))}};
        KRString sText(c.pszText);
        std::string sWhy = "before";
        EXPECT_EQ(Utils::expandString(fields, &sText, &sWhy), c.bExpanded) << c.nLetters;
        if (c.bExpanded)
        {
            EXPECT_EQ(sText.Length(), Utils::MAX_EXPANDED_LENGTH);
            EXPECT_EQ(sText.GetAt(Utils::MAX_EXPANDED_LENGTH - 1), L'n');
            EXPECT_EQ(sWhy, "");
        }
        else
        {
            EXPECT_EQ(UtilsTestText(sText), UtilsTestText(KRString(c.pszText)));
            EXPECT_EQ(sWhy, "it would be longer than 16777216 characters");
        }
    }
}

// Each key, and each leftover one, is a search of the whole text: a text of
// many thousand distinct keys took minutes (30,000 in 259 KB, 7.6 s). The
// searches of an expansion read at most 2^28 characters: 16 leftover keys
// and filler, the longest text within them and one character more, and the
// fault's text.
TEST(ReportUtilsTest, ExpansionEndsAtItsSearches)
{
    std::wstring sKeys;
    for (wchar_t c = L'A'; c < L'A' + 16; ++c) sKeys += std::wstring(L"$(") + c + L")";
    // Two passes a key over the text, which each key shortens by one.
    const size_t nLongest = (Utils::MAX_EXPANSION_READS + 16 * 15) / 32;
    for (size_t nLength : {nLongest, nLongest + 1})
    {
        SCOPED_TRACE(nLength);
        const std::wstring sText = sKeys + std::wstring(nLength - sKeys.size(), L'x');
        KRString sExpanded(sText.c_str());
        std::string sWhy;
        const bool bExpanded = Utils::expandString({}, &sExpanded, &sWhy);
        EXPECT_EQ(bExpanded, nLength == nLongest);
        EXPECT_EQ(sExpanded.Length(), static_cast<int>(bExpanded ? nLength - 16 : nLength));
        EXPECT_EQ(sWhy, bExpanded ? "" : "its field references would take more than 268435456 characters of searching");
    }
    // Keys with values and leftover ones.
    std::wstring sMany;
    std::map<Str, Str> fields;
    for (int i = 0; i < 30000; ++i)
    {
        sMany += L"$(k" + std::to_wstring(i) + L")";
        if (i % 2) fields[Str("k" + std::to_string(i))] = Str("v");
    }
    KRString sText(sMany.c_str());
    std::string sWhy;
    EXPECT_FALSE(Utils::expandString(fields, &sText, &sWhy));
    EXPECT_EQ(sWhy, "its field references would take more than 268435456 characters of searching");
    EXPECT_EQ(sText.Length(), static_cast<int>(sMany.size()));
}

// Mended in the hosts: krfreport put a file's names into field values as
// they were, so a displacement named 150 x "$(FRAME_TIMESTEP)", states
// named 150 x "$(SCALAR_RESULT_NAME)" and a scalar name of 4,000 letters
// expanded to 90 million characters (1.5 GB). A name made literalText is
// text: shown as it was (with an invisible word joiner after each "$"
// before a "(" or at its end), searched by no key.
TEST(ReportUtilsTest, LiteralTextIsNeverAPlaceholder)
{
    std::string sDisplacement;
    std::string sState;
    for (int i = 0; i < 150; ++i)
    {
        sDisplacement += "$(FRAME_TIMESTEP)";
        sState += "$(SCALAR_RESULT_NAME)";
    }
    const std::string sScalar(4000, 's');
    std::map<Str, Str> fields = {{Str("DISPLACEMENT_RESULT_NAME"), Str(sDisplacement)},
                                 {Str("FRAME_TIMESTEP"), Str(sState)},
                                 {Str("SCALAR_RESULT_NAME"), Str(sScalar)}};
    const KRString sDescription(L"deformed by $(DISPLACEMENT_RESULT_NAME), $(FRAME_TIMESTEP) of $(SCALAR_RESULT_NAME)");
    KRString sText = sDescription;
    std::string sWhy;
    EXPECT_FALSE(Utils::expandString(fields, &sText, &sWhy));
    EXPECT_EQ(sWhy, "it would be longer than 16777216 characters");
    for (auto& field : fields) field.second = Utils::literalText(field.second);
    EXPECT_TRUE(Utils::expandString(fields, &sText));
    const std::string sJoiner = "\xE2\x81\xA0";
    std::string sLiteralDisplacement;
    std::string sLiteralState;
    for (int i = 0; i < 150; ++i)
    {
        sLiteralDisplacement += "$" + sJoiner + "(FRAME_TIMESTEP)";
        sLiteralState += "$" + sJoiner + "(SCALAR_RESULT_NAME)";
    }
    EXPECT_EQ(UtilsTestText(sText), "deformed by " + sLiteralDisplacement + ", " + sLiteralState + " of " + sScalar);

    // A "$" before "(" or at the end gets the joiner, no other character.
    const struct
    {
        const char* pszText;
        const char* pszLiteral;
    } aCases[] = {
        {"", ""},
        {"no dollar", "no dollar"},
        {"US$ 5", "US$ 5"},
        {"$(x)", "$\xE2\x81\xA0(x)"},
        {"a$", "a$\xE2\x81\xA0"},
        {"$$(", "$$\xE2\x81\xA0("},
        {"\xC3\xA9$(", "\xC3\xA9$\xE2\x81\xA0("},
    };
    for (const auto& c : aCases)
    {
        EXPECT_EQ(Utils::literalText(Str(c.pszText)).toStdString(), c.pszLiteral) << c.pszText;
    }
    // A value ending in "$" before a text beginning with "(" forms no
    // placeholder with it.
    KRString sJoined(L"$(a)(b) $(c)");
    EXPECT_TRUE(Utils::expandString({{Str("a"), Utils::literalText(Str("x$"))}, {Str("b"), Str("B")}}, &sJoined));
    EXPECT_EQ(UtilsTestText(sJoined), "x$" + sJoiner + "(b) N/A");
}

TEST(ReportUtilsTest, FieldValueHelpers)
{
    const std::map<Str, Str> fields = {{Str("b"), Str("2")}, {Str("a"), Str("1")}};
    const KRStringArray asKeys = Utils::getKeysFromFieldValues(fields);
    const KRStringArray asValues = Utils::getValuesFromFieldValues(fields);
    ASSERT_EQ(asKeys.GetNumItems(), 2);
    EXPECT_EQ(UtilsTestText(asKeys.Get(0)), "a");
    EXPECT_EQ(UtilsTestText(asValues.Get(0)), "1");
    KRString sValue(L"untouched");
    EXPECT_FALSE(Utils::getFieldValue(fields, KRString(L"A"), &sValue));
    EXPECT_EQ(UtilsTestText(sValue), "untouched");
    EXPECT_TRUE(Utils::getFieldValue(fields, KRString(L"b"), &sValue));
    EXPECT_EQ(UtilsTestText(sValue), "2");
}

TEST(ReportUtilsTest, ReadsTemplateTags)
{
    const struct
    {
        const wchar_t* pszTag;
        int iIndex;
        bool bGeneric;
    } aCases[] = {{L"SIT12_TITLE", 12, false}, {L"REF_SIT4_PICTURE", 4, false}, {L"SIT_TITLE", -1, true},
                  {L"REF_SIT_TABLE", -1, true}, {L"sit3_TITLE", -1, false},    {L"OTHER", -1, false},
                  {L"SIT7", 7, false},          {L"SIT1_TITLE", 1, false}};
    for (const auto& c : aCases)
    {
        EXPECT_EQ(Utils::getTagIndex(KRString(c.pszTag)), c.iIndex) << UtilsTestText(KRString(c.pszTag));
        EXPECT_EQ(Utils::isTagGeneric(KRString(c.pszTag)), c.bGeneric) << UtilsTestText(KRString(c.pszTag));
    }
}

// Each run as text with its flags: b, i, u, L for a line break.
std::string UtilsTestRuns(const wchar_t* pszHtml)
{
    KRFormattedTextArray runs;
    Utils::convertHtmlToFormattedTextArray(KRString(pszHtml), runs, false);
    std::string out;
    for (int i = 0; i < runs.GetSize(); ++i)
    {
        const KRFormattedText& run = runs.ElementAt(i);
        out += "[" + UtilsTestText(run.m_sText) + (run.m_bBold ? "|b" : "") + (run.m_bItalic ? "|i" : "") +
               (run.m_bUnderline ? "|u" : "") + (run.m_bLineBreak ? "|L" : "") + (run.m_bTab ? "|T" : "") + "]";
    }
    return out;
}

TEST(ReportUtilsTest, TurnsHtmlIntoRuns)
{
    const struct
    {
        const wchar_t* pszHtml;
        const char* pszRuns;
    } aCases[] = {
        {L"plain", "[plain]"},
        {L"", ""},
        {L"<b>A<br>B</b>", "[][A|b][|L][B|b]"},
        {L"<B>x<BR/>y", "[][x|b][|L][y|b]"},
        {L"A<br />B", "[A][|L][B]"},
        {L"A< br / >B", "[A][|L][B]"},
        {L"x<br>", "[x]"},
        {L"</i>x<u><i>y</u>z<span>w", "[][x][|u][y|i|u][z|i][w|i]"},
        // A "<" without ">" ends the text there.
        {L"a<b", "[a]"},
    };
    for (const auto& c : aCases) EXPECT_EQ(UtilsTestRuns(c.pszHtml), c.pszRuns) << UtilsTestText(KRString(c.pszHtml));
}

TEST(ReportUtilsTest, SplitsSnapshotPositionsByType)
{
    zvl::Collection<const qln::rep::Snapshot> snapshots;
    for (qln::rep::Snapshot::SnapshotType type :
         {qln::rep::Snapshot::TABLE, qln::rep::Snapshot::IMAGE, qln::rep::Snapshot::IMAGE,
          static_cast<qln::rep::Snapshot::SnapshotType>(9)})
        snapshots.push_back(new qln::rep::Snapshot(type));
    KRIntArray aiPositions;
    aiPositions.AddGrow(2);
    aiPositions.AddGrow(0);
    KRIntArray aiImages, aiTables, aiKRFx;
    aiImages.AddGrow(-5);
    Utils::getSituationTypeIndices(snapshots, aiPositions, aiImages, aiTables, aiKRFx, true);
    ASSERT_EQ(aiImages.GetNumItems(), 2);
    EXPECT_EQ(aiImages.Get(1), 2);
    ASSERT_EQ(aiTables.GetNumItems(), 1);
    EXPECT_EQ(aiTables.Get(0), 0);
    EXPECT_EQ(aiKRFx.GetNumItems(), 0);
    KRIntArray aiOdd;
    aiOdd.AddGrow(3);
    asserttest::expectAssertRefused(
        [&] { Utils::getSituationTypeIndices(snapshots, aiOdd, aiImages, aiTables, aiKRFx, false); }, nullptr,
        "Unhandled snapshot type", asserttest::MessagePlace::AtStart);
    KRIntArray aiBeyond;
    aiBeyond.AddGrow(4);
    asserttest::expectAssertRefused(
        [&] { Utils::getSituationTypeIndices(snapshots, aiBeyond, aiImages, aiTables, aiKRFx, false); }, nullptr,
        "Snapshot index out of range", asserttest::MessagePlace::AtStart);
}

TEST(ReportUtilsTest, CopiesFiles)
{
    reptest::ReportLog log;
    const std::string source = reptest::path("source.txt");
    const std::string target = reptest::path("target.txt");
    ASSERT_TRUE(CZipFile::WriteWhole(source, "new content", 11));
    ASSERT_TRUE(CZipFile::WriteWhole(target, "old content that is longer", 26));
    ASSERT_TRUE(Utils::copy(Str(source), Str(target)));
    EXPECT_EQ(UtilsTestFile(target), "new content");
    EXPECT_TRUE(Utils::exists(Str(target)));
    ASSERT_TRUE(Utils::copyTemplateToOutputFile(KRString(source.c_str()), KRString(reptest::path("t2").c_str())));
    EXPECT_EQ(UtilsTestFile(reptest::path("t2")), "new content");
    EXPECT_FALSE(Utils::copy(Str(reptest::path("missing")), Str(target)));
    EXPECT_TRUE(log.has("Copy failed. Source file " + reptest::path("missing") + " did not exist"));
    EXPECT_FALSE(Utils::copy(Str(source), Str(reptest::path("no/dir/x"))));
    EXPECT_TRUE(log.has("Copy failed. Could not create destination file " + reptest::path("no/dir/x") +
                        ": No such file or directory"));
    Utils::remove(Str(target));
    EXPECT_FALSE(Utils::exists(Str(target)));
    EXPECT_EQ(Utils::tempPath().toStdString(), qlntest::tempDir());
    EXPECT_EQ(UtilsTestText(Utils::pathSeparator()), "/");
}

TEST(ReportUtilsTest, SavesImagesAsJpegFiles)
{
    reptest::ReportLog log;
    qln::Image empty;
    EXPECT_FALSE(Utils::saveImageAsJpeg(empty, Str(reptest::path("e.jpg"))));
    EXPECT_TRUE(log.has("Image object empty. No JPEG image created."));
    qln::Image image(16, 8);
    EXPECT_FALSE(Utils::saveImageAsJpeg(image, Str(reptest::path("no/dir/e.jpg"))));
    EXPECT_TRUE(log.has("Error opening file (" + reptest::path("no/dir/e.jpg") + "): No such file or directory"));
    ASSERT_TRUE(Utils::saveImageAsJpeg(image, Str(reptest::path("e.jpg"))));
    const std::string bytes = UtilsTestFile(reptest::path("e.jpg"));
    ASSERT_GT(bytes.size(), 2u);
    EXPECT_EQ(bytes.substr(0, 2), "\xFF\xD8");
}

TEST(ReportUtilsTest, NoPictureFromAnArchiveWithoutCases)
{
    EXPECT_EQ(Utils::snapshotFromMemoryFile(nullptr), nullptr);
    qln::PtrRef<qln::ug::KRFxMemoryFile> empty(new qln::ug::KRFxMemoryFile());
    EXPECT_EQ(Utils::snapshotFromMemoryFile(empty.p()), nullptr);
}

} // namespace
