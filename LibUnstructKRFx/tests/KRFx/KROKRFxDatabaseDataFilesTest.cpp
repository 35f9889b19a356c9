/*
 * Checks how a database stores arrays of ints, floats, vectors, tensors and bytes as entries in
 * its folder, either binary (.dat) or as text (.txt). Writers take a name without extension and
 * add the one for the form set by SetWriteASCIIDataFiles; readers get the full name and choose the
 * form from it. Readers also take the number of items expected and fail when the entry holds
 * another number. The fixture supplies one open database and two helpers that reach the entries
 * directly, so tests can compare the exact text written or plant text of their own.
 */
#include "KRFxDatabaseTestSupport.h"

#include "Foundation/KROFloatArray.h"
#include "Foundation/KROIntArray.h"
#include "Foundation/KROUbyteArray.h"
#include "Foundation/KROVectorArray.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <string>

using namespace krfxtest;

namespace {

// Adds a database with ID 1 to the archive of the base fixture, which is why the helpers address
// entries under Database001.
class DataFilesFixture : public DatabaseFixture
{
protected:
    void SetUp() override
    {
        // The base class has to run first, because the database is built on its archive.
        DatabaseFixture::SetUp();
        m_db.reset(new KRFxDatabase(&m_access));
        ASSERT_TRUE(m_db->Create(K("M"), 1, K(""), KRFEM_SIMULATION_OTHER, KRFEM_SOLUTION_OTHER, K("")));
    }
    void TearDown() override
    {
        // The database holds a pointer to the base fixture's archive, so it is released before
        // that is torn down.
        m_db.reset();
        DatabaseFixture::TearDown();
    }
    // Goes past the database's readers to show the text of an entry exactly as stored.
    std::string Entry(const std::string& name) { return ReadText(m_access, "Database001\\" + name); }
    // Replaces an entry of the same name. It returns void because ASSERT_TRUE leaves the function
    // with a plain return.
    void Put(const std::string& name, const std::string& text)
    {
        ASSERT_TRUE(WriteText(m_access, "Database001\\" + name, text, true));
    }

    std::unique_ptr<KRFxDatabase> m_db;
};

KRIntArray KRFxInts(std::initializer_list<int> values)
{
    KRIntArray a;
    for (int v : values) a.AddGrow(v);
    return a;
}

KRFloatArray KRFxFloats(std::initializer_list<float> values)
{
    KRFloatArray a;
    for (float v : values) a.AddGrow(v);
    return a;
}

} // namespace

// Every kind round-trips in both forms; the text form also under a locale
// whose decimal point is a comma.
TEST_F(DataFilesFixture, EveryKindRoundTripsInBothForms)
{
    // Stays in force for the whole test, so both writing and parsing run under it. Number output
    // that followed the locale would give "1,5" and fail the text comparisons at the end.
    qlntest::DecimalCommaLocale locale;
    for (bool bText : {false, true})
    {
        m_db->SetWriteASCIIDataFiles(bText);
        const std::string ext = bText ? ".txt" : ".dat";
        // The tag keeps the entries of the two rounds apart, so the text entries are still there
        // to be compared after the loop.
        const std::string tag = bText ? "T" : "B";
        // The list ends with the largest and the smallest int. The smallest is written as a
        // subtraction because 2147483648 by itself does not fit an int.
        const KRIntArray ai = KRFxInts({1, -2, 2147483647, -2147483647 - 1});
        const KRFloatArray af = KRFxFloats({1.5f, -0.25f, 1e-20f, 123456.0f});
        KRVectorFloatArray av;
        av.AddGrow(KRVectorFloat(0.5f, -1.0f, 2.25f));
        // Twelve floats make two tensors of six. The array counts floats, but the reader below is
        // told to expect 2, the number of tensors.
        const KRFloatArray at = KRFxFloats({1, 2, 3, 4, 5, 6, -1, -2, -3, -4, -5, -6});
        KRUbyteArray aub;
        for (int v : {0, 255, 17}) aub.AddGrow(static_cast<unsigned char>(v));
        ASSERT_TRUE(m_db->WriteDataInt(K("i" + tag), ai));
        ASSERT_TRUE(m_db->WriteDataFloat(K("f" + tag), af));
        ASSERT_TRUE(m_db->WriteDataVector(K("v" + tag), av));
        ASSERT_TRUE(m_db->WriteDataTensor(K("t" + tag), at));
        ASSERT_TRUE(m_db->WriteData(K("b" + tag), aub));

        KRIntArray aiBack;
        ASSERT_TRUE(m_db->ReadDataInt(K("i" + tag + ext), &aiBack, 4));
        EXPECT_EQ(aiBack, ai);
        KRFloatArray afBack;
        ASSERT_TRUE(m_db->ReadDataFloat(K("f" + tag + ext), &afBack, 4));
        EXPECT_EQ(afBack, af);
        KRVectorFloatArray avBack;
        ASSERT_TRUE(m_db->ReadDataVector(K("v" + tag + ext), &avBack, 1));
        EXPECT_EQ(avBack[0].z, 2.25f);
        KRFloatArray atBack;
        ASSERT_TRUE(m_db->ReadDataTensor(K("t" + tag + ext), &atBack, 2));
        EXPECT_EQ(atBack, at);
        KRUbyteArray aubBack;
        ASSERT_TRUE(m_db->ReadData(K("b" + tag + ext), &aubBack, 3));
        EXPECT_EQ(aubBack, aub);
    }
    EXPECT_EQ(Entry("fT.txt"), "1.5\n-0.25\n1e-20\n123456\n");
    EXPECT_EQ(Entry("vT.txt"), "0.5 -1 2.25\n");
    EXPECT_EQ(Entry("bT.txt"), "0\n255\n17\n");
}

// With 3 values per line, seven ints give two full rows, which keep the blank after their last
// value, and the 7 left over goes on a line of its own. The reader does not depend on this layout
// and gets the seven values back in order.
TEST_F(DataFilesFixture, TextIntLinesHoldFullRowsWithTrailingBlankThenSingles)
{
    m_db->SetWriteASCIIDataFiles(true);
    ASSERT_TRUE(m_db->WriteDataInt(K("Nodes\\Nodes0001"), KRFxInts({1, 2, 3, 4, 5, 6, 7}), 3));
    EXPECT_EQ(Entry("Nodes\\Nodes0001.txt"), "1 2 3 \n4 5 6 \n7\n");
    KRIntArray ai;
    ASSERT_TRUE(m_db->ReadDataInt(K("Nodes\\Nodes0001.txt"), &ai, 7));
    EXPECT_EQ(ai, KRFxInts({1, 2, 3, 4, 5, 6, 7}));
    // The extension picks the form in any letter case.
    Put("upper.TXT", "8 9\n");
    ASSERT_TRUE(m_db->ReadDataInt(K("upper.TXT"), &ai, 2));
    EXPECT_EQ(ai, KRFxInts({8, 9}));
    // The array still holds 8 and 9 from the read before. Getting exactly seven values back shows
    // that a read replaces the content instead of appending to it.
    ASSERT_TRUE(m_db->ReadDataInt(K("Nodes\\Nodes0001.txt"), &ai, 7));
    EXPECT_EQ(ai, KRFxInts({1, 2, 3, 4, 5, 6, 7}));
    Messages messages;
    EXPECT_FALSE(m_db->ReadDataInt(K("Nodes\\Nodes0001.txt"), &ai, 6));
    EXPECT_TRUE(messages.Has(
        "Number of specified items (6) does not match number of items (7) in 'Database001\\Nodes\\Nodes0001.txt'"));
    // A negative count does not switch the check off; the read is refused.
    EXPECT_FALSE(m_db->ReadDataInt(K("Nodes\\Nodes0001.txt"), &ai, -1));

    ContinueOnAssert keepGoing;
    // The width is checked before anything is written, so a refused call leaves no entry behind.
    EXPECT_FALSE(m_db->WriteDataInt(K("wide"), KRFxInts({1}), 21));
    EXPECT_TRUE(messages.Has("Max number of items per line is 20, 21 were requested"));
    EXPECT_FALSE(m_access.IsFileInArchive(K("Database001\\wide.txt")));
}

// Floats read with a record come measured as the model measures them
// (undefined values left out, the first of equal extremes), in both forms,
// whatever the record held before.
TEST_F(DataFilesFixture, FloatsReadWithARecordComeMeasured)
{
    for (bool bText : {false, true})
    {
        SCOPED_TRACE(bText ? "text" : "binary");
        m_db->SetWriteASCIIDataFiles(bText);
        const std::string ext = bText ? ".txt" : ".dat";
        const std::string tag = bText ? "T" : "B";
        // FLT_MAX stands for an undefined value and must not become the maximum. The values -4 and
        // 7 occur twice each, at 2 and 4 and at 3 and 5, and the lower index has to win.
        ASSERT_TRUE(m_db->WriteDataFloat(K("f" + tag), KRFxFloats({2.5f, FLT_MAX, -4.0f, 7.0f, -4.0f, 7.0f})));
        KRVectorFloatArray av;
        // Vectors are measured by squared length: 25 at index 0, 1 at 2, 25 at 3 and 1 at 4, while
        // index 1 is undefined and left out. So the record ends with maximum 25 at 0 and minimum 1
        // at 2.
        for (const KRVectorFloat& v : {KRVectorFloat(3, 4, 0), KRVectorFloat(1, 3.0e38f, 2), KRVectorFloat(0, 0, 1),
                                       KRVectorFloat(0, 5, 0), KRVectorFloat(1, 0, 0)})
            av.AddGrow(v);
        ASSERT_TRUE(m_db->WriteDataVector(K("v" + tag), av));

        KRFloatArray af;
        KRRealMinMax record;
        // Fills the record with a minimum lower than all the data and an index outside it. If the
        // reader did not reset the record, both would survive.
        record.Update(-1000.0, 99, false);
        ASSERT_TRUE(m_db->ReadDataFloat(K("f" + tag + ext), &af, 6, &record));
        EXPECT_EQ(record.min, -4.0);
        EXPECT_EQ(record.iMinIdx, 2);
        EXPECT_EQ(record.max, 7.0);
        EXPECT_EQ(record.iMaxIdx, 3);

        KRVectorFloatArray avBack;
        KRRealMinMax squared;
        // No squared length is below zero, so this minimum would remain if the record were merely
        // updated.
        squared.Update(-1.0, 99, false);
        ASSERT_TRUE(m_db->ReadDataVector(K("v" + tag + ext), &avBack, 5, &squared));
        EXPECT_EQ(squared.min, 1.0);
        EXPECT_EQ(squared.iMinIdx, 2);
        EXPECT_EQ(squared.max, 25.0);
        EXPECT_EQ(squared.iMaxIdx, 0);
    }
}

TEST_F(DataFilesFixture, UndefinedValuesWriteUndefAndReadBackUndefined)
{
    m_db->SetWriteASCIIDataFiles(true);
    // The largest float and NAN are both written as UNDEF, so the difference between them is lost.
    // Text keeps six significant digits: 3.14159265 comes back as 3.14159, and exact values need
    // the binary form.
    ASSERT_TRUE(m_db->WriteDataFloat(K("f"), KRFxFloats({1.5f, 3.4028235e38f, 0.1f, 3.14159265f, NAN})));
    EXPECT_EQ(Entry("f.txt"), "1.5\nUNDEF\n0.1\n3.14159\nUNDEF\n");
    KRFloatArray af;
    ASSERT_TRUE(m_db->ReadDataFloat(K("f.txt"), &af, 5));
    EXPECT_EQ(af[1], FLT_MAX);
    EXPECT_EQ(af[2], 0.1f);
    EXPECT_EQ(af[3], 3.14159f);

    KRVectorFloatArray av;
    // One undefined component makes the whole vector undefined. The value 3.0e38 is below FLT_MAX
    // and still counts, so the limit for undefined lies lower than FLT_MAX.
    av.AddGrow(KRVectorFloat(1, 3.0e38f, 2));
    ASSERT_TRUE(m_db->WriteDataVector(K("v"), av));
    EXPECT_EQ(Entry("v.txt"), "UNDEF\n");
    ASSERT_TRUE(m_db->ReadDataVector(K("v.txt"), &av, 1));
    // An undefined vector reads back as infinity in its three components, unlike floats and
    // tensors, which read back as FLT_MAX.
    EXPECT_TRUE(std::isinf(av[0].x) && std::isinf(av[0].y) && std::isinf(av[0].z));

    // As with vectors, a single undefined component gives one UNDEF for the whole tensor, and the
    // other five values are not kept.
    ASSERT_TRUE(m_db->WriteDataTensor(K("t"), KRFxFloats({1, 2, 3, 4, 3.0e38f, 6})));
    EXPECT_EQ(Entry("t.txt"), "UNDEF\n");
    KRFloatArray at;
    ASSERT_TRUE(m_db->ReadDataTensor(K("t.txt"), &at, 1));
    ASSERT_EQ(at.GetNumItems(), 6);
    for (int k = 0; k < 6; ++k) EXPECT_EQ(at[k], FLT_MAX);
}

TEST_F(DataFilesFixture, TextParsingAcceptsAndRefusesLineByLine)
{
    // One entry text, the reader to use on it, the count passed as expected and the message that a
    // failing read must give.
    struct Case
    {
        const char* text;
        int kind;   // 0 int, 1 float, 2 vector, 3 tensor, 4 byte
        int expected;
        const char* message;   // null: the read succeeds
    };
    // Ints may share a line, up to 20 of them; a 21st is ignored, as is text after the first
    // value. A line that starts with no number, an empty line or a number too large for an int
    // fails. A vector or tensor must be complete on its line: "1 2" is not filled up from the next
    // one. Bytes run from 0 to 255, and the reported index counts from 0. An entry without content
    // fails in text form.
    const Case cases[] = {
        {"5 x\n", 0, 1, nullptr},
        {"x\n", 0, 1, "Could not read integer values 'x' from file 'Database001\\e.txt'"},
        {"1\n\n2\n", 0, 2, "Could not read integer values '' from file 'Database001\\e.txt'"},
        {"1\n2", 0, 2, nullptr},
        {"+3 -4\t5\n", 0, 3, nullptr},
        {"1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20 21\n", 0, 20, nullptr},
        {"99999999999\n", 0, 1, "Could not read integer values '99999999999' from file 'Database001\\e.txt'"},
        {"1.5\nabc\n", 1, 2, "Could not read one float value in file 'Database001\\e.txt' (text: abc\n ...)"},
        {"Unknown\n2\n", 1, 2, nullptr},
        {"1 2\n3 4 5\n", 2, 2, "Could not read three float values in file 'Database001\\e.txt' (text: 1 2\n3 4 5\n ...)"},
        {" 1e3  2\t3", 2, 1, nullptr},
        {"1 2 3 4 5\n", 3, 1, "Could not read six float values in file 'Database001\\e.txt' (text: 1 2 3 4 5\n ...)"},
        {"256\n", 4, 1, "Found value 256 (index 0) outside unsigned byte range."},
        {"1\n-1\n", 4, 2, "Found value -1 (index 1) outside unsigned byte range."},
        {"1\nzz\n", 4, 2, "Could not read one unsigned byte value in file 'Database001\\e.txt' (text: zz\n ...)"},
        {"", 1, 0, "Could not read ASCII float data"},
        {"", 0, 0, "Could not read ASCII int data"},
        {"", 4, 0, "Could not read ASCII unsigned byte data"},
        {"", 2, 0, "Could not read ASCII vector data"},
    };
    int iCase = 0;
    for (const Case& c : cases)
    {
        // Empty entries cannot replace one another: each gets its own name.
        const std::string name = *c.text ? "e.txt" : "empty" + std::to_string(iCase) + ".txt";
        ++iCase;
        Put(name, c.text);
        Messages messages;
        bool bOk = false;
        KRIntArray ai;
        KRFloatArray af;
        KRVectorFloatArray av;
        KRUbyteArray aub;
        switch (c.kind)
        {
        case 0: bOk = m_db->ReadDataInt(K(name), &ai, c.expected); break;
        case 1: bOk = m_db->ReadDataFloat(K(name), &af, c.expected); break;
        case 2: bOk = m_db->ReadDataVector(K(name), &av, c.expected); break;
        case 3: bOk = m_db->ReadDataTensor(K(name), &af, c.expected); break;
        default: bOk = m_db->ReadData(K(name), &aub, c.expected); break;
        }
        EXPECT_EQ(bOk, c.message == nullptr) << c.text;
        // On a mismatch the first message collected is printed next to the text, which shows what
        // the reader really complained about.
        if (c.message)
        {
            EXPECT_TRUE(messages.Has(c.message)) << c.text << " / " << (messages.All().empty() ? "" : messages.All()[0]);
        }
    }
}

// Mended fault: a long int line is read whole; a line beyond any fixed
// buffer neither cuts values nor reads past the line.
TEST_F(DataFilesFixture, ReadsIntLinesLongerThanTheWritersWidthWhole)
{
    // Leading zeros make the line long without changing the value. Twenty values are the most that
    // one line yields, so two such lines give the 40 expected, the second one without a line end.
    std::string line;
    for (int k = 0; k < 20; ++k) line += "-00000000000000000000000001234567 ";
    ASSERT_GT(line.size(), 219u);
    Put("long.txt", line + "\n" + line);
    KRIntArray ai;
    ASSERT_TRUE(m_db->ReadDataInt(K("long.txt"), &ai, 40));
    for (int k = 0; k < 40; ++k) EXPECT_EQ(ai[k], -1234567);
}

// Mended fault: the expected count from the block document used to size the
// array before parsing (six floats per tensor, an int overflow). The room
// taken is at most what the entry's bytes can hold.
TEST_F(DataFilesFixture, ForgedExpectedCountReservesOnlyWhatTheBytesHold)
{
    Put("small.txt", "1\n2\n");
    struct Case
    {
        int kind;
        int expected;
    };
    // The tensor count 357913942 is the smallest whose floats no longer fit an int: six times that
    // is 2147483652, just above 2147483647.
    const Case cases[] = {{0, 2147483647}, {1, 2147483647}, {2, 2147483647}, {3, 2147483647}, {3, 357913942}, {4, 2147483647}};
    for (const Case& c : cases)
    {
        Messages messages;
        KRIntArray ai;
        KRFloatArray af;
        KRVectorFloatArray av;
        KRUbyteArray aub;
        switch (c.kind)
        {
        // The entry has four bytes, so 1024 leaves plenty of room for rounding up but none for a
        // size taken from the expected count.
        case 0: EXPECT_FALSE(m_db->ReadDataInt(K("small.txt"), &ai, c.expected)); EXPECT_LE(ai.GetNumAllocated(), 1024); break;
        case 1: EXPECT_FALSE(m_db->ReadDataFloat(K("small.txt"), &af, c.expected)); EXPECT_LE(af.GetNumAllocated(), 1024); break;
        case 2: EXPECT_FALSE(m_db->ReadDataVector(K("small.txt"), &av, c.expected)); EXPECT_LE(av.GetNumAllocated(), 1024); break;
        case 3: EXPECT_FALSE(m_db->ReadDataTensor(K("small.txt"), &af, c.expected)); EXPECT_LE(af.GetNumAllocated(), 1024); break;
        default: EXPECT_FALSE(m_db->ReadData(K("small.txt"), &aub, c.expected)); EXPECT_LE(aub.GetNumAllocated(), 1024); break;
        }
        // The failure is reported exactly once, whichever reader hits it.
        EXPECT_EQ(messages.Count(), 1u) << c.kind;
    }
}

TEST_F(DataFilesFixture, BinaryEntriesCountByLengthAndCheckTheExpectedCount)
{
    // Fifty-two bytes are 13 floats, which is two tensors and one float over. The count is rounded
    // down to 2, so expecting 2 succeeds and the odd float stays in the array, while expecting 3
    // fails.
    Put("t.dat", std::string(13 * 4, '\0'));
    KRFloatArray af;
    ASSERT_TRUE(m_db->ReadDataTensor(K("t.dat"), &af, 2));
    EXPECT_EQ(af.GetNumItems(), 13);
    Messages messages;
    EXPECT_FALSE(m_db->ReadDataTensor(K("t.dat"), &af, 3));
    EXPECT_TRUE(messages.Has("Number of specified tensors (3) does not match number of tensors (2) in 'Database001\\t.dat'"));
    Put("empty.dat", "");
    KRIntArray ai;
    // An empty binary entry is a valid array of no items, whereas an empty text entry is an error.
    EXPECT_TRUE(m_db->ReadDataInt(K("empty.dat"), &ai, 0));
    // A name without the .txt extension is handled as binary, as the message shows; here there is
    // no such entry to read.
    EXPECT_TRUE(m_db->ReadDataInt(K("noextension"), &ai, 0) == false);
    EXPECT_TRUE(messages.Has("Could not read binary int data."));
    m_db->SetWriteASCIIDataFiles(false);
    // The extension follows the form currently set for writing, and the folder part of the name is
    // left as it is.
    EXPECT_EQ(U(m_db->GetFilenameWithExtension(K("Nodes\\Nodes0001"))), "Nodes\\Nodes0001.dat");
}
