// Entry contents: the byte forms of typed arrays and texts, the overwrite
// rules, XML entries, files from disk, and the messages of each refusal.

#include "impl/KROXmlDocument.h"
#include "impl/XBZipArchive.h"
#include "impl/XBZipMemFile.h"

#include "ReportTestSupport.h"

#include "Foundation/KROFloatArray.h"
#include "Foundation/KROIntArray.h"
#include "Foundation/KROUbyteArray.h"

#include "ZipFile.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

// Gives the bytes of an entry exactly as stored, or "<error>" when reading fails. An empty entry
// gives an empty string, so the two stay apart.
std::string EntryTestRaw(XBZipArchive& archive, const char* pszName)
{
    unsigned int uiSize = 0;
    bool bError = false;
    void* pData = archive.ReadDataRaw(KRString(pszName), &uiSize, &bError);
    // The size counts only when there is a pointer; with null, the string is built with length 0.
    const std::string bytes(static_cast<const char*>(pData), pData ? uiSize : 0);
    // The buffer belongs to the caller and is released with free, after the bytes have been
    // copied.
    std::free(pData);
    return bError ? "<error>" : bytes;
}

// The archive works on the memory file, so the file is declared first: members are destroyed in
// reverse order and the archive goes before the memory it uses.
struct EntryTestArchive
{
    // Uses EXPECT because the fatal ASSERT macros contain a return that a constructor does not
    // allow.
    EntryTestArchive() { EXPECT_TRUE(archive.Open(&mem, XB_ZIP_CREATE)); }
    XBZipMemFile mem;
    XBZipArchive archive;
};

TEST(XBZipEntryDataTest, TypedArraysAreLittleEndianWords)
{
    EntryTestArchive t;
    KRIntArray aiValues;
    // Gives 1, 2, 3, which are stored as four bytes each with the lowest byte first.
    aiValues.AssignConsecutive(3, 1);
    ASSERT_TRUE(t.archive.WriteDataInt(KRString(L"ints"), aiValues));
    EXPECT_EQ(EntryTestRaw(t.archive, "ints"), std::string("\1\0\0\0\2\0\0\0\3\0\0\0", 12));
    KRFloatArray afValues;
    afValues.AddGrow(1.0f);
    ASSERT_TRUE(t.archive.WriteDataFloat(KRString(L"floats"), afValues));
    // The value 1.0f has the bit pattern 3f800000, so the low byte comes first and 3f last. The
    // length is passed because the text starts with zero bytes.
    EXPECT_EQ(EntryTestRaw(t.archive, "floats"), std::string("\0\0\x80\x3f", 4));
    KRFloatArray afBack;
    ASSERT_TRUE(t.archive.ReadDataFloat(KRString(L"floats"), &afBack));
    EXPECT_EQ(afBack.Get(0), 1.0f);
    // Ten bytes give two values; an array of five keeps its tail.
    ASSERT_TRUE(t.archive.WriteDataRaw(KRString(L"ten"), "\7\0\0\0\10\0\0\0\11\0", 10, false));
    KRIntArray aiFive;
    // Filled with 100 to 104, so values that were not overwritten can be recognised.
    aiFive.AssignConsecutive(5, 100);
    ASSERT_TRUE(t.archive.ReadDataInt(KRString(L"ten"), &aiFive));
    ASSERT_EQ(aiFive.GetNumItems(), 5);
    // The escapes in the entry are octal, so \10 is 8 and \11 is 9. Bytes 0 to 3 give 7 and bytes
    // 4 to 7 give 8. The last two bytes do not fill a value and are ignored, so element 2 is still
    // 102.
    EXPECT_EQ(aiFive.Get(0), 7);
    EXPECT_EQ(aiFive.Get(1), 8);
    EXPECT_EQ(aiFive.Get(2), 102);
    // An empty entry empties the array.
    ASSERT_TRUE(t.archive.WriteDataInt(KRString(L"none"), KRIntArray()));
    ASSERT_TRUE(t.archive.ReadDataInt(KRString(L"none"), &aiFive));
    EXPECT_EQ(aiFive.GetNumItems(), 0);
    KRUbyteArray aubBytes;
    // Read as plain bytes, nothing is cut off and all ten arrive.
    ASSERT_TRUE(t.archive.ReadData(KRString(L"ten"), &aubBytes));
    EXPECT_EQ(aubBytes.GetNumItems(), 10);
    // A second entry of one name is refused by the kit; the first stays.
    EXPECT_FALSE(t.archive.WriteDataInt(KRString(L"ints"), aiFive));
    // The array was emptied above, so this also shows that reading makes an array longer when the
    // entry has more values.
    ASSERT_TRUE(t.archive.ReadDataInt(KRString(L"ints"), &aiFive));
    EXPECT_EQ(aiFive.GetNumItems(), 3);
}

TEST(XBZipEntryDataTest, TextsEndInAZeroByte)
{
    EntryTestArchive t;
    ASSERT_TRUE(t.archive.WriteDataString(KRString(L"abc"), KRString(L"abc")));
    // The stored size is one more than the text length, and an empty text still takes one byte.
    EXPECT_EQ(EntryTestRaw(t.archive, "abc"), std::string("abc\0", 4));
    ASSERT_TRUE(t.archive.WriteDataString(KRString(L"empty"), KRString(L"")));
    EXPECT_EQ(EntryTestRaw(t.archive, "empty"), std::string("\0", 1));
    KRString sText(L"x");
    ASSERT_TRUE(t.archive.ReadDataString(KRString(L"empty"), &sText));
    EXPECT_TRUE(sText == KRString(L""));
    ASSERT_TRUE(t.archive.WriteDataRaw(KRString(L"unterminated"), "abc", 3, false));
    ASSERT_TRUE(t.archive.ReadDataString(KRString(L"unterminated"), &sText));
    // Reading drops the last byte without looking at it. An entry written by other means needs a
    // zero byte at its end, or it loses its last character, as abc becomes ab here.
    EXPECT_TRUE(sText == KRString(L"ab"));
    // Two characters outside ASCII must survive the way into the archive and back.
    ASSERT_TRUE(t.archive.WriteDataString(KRString(L"utf8"), KRString(L"\u00e9\u20ac")));
    ASSERT_TRUE(t.archive.ReadDataString(KRString(L"utf8"), &sText));
    EXPECT_TRUE(sText == KRString(L"\u00e9\u20ac"));
}

// Pairs each refused call with its log message, first on an open archive and then on a closed one.
TEST(XBZipEntryDataTest, RefusalsSayWhy)
{
    reptest::ReportLog log;
    EntryTestArchive t;
    // An entry with no bytes is not an empty text: reading it as a string fails, while an entry
    // with a single zero byte reads as an empty string.
    ASSERT_TRUE(t.archive.WriteDataRaw(KRString(L"empty"), nullptr, 0, false));
    const struct
    {
        const char* pszCase;
        // The lambdas capture nothing, so they convert to plain function pointers and get the
        // archive as their argument.
        bool (*fnCall)(XBZipArchive&);
        const char* pszMessage;
    } aCases[] = {
        {"int null", [](XBZipArchive& a) { return a.ReadDataInt(KRString(L"x"), nullptr); },
         "Pointer to destination array is NULL."},
        {"float null", [](XBZipArchive& a) { return a.ReadDataFloat(KRString(L"x"), nullptr); },
         "Pointer to destination float array is NULL"},
        {"byte null", [](XBZipArchive& a) { return a.ReadData(KRString(L"x"), nullptr); },
         "Pointer to destination unsigned byte array is NULL."},
        {"string null", [](XBZipArchive& a) { return a.ReadDataString(KRString(L"x"), nullptr); },
         "Pointer to destination string is NULL."},
        {"xml null", [](XBZipArchive& a) { return a.ReadXmlFile(KRString(L"x"), nullptr); },
         "Destination Xml Document is NULL"},
        {"float missing",
         [](XBZipArchive& a) {
             KRFloatArray af;
             return a.ReadDataFloat(KRString(L"missing"), &af);
         },
         "Error reading raw data from file 'missing'"},
        {"string of empty entry",
         [](XBZipArchive& a) {
             KRString s;
             return a.ReadDataString(KRString(L"empty"), &s);
         },
         "Error reading raw data from file 'empty'"},
        {"xml missing",
         [](XBZipArchive& a) {
             KRXmlDocument doc;
             return a.ReadXmlFile(KRString(L"missing"), &doc);
         },
         "Could not read Xml file"},
        {"raw no name", [](XBZipArchive& a) { return a.WriteDataRaw(KRString(L" "), "x", 1, false); },
         "Error file no name."},
        {"file missing", [](XBZipArchive& a) { return a.WriteFile(KRString(L"f"), KRString(L"/no/such/input")); },
         "Input file '/no/such/input' not found"},
        {"file no name", [](XBZipArchive& a) { return a.WriteFile(KRString(L""), KRString(L"/x")); },
         "Error file no name"},
    };
    for (const auto& c : aCases)
    {
        EXPECT_FALSE(c.fnCall(t.archive)) << c.pszCase;
        EXPECT_TRUE(log.has(c.pszMessage)) << c.pszCase;
    }
    // Starts at 7 to show that a failed read sets the size to 0. The error flag is optional, as
    // the null passed here shows.
    unsigned int uiSize = 7;
    EXPECT_EQ(t.archive.ReadDataRaw(KRString(L"missing"), &uiSize, nullptr), nullptr);
    EXPECT_EQ(uiSize, 0u);
    EXPECT_TRUE(log.has("Unable to read raw data from 'missing', file not found"));
    ASSERT_TRUE(t.archive.Close());
    KRXmlDocument doc;
    EXPECT_FALSE(t.archive.WriteXmlFile(KRString(L"d.xml"), doc, true));
    EXPECT_TRUE(log.has("Cannot write Xml file 'd.xml', archive is not open"));
    // The input does not exist either, but the message looked for is the one about the closed
    // archive.
    EXPECT_FALSE(t.archive.WriteFile(KRString(L"f"), KRString(L"/x")));
    EXPECT_TRUE(log.has("Archive is not open"));
}

TEST(XBZipEntryDataTest, XmlEntriesAreStreamPrinted)
{
    reptest::ReportLog log;
    EntryTestArchive t;
    // This document is printed with an XML declaration; the one made without the argument further
    // down is printed without it.
    KRXmlDocument doc(true);
    doc.CreateRootElement(KRString(L"R"))->AddChildElement(KRString(L"c"), KRString(L"v"));
    ASSERT_TRUE(t.archive.WriteXmlFile(KRString(L"dir/d.xml"), doc, false));
    const std::string printed = EntryTestRaw(t.archive, "dir/d.xml");
    // The printed text has neither line breaks nor indentation between the elements.
    EXPECT_EQ(printed, "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?><R><c>v</c></R>");
    KRXmlDocument other;
    other.CreateRootElement(KRString(L"S"));
    // Without the flag an existing entry is left alone, and the refusal is logged with its name.
    EXPECT_FALSE(t.archive.WriteXmlFile(KRString(L"dir/d.xml"), other, false));
    EXPECT_TRUE(log.has("Xml file 'dir/d.xml' exists in archive, and overwrite flag is not set"));
    // The backslash form names the same entry, so this replaces dir/d.xml and does not add a
    // second one.
    ASSERT_TRUE(t.archive.WriteXmlFile(KRString(L"dir\\d.xml"), other, true));
    EXPECT_EQ(EntryTestRaw(t.archive, "dir/d.xml"), "<S />");

    // A final line break or zero byte is dropped; the document is added to.
    for (const std::string& ending : {std::string("\n"), std::string("\0", 1)})
    {
        // The zero byte is part of the string because the ending was built with an explicit
        // length.
        const std::string text = "<T a=\"1\"/>" + ending;
        const std::string name = ending == "\n" ? "nl.xml" : "zero.xml";
        ASSERT_TRUE(t.archive.WriteDataRaw(KRString(name.c_str()), text.data(), static_cast<unsigned int>(text.size()),
                                           false));
        KRXmlDocument read;
        // The document takes ownership of the comment and deletes it later.
        read.LinkEndChild(new TiXmlComment("first"));
        ASSERT_TRUE(t.archive.ReadXmlFile(KRString(name.c_str()), &read));
        // The comment is still in front, so reading appends to the document and does not clear it
        // first.
        EXPECT_EQ(read.PrintCompact(), "<!--first--><T a=\"1\" />");
    }
    ASSERT_TRUE(t.archive.WriteDataRaw(KRString(L"bad/b.xml"), "<a><b></a>", 10, false));
    KRXmlDocument bad;
    EXPECT_FALSE(t.archive.ReadXmlFile(KRString(L"bad/b.xml"), &bad));
    // The message gives the entry name with backslashes, although it was written and read with a
    // forward slash.
    EXPECT_TRUE(log.has("TinyXML error code 3 for file 'bad\\b.xml': Error parsing Element."));
}

TEST(XBZipEntryDataTest, OverwriteAndFilesFromDisk)
{
    EntryTestArchive t;
    ASSERT_TRUE(t.archive.WriteDataRaw(KRString(L"e"), "old", 3, false));
    ASSERT_TRUE(t.archive.WriteDataRaw(KRString(L"e"), "new", 3, true));
    EXPECT_EQ(EntryTestRaw(t.archive, "e"), "new");
    // Overwriting with no data keeps the entry and empties it; it does not delete it, as the raw
    // read returns an empty text and no error.
    ASSERT_TRUE(t.archive.WriteDataRaw(KRString(L"e"), nullptr, 0, true));
    EXPECT_EQ(EntryTestRaw(t.archive, "e"), "");
    const std::string input = reptest::path("input.bin");
    ASSERT_TRUE(CZipFile::WriteWhole(input, "from disk", 9));
    // The first name is the entry in the archive and the second the file on disk; the two are
    // independent.
    ASSERT_TRUE(t.archive.WriteFile(KRString(L"disk"), KRString(input.c_str())));
    EXPECT_EQ(EntryTestRaw(t.archive, "disk"), "from disk");
}

} // namespace
