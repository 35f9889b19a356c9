/*
 * Writes entries into a temporary archive and reads them back: number arrays, texts, images, case
 * items, property files and XML arrays. The fixture opens a new archive for each of its tests;
 * some tests close it and create it again, because entries still being written and entries of a
 * committed archive are read in different states. Image tests also use archives composed byte by
 * byte, with wrong checksums or sizes, to show how much of an entry was read before it was
 * refused. Failures are checked by the returned value, by the message collected and by what is
 * left in the caller's object.
 */
#include "KRFxHostileArchives.h"
#include "KRFxTestSupport.h"

#include "Foundation/KROFloatArray.h"
#include "DataModel/KROImage.h"
#include "Foundation/KROIntArray.h"
#include "KRFx/KROKRFxAccess.h"
#include "Foundation/KROMatrix4.h"
#include "Foundation/KROStringArray.h"
#include "Foundation/KROUbyteArray.h"
#include "Foundation/KROVectorArray.h"

#include "zvlPropertySet.h"
#include "zvlPropertySetCollection.h"
#include "zvlXmlDocument.h"
#include "zvlXmlElement.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

using namespace krfxtest;

namespace {

// Opens the archive in create mode before each test and requires a successful Close afterwards. A
// test that closes it on the way must therefore leave it open again at its end.
class KRFxEntryDataFixture : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(m_access.Open(K(TempPath("entries.krfx")), KR_ZIP_CREATE)); }
    void TearDown() override { EXPECT_TRUE(m_access.Close()); }

    // A main document with one case (ID 3, folder Case003) whose document has
    // the given body.
    void AddCaseWithBody(const std::string& body)
    {
        // The order matters: the main document has to exist before AddCase can enter the case
        // there. The case document is then replaced by one with the wanted body, repeating the
        // same ID and folder so that both documents agree.
        ASSERT_TRUE(WriteText(m_access, "KRF.xml", MainDocumentText()));
        zvl::ref<zvl::XmlDocument> doc = zvl::XmlDocument::create();
        zvl::XmlElement* pRoot = doc->createRootElement(zvl::String("Case"), -1, zvl::String("ns"));
        pRoot->setAttributeInt(zvl::String("ID"), 3);
        pRoot->setAttributeString(zvl::String("Folder"), zvl::String("Case003"));
        ASSERT_TRUE(m_access.AddCase(doc.p(), false));
        ASSERT_TRUE(WriteText(m_access, "Case003\\Case.xml",
                              "<?xml version=\"1.0\"?><Case ID=\"3\" Folder=\"Case003\">" + body + "</Case>", true));
    }

    KRFxAccess m_access;
};

std::string KRFxEntryBytes(KRFxAccess& access, const std::string& name)
{
    return ReadText(access, name);
}

zvl::ref<KRRGBImage> KRFxGradientImage(int iWidth, int iHeight)
{
    zvl::ref<KRRGBImage> image = new KRRGBImage();
    EXPECT_TRUE(image->Alloc(iWidth, iHeight, true));
    // Byte i holds i * 7 modulo 256, so byte 37 is 259 - 256 = 3. Neighbouring bytes differ, which
    // makes a shifted row or swapped channel show up in a comparison.
    for (int i = 0; i < iWidth * iHeight * 3; ++i) image->GetImageDataPtr()[i] = static_cast<unsigned char>(i * 7);
    return image;
}

// A raw image is its width and height as 32-bit integers, followed by the RGB bytes. The number of
// pixel bytes is a parameter of its own, so that a test can write a header that does not fit them.
std::string KRFxRawImageBytes(int32_t iWidth, int32_t iHeight, size_t nPixelBytes)
{
    std::string bytes(8 + nPixelBytes, '\x11');
    memcpy(&bytes[0], &iWidth, 4);
    memcpy(&bytes[4], &iHeight, 4);
    return bytes;
}

} // namespace

TEST_F(KRFxEntryDataFixture, TypedArraysRoundTripLittleEndian)
{
    KRIntArray ai;
    for (int v : {1, -2, 0x01020304}) ai.AddGrow(v);
    KRFloatArray af;
    for (float v : {1.5f, -0.25f}) af.AddGrow(v);
    KRVectorFloatArray av;
    av.AddGrow(KRVectorFloat(1, 2, 3));
    KRUbyteArray aub;
    for (int v : {0, 255, 7}) aub.AddGrow(static_cast<unsigned char>(v));
    ASSERT_TRUE(m_access.WriteDataInt(K("i.dat"), ai));
    ASSERT_TRUE(m_access.WriteDataFloat(K("f.dat"), af));
    ASSERT_TRUE(m_access.WriteDataVectorAsFloat(K("v.dat"), av));
    ASSERT_TRUE(m_access.WriteData(K("b.dat"), aub));
    // The third integer starts at byte 8, and 0x01020304 has its lowest byte first. One vector
    // below takes three floats of 4 bytes, 12 in all.
    EXPECT_EQ(KRFxEntryBytes(m_access, "i.dat").substr(8, 4), std::string("\x04\x03\x02\x01", 4));
    EXPECT_EQ(KRFxEntryBytes(m_access, "v.dat").size(), 12u);

    KRIntArray aiBack;
    // The 99 must be gone after the read: the typed readers replace the array's contents and do
    // not append to them.
    aiBack.AddGrow(99);
    ASSERT_TRUE(m_access.ReadDataInt(K("i.dat"), &aiBack));
    EXPECT_EQ(aiBack, ai);
    KRFloatArray afBack;
    ASSERT_TRUE(m_access.ReadDataFloat(K("f.dat"), &afBack));
    EXPECT_EQ(afBack, af);
    KRVectorFloatArray avBack;
    ASSERT_TRUE(m_access.ReadDataVectorAsFloat(K("v.dat"), &avBack));
    ASSERT_EQ(avBack.GetNumItems(), 1);
    EXPECT_EQ(avBack[0].z, 3.0f);
    KRUbyteArray aubBack;
    ASSERT_TRUE(m_access.ReadData(K("b.dat"), &aubBack));
    EXPECT_EQ(aubBack, aub);

    // The same from the committed archive, stored and deflated.
    for (int iLevel : {0, -1})
    {
        // The archive parameters are set between Close and Open, so that they hold for the whole
        // new archive. Creating it again on the same path drops the earlier entries, which lets
        // the same names be written once more.
        EXPECT_TRUE(m_access.Close());
        m_access.SetArchiveParameters(iLevel, 7, 65536, 65536);
        ASSERT_TRUE(m_access.Open(K(TempPath("entries.krfx")), KR_ZIP_CREATE));
        ASSERT_TRUE(m_access.WriteDataInt(K("i.dat"), ai));
        ASSERT_TRUE(m_access.WriteDataVectorAsFloat(K("v.dat"), av));
        ASSERT_TRUE(m_access.Close());
        ASSERT_TRUE(m_access.Open(K(TempPath("entries.krfx")), KR_ZIP_OPEN_READ_ONLY));
        ASSERT_TRUE(m_access.ReadDataInt(K("i.dat"), &aiBack));
        EXPECT_EQ(aiBack, ai);
        ASSERT_TRUE(m_access.ReadDataVectorAsFloat(K("v.dat"), &avBack));
        EXPECT_EQ(avBack[0].y, 2.0f);
    }
}

// One-based indices beyond one extraction piece (4 MiB) read from a committed
// archive, stored and deflated: each piece becomes zero-based where the last
// one stopped. Values of 31 random bits keep the deflated stream above 4 MiB
// too, so its inflation also comes in more than one piece.
TEST_F(KRFxEntryDataFixture, OneBasedIndicesReadInSeveralPiecesBecomeZeroBased)
{
    // A fixed seed gives the same indices on each run, so a failure can be repeated.
    std::mt19937 random(17);
    std::uniform_int_distribution<int> index(1, std::numeric_limits<int>::max());
    KRIntArray aiOneBased;
    // 1,100,000 integers take 4,400,000 bytes, a little more than the 4,194,304 of one piece. The
    // second piece starts at index 1,048,576.
    aiOneBased.Alloc(1100000, -1, true);
    for (int i = 0; i < aiOneBased.GetNumItems(); ++i) aiOneBased[i] = index(random);
    // The smallest valid index, which has to become 0.
    aiOneBased[0] = 1;
    for (int iLevel : {0, -1})
    {
        SCOPED_TRACE(iLevel == 0 ? "stored" : "deflated");
        EXPECT_TRUE(m_access.Close());
        m_access.SetArchiveParameters(iLevel, 7, 65536, 65536);
        ASSERT_TRUE(m_access.Open(K(TempPath("entries.krfx")), KR_ZIP_CREATE));
        ASSERT_TRUE(m_access.WriteDataInt(K("indices.dat"), aiOneBased));
        ASSERT_TRUE(m_access.Close());
        ASSERT_TRUE(m_access.Open(K(TempPath("entries.krfx")), KR_ZIP_OPEN_READ_ONLY));
        KRIntArray aiRead;
        bool bZeroBased = false;
        // The flag is true only if no index was below 1, so that the whole array could be taken
        // down by one.
        ASSERT_TRUE(m_access.ReadDataIntOneToZeroBased(K("indices.dat"), &aiRead, &bZeroBased));
        EXPECT_TRUE(bZeroBased);
        ASSERT_EQ(aiRead.GetNumItems(), aiOneBased.GetNumItems());
        int iWrong = 0;
        for (int i = 0; i < aiRead.GetNumItems(); ++i)
        {
            if (aiRead[i] == aiOneBased[i] - 1) continue;
            // Only the first three wrong indices are reported in full; a shift between pieces
            // could otherwise print tens of thousands of lines.
            if (++iWrong <= 3) ADD_FAILURE() << "index " << i << ": " << aiRead[i] << " for " << aiOneBased[i];
        }
        EXPECT_EQ(iWrong, 0);
    }
}

// The same pass marks the indices over several pieces of a committed
// archive, the marks growing with the highest index met: indices that name
// exactly 0 .. n-1 answer n; one left out, one below 1 or one beyond the
// count (both in the last piece) answer 0.
TEST_F(KRFxEntryDataFixture, OneBasedIndicesReadInSeveralPiecesTellWhetherTheyNameEveryIndex)
{
    const int iCount = 1100000;
    const int iNamed = 300000;
    KRIntArray aiEvery;
    aiEvery.Alloc(iCount, -1, true);
    // The values run through 1 to 300,000 again and again, so index 300,000 holds 1 once more.
    // Every number is named several times, and the answer is 300,000, not the number of values
    // stored.
    for (int i = 0; i < iCount; ++i) aiEvery[i] = i % iNamed + 1;
    KRIntArray aiGap(aiEvery);
    // Each 1000 becomes 1001: the highest index stays 300,000, but zero-based 999 is no longer
    // named. The answer must come from the marks, as the highest index alone would not show the
    // gap.
    for (int i = 0; i < iCount; ++i)
        if (aiGap[i] == 1000) aiGap[i] = 1001;
    KRIntArray aiBelowOne(aiEvery);
    // Position 1,099,995 lies behind 1,048,576, where the second piece starts, so the pieces
    // before it have already been converted when it is met.
    aiBelowOne[iCount - 5] = 0;
    KRIntArray aiBeyond(aiEvery);
    // n values can name at most n different indices, so one above the count proves that some index
    // is left out. It is still taken down by one like the others.
    aiBeyond[iCount - 5] = iCount + 1;
    const struct
    {
        const char* pszName;
        const KRIntArray* paiValues;
        int iExpected;
    } cases[] = {{"every", &aiEvery, iNamed}, {"gap", &aiGap, 0}, {"belowone", &aiBelowOne, 0}, {"beyond", &aiBeyond, 0}};
    for (int iLevel : {0, -1})
    {
        // Whatever the fixture or the last round left open.
        static_cast<void>(m_access.Close());
        m_access.SetArchiveParameters(iLevel, 7, 65536, 65536);
        ASSERT_TRUE(m_access.Open(K(TempPath("marks.krfx")), KR_ZIP_CREATE));
        for (const auto& c : cases) ASSERT_TRUE(m_access.WriteDataInt(K(c.pszName), *c.paiValues));
        ASSERT_TRUE(m_access.Close());
        ASSERT_TRUE(m_access.Open(K(TempPath("marks.krfx")), KR_ZIP_OPEN_READ_ONLY));
        for (const auto& c : cases)
        {
            SCOPED_TRACE(std::string(c.pszName) + (iLevel == 0 ? " stored" : " deflated"));
            KRIntArray aiRead;
            bool bZeroBased = false;
            // Starts at -1, which is no possible answer, so an output left unwritten cannot pass
            // for the expected 0.
            int iEvery = -1;
            ASSERT_TRUE(m_access.ReadDataIntOneToZeroBased(K(c.pszName), &aiRead, &bZeroBased, nullptr, &iEvery));
            EXPECT_EQ(iEvery, c.iExpected);
            // The pointer picks out the one array with an index below 1. A gap or an index beyond
            // the count changes only the answer about completeness, not the conversion.
            EXPECT_EQ(bZeroBased, c.paiValues != &aiBelowOne);
            ASSERT_EQ(aiRead.GetNumItems(), iCount);
            if (bZeroBased)
            {
                // The last position is 1,099,999, whose remainder by 300,000 is 199,999: stored as
                // 200,000 and read back one lower.
                EXPECT_EQ(aiRead[iCount - 1], (iCount - 1) % iNamed);
            }
            else
            {
                // As a walk from the start leaves them: every index up to
                // the one below 1 taken down by one, that one too.
                EXPECT_EQ(aiRead[iCount - 6], (iCount - 6) % iNamed);
                EXPECT_EQ(aiRead[iCount - 5], -1);
            }
        }
    }
}

// The marks the caller expects are room made ahead and change no answer:
// with none, fewer than the indices name, as many, more, or far more than
// the entry holds indices (a count from the archive), the read makes the
// same values and the same two answers. Eleven indices are two vector steps
// and three more; the outside index sits in either part.
TEST_F(KRFxEntryDataFixture, ExpectedMarksChangeNeitherTheIndicesNorTheAnswers)
{
    const std::vector<int> ascending = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
    // Returns a copy of the ascending indices with one changed. with(5, 1) turns the 6 into a
    // second 1, so that 6 is missing although all values stay within the count.
    const auto with = [&](size_t i, int v) {
        std::vector<int> values = ascending;
        values[i] = v;
        return values;
    };
    // A vector step takes four indices, so positions 0 to 7 go through the two steps and 8 to 10
    // through the rest. The changed positions 2 and 1 lie in the first group, 10 and 9 in the
    // second, so both ways of converting meet each kind of outside index.
    const struct
    {
        const char* pszName;
        std::vector<int> values;
        int iEvery;
        // The first index below 1, whose successors the walk leaves as they are.
        int iBelowOne;
    } cases[] = {
        {"every", ascending, 11, -1},
        {"shuffled", {11, 3, 5, 7, 9, 1, 2, 4, 6, 8, 10}, 11, -1},
        {"gap", with(5, 1), 0, -1},
        {"count at the end", with(10, 11), 11, -1},
        {"beyond the count in the last three", with(10, 12), 0, -1},
        {"beyond the count in a vector step", with(2, 12), 0, -1},
        {"below one in the last three", with(9, 0), 0, 9},
        {"below one in a vector step", with(1, -3), 0, 1},
    };
    for (const auto& c : cases)
    {
        KRIntArray aiStored;
        for (int v : c.values) aiStored.AddGrow(v);
        const std::string sName = std::string(c.pszName) + ".dat";
        ASSERT_TRUE(m_access.WriteDataInt(K(sName), aiStored));
        // Eleven is the exact number of marks for the complete cases. The largest int shows that
        // the expected number is not simply allocated, since it may come from a damaged archive.
        for (const int iExpected : {0, 5, 11, 12, std::numeric_limits<int>::max()})
        {
            SCOPED_TRACE(std::string(c.pszName) + ", " + std::to_string(iExpected) + " expected");
            KRIntArray aiRead;
            bool bZeroBased = false;
            int iEvery = -1;
            ASSERT_TRUE(
                m_access.ReadDataIntOneToZeroBased(K(sName), &aiRead, &bZeroBased, nullptr, &iEvery, iExpected));
            EXPECT_EQ(iEvery, c.iEvery);
            EXPECT_EQ(bZeroBased, c.iBelowOne < 0);
            ASSERT_EQ(aiRead.GetNumItems(), 11);
            for (int i = 0; i < 11; ++i)
            {
                const int iStored = c.values[static_cast<size_t>(i)];
                // With -3 at position 1 the walk leaves 0, -4 and then 3, 4, 5 unchanged:
                // positions up to and including the first index below 1 are lowered, those behind
                // it are as stored.
                EXPECT_EQ(aiRead[i], c.iBelowOne < 0 || i <= c.iBelowOne ? iStored - 1 : iStored) << i;
            }
        }
    }
}

TEST_F(KRFxEntryDataFixture, EntryLengthGivesTheCountAndEmptyArraysGiveEmptyEntries)
{
    KRIntArray empty;
    ASSERT_TRUE(m_access.WriteDataInt(K("empty.dat"), empty));
    EXPECT_EQ(KRFxEntryBytes(m_access, "empty.dat"), "");
    KRIntArray ai;
    ai.AddGrow(5);
    ASSERT_TRUE(m_access.ReadDataInt(K("empty.dat"), &ai));
    EXPECT_EQ(ai.GetNumItems(), 0);

    // Ten bytes hold two whole integers, 1 and 2, and two bytes more that are dropped. The length
    // is passed because the text contains zeros. As vectors of 12 bytes the same entry holds none,
    // which is still a successful read.
    ASSERT_TRUE(WriteText(m_access, "ten.dat", std::string("\1\0\0\0\2\0\0\0\3\0", 10)));
    ASSERT_TRUE(m_access.ReadDataInt(K("ten.dat"), &ai));
    ASSERT_EQ(ai.GetNumItems(), 2);
    EXPECT_EQ(ai[1], 2);
    KRVectorFloatArray av;
    ASSERT_TRUE(m_access.ReadDataVectorAsFloat(K("ten.dat"), &av));
    EXPECT_EQ(av.GetNumItems(), 0);

    Messages messages;
    EXPECT_FALSE(m_access.ReadDataInt(K("missing.dat"), &ai));
    // The array held two integers before; a failed read empties it too, so no old values are left
    // to be mistaken for new ones.
    EXPECT_EQ(ai.GetNumItems(), 0);
}

// Typed entries are written without replacing; the zip kit refuses a second
// entry of one name (where the format's other tools would keep two). Images
// replace an entry of their name.
TEST_F(KRFxEntryDataFixture, RewritingAnIntEntryFailsButAnImageReplaces)
{
    KRIntArray ai;
    ai.AddGrow(1);
    ASSERT_TRUE(m_access.WriteDataInt(K("twice.dat"), ai));
    {
        Messages messages;
        EXPECT_FALSE(m_access.WriteDataInt(K("twice.dat"), ai));
        EXPECT_TRUE(messages.Has("Could not write integer data."));
    }
    zvl::ref<KRRGBImage> image = KRFxGradientImage(4, 4);
    // Writing the image a second time succeeds where the integers failed, and the listing below
    // must still show one entry for each name: the old image is removed, not hidden behind the new
    // one.
    ASSERT_TRUE(m_access.WriteImage(K("img.raw"), *image));
    ASSERT_TRUE(m_access.WriteImage(K("img.raw"), *image));
    KRStringArray names;
    ASSERT_TRUE(m_access.FindFiles(K(""), false, &names));
    int iTwice = 0;
    int iImg = 0;
    for (int i = 0; i < names.GetNumItems(); ++i)
    {
        // The comparison counts as 1 or 0, so each sum is the number of entries with that name.
        iTwice += U(names[i]) == "twice.dat";
        iImg += U(names[i]) == "img.raw";
    }
    EXPECT_EQ(iTwice, 1);
    EXPECT_EQ(iImg, 1);
}

TEST_F(KRFxEntryDataFixture, TextsEndAtTheirLastByte)
{
    // Texts are stored with their terminating zero, so an empty one takes one byte and not none.
    ASSERT_TRUE(m_access.WriteDataString(K("empty.txt"), KRString()));
    EXPECT_EQ(KRFxEntryBytes(m_access, "empty.txt"), std::string(1, '\0'));
    KRString sText(L"x");
    ASSERT_TRUE(m_access.ReadDataString(K("empty.txt"), &sText));
    EXPECT_TRUE(sText.IsEmpty());

    // The literal is split before "e" because a hexadecimal escape takes in all hexadecimal digits
    // that follow, and "e" is one.
    ASSERT_TRUE(m_access.WriteDataString(K("utf.txt"), K("gr\xC3\xBC\xC3\x9F" "e")));
    ASSERT_TRUE(m_access.ReadDataString(K("utf.txt"), &sText));
    EXPECT_EQ(U(sText), "gr\xC3\xBC\xC3\x9F" "e");

    // Without a terminator the last letter is taken for it.
    ASSERT_TRUE(WriteText(m_access, "abc.txt", "abc"));
    ASSERT_TRUE(m_access.ReadDataString(K("abc.txt"), &sText));
    EXPECT_EQ(U(sText), "ab");
    // An entry of no bytes at all has no last byte to drop. It reads as empty text, not as an
    // error.
    ASSERT_TRUE(WriteText(m_access, "zero.txt", ""));
    ASSERT_TRUE(m_access.ReadDataString(K("zero.txt"), &sText));
    EXPECT_TRUE(sText.IsEmpty());
}

namespace {

// The reader calls this once it knows the picture's size, and writes its pixels to the returned
// address. The context is the caller's vector, which must not be resized while the reader uses it.
// Widening before the first multiplication keeps the byte count from overflowing an int.
unsigned char* KRFxRgbaPlace(void* pContext, int iWidth, int iHeight)
{
    std::vector<unsigned char>* pPixels = static_cast<std::vector<unsigned char>*>(pContext);
    pPixels->assign(static_cast<size_t>(iWidth) * iHeight * 4, 0);
    return pPixels->data();
}

// The RGB pixels with an opaque alpha after each.
std::vector<unsigned char> KRFxWithAlpha(const KRRGBImage& image)
{
    std::vector<unsigned char> rgba;
    const unsigned char* pubRgb = image.GetImageDataPtr();
    // Three bytes in become four out, so the 18 bytes of a 3 x 2 picture give 24.
    for (int i = 0; i < image.GetNumImageBytes(); i += 3)
        rgba.insert(rgba.end(), {pubRgb[i], pubRgb[i + 1], pubRgb[i + 2], 255});
    return rgba;
}

} // namespace

TEST_F(KRFxEntryDataFixture, ImagesChooseRawOrJpegByExtension)
{
    zvl::ref<KRRGBImage> image = KRFxGradientImage(3, 2);
    // The two names show that the extension is matched whatever its case. A 3 x 2 picture has 18
    // pixel bytes behind the 8 of its header, and raw storage must return them unchanged.
    for (const char* name : {"a.RAW", "b.raw"})
    {
        ASSERT_TRUE(m_access.WriteImage(K(name), *image));
        const std::string bytes = KRFxEntryBytes(m_access, name);
        ASSERT_EQ(bytes.size(), 8u + 18u) << name;
        EXPECT_EQ(bytes.substr(0, 8), std::string("\3\0\0\0\2\0\0\0", 8));
        EXPECT_EQ(0, memcmp(bytes.data() + 8, image->GetImageDataPtr(), 18));
        zvl::ref<KRRGBImage> back = new KRRGBImage();
        ASSERT_TRUE(m_access.ReadImage(K(name), back.p()));
        EXPECT_EQ(0, memcmp(back->GetImageDataPtr(), image->GetImageDataPtr(), 18));
        std::vector<unsigned char> rgba;
        ASSERT_TRUE(m_access.ReadImageRgba(K(name), KRFxRgbaPlace, &rgba));
        EXPECT_EQ(rgba, KRFxWithAlpha(*image)) << name;
    }
    for (const char* name : {"Snapshot.jpeg", "noextension"})
    {
        ASSERT_TRUE(m_access.WriteImage(K(name), *image));
        // FF D8 is the marker that begins a JPEG stream. A name without an extension is written as
        // JPEG too, so raw has to be asked for by ".raw".
        EXPECT_EQ(KRFxEntryBytes(m_access, name).substr(0, 2), "\xFF\xD8") << name;
        zvl::ref<KRRGBImage> back = new KRRGBImage();
        ASSERT_TRUE(m_access.ReadImage(K(name), back.p()));
        EXPECT_EQ(back->GetSize().width, 3);
        std::vector<unsigned char> rgba;
        ASSERT_TRUE(m_access.ReadImageRgba(K(name), KRFxRgbaPlace, &rgba));
        // JPEG loses detail, so the RGBA pixels are compared with the other reader's result and
        // not with the source image: both readers must decode alike.
        EXPECT_EQ(rgba, KRFxWithAlpha(*back)) << name;
    }
    ASSERT_TRUE(WriteText(m_access, "empty.jpg", ""));
    ASSERT_TRUE(WriteText(m_access, "bad.jpg", "not a jpeg"));
    // The header announces 2 x 2 pixels, but no pixel byte follows.
    ASSERT_TRUE(WriteText(m_access, "bad.raw", std::string("\2\0\0\0\2\0\0\0", 8), true));
    struct Case
    {
        const char* name;
        const char* message;
    };
    const Case cases[] = {
        {"empty.jpg", "Error reading JPEG image from archive"},
        {"bad.jpg", "Error decoding JPEG image 'bad.jpg'"},
        {"bad.raw", "Invalid raw image 'bad.raw': its size does not match its bytes."},
        {"missing.jpg", "Unable to read raw data from 'missing.jpg', file not found."},
    };
    for (const Case& c : cases)
    {
        {
            // Each reader gets its own message collector, in its own scope, so the second one has
            // to report the failure itself.
            Messages messages;
            zvl::ref<KRRGBImage> back = new KRRGBImage();
            EXPECT_FALSE(m_access.ReadImage(K(c.name), back.p()));
            EXPECT_TRUE(messages.Has(c.message)) << c.name;
        }
        Messages messages;
        std::vector<unsigned char> rgba;
        EXPECT_FALSE(m_access.ReadImageRgba(K(c.name), KRFxRgbaPlace, &rgba));
        EXPECT_TRUE(messages.Has(c.message)) << c.name;
    }
}

// Mended fault: a ".raw" entry's header used to decide how many bytes were
// copied from it. Sizes must be positive and the pixels lie within the entry.
TEST_F(KRFxEntryDataFixture, RefusesRawImageWhoseSizeExceedsItsBytes)
{
    struct Case
    {
        const char* what;
        std::string bytes;
        bool accepted;
    };
    // The sizes need 3 bytes a pixel: 2 x 3 takes exactly 18. For 65536 x 65536 the product is
    // 2^32, which is 0 in 32 bits and would seem to fit any entry. INT32_MAX squared fits in a
    // signed 64-bit number, but no longer once multiplied by 3, so the check cannot just multiply
    // in that type either.
    const Case cases[] = {
        {"exact", KRFxRawImageBytes(2, 3, 18), true},
        {"one byte short", KRFxRawImageBytes(2, 3, 17), false},
        {"header only", KRFxRawImageBytes(1, 1, 0), false},
        {"two bytes", std::string("\1\0", 2), false},
        {"zero width", KRFxRawImageBytes(0, 3, 18), false},
        {"negative height", KRFxRawImageBytes(2, -3, 18), false},
        {"product wraps 32 bits", KRFxRawImageBytes(65536, 65536, 18), false},
        {"huge", KRFxRawImageBytes(INT32_MAX, INT32_MAX, 18), false},
    };
    for (const Case& c : cases)
    {
        ASSERT_TRUE(WriteText(m_access, "x.raw", c.bytes, true));
        Messages messages;
        zvl::ref<KRRGBImage> image = new KRRGBImage();
        EXPECT_EQ(m_access.ReadImage(K("x.raw"), image.p()), c.accepted) << c.what;
        if (!c.accepted)
        {
            EXPECT_TRUE(messages.Has("Invalid raw image 'x.raw': its size does not match its bytes.")) << c.what;
            // Refusal comes before the image is allocated, so the new object still has no pixels.
            EXPECT_EQ(image->GetImageDataPtr(), nullptr) << c.what;
        }
    }
}

// A raw image within its bytes is still refused above the caller's cap,
// from its header; one at the cap is read.
TEST_F(KRFxEntryDataFixture, RawImagesKeepToTheCallersCap)
{
    ASSERT_TRUE(WriteText(m_access, "x.raw", KRFxRawImageBytes(2, 3, 18), true));
    zvl::ref<KRRGBImage> image = new KRRGBImage();
    // The cap counts pixels, not bytes: 2 x 3 is 6, so 6 lets the picture through and 5 does not.
    EXPECT_TRUE(m_access.ReadImage(K("x.raw"), image.p(), 6));
    EXPECT_EQ(image->GetSize().width, 2);
    Messages messages;
    zvl::ref<KRRGBImage> refused = new KRRGBImage();
    EXPECT_FALSE(m_access.ReadImage(K("x.raw"), refused.p(), 5));
    EXPECT_TRUE(messages.Has("Invalid raw image 'x.raw': its 2 x 3 pixels exceed 5.")) << messages.All().size();
    EXPECT_EQ(refused->GetImageDataPtr(), nullptr);
}

namespace {

// Beyond giving room for the pixels, this serves as a witness: if the vector is still empty after
// a refusal, the reader never asked for a destination.
unsigned char* KRFxCountingPlace(void* pContext, int iWidth, int iHeight)
{
    std::vector<unsigned char>* pRoom = static_cast<std::vector<unsigned char>*>(pContext);
    pRoom->assign(static_cast<size_t>(iWidth) * iHeight * 4, 0);
    return pRoom->data();
}

// A 16 x 8 JPEG, its frame header saying iWidth x iHeight when given.
std::string KRFxJpegBytes(int iWidth = 0, int iHeight = 0)
{
    zvl::ref<KRRGBImage> image = KRFxGradientImage(16, 8);
    zvl::Array<unsigned char> jpeg;
    EXPECT_TRUE(KRFxImageJpeg::saveImageToMemory(image.p(), &jpeg));
    std::string bytes(reinterpret_cast<const char*>(jpeg.ptr()), jpeg.size());
    // FF C0 marks the frame header of a baseline JPEG. Behind the marker come two length bytes and
    // one for the precision, so the size starts at offset 5.
    const size_t sof = bytes.find("\xFF\xC0");
    EXPECT_NE(sof, std::string::npos);
    if (iWidth > 0 && sof != std::string::npos)
    {
        // JPEG stores the height before the width, each with its high byte first: 4097 becomes 10
        // 01. Only these four bytes change; the compressed data remain those of a 16 x 8 picture.
        const unsigned char size[4] = {static_cast<unsigned char>(iHeight >> 8), static_cast<unsigned char>(iHeight),
                                       static_cast<unsigned char>(iWidth >> 8), static_cast<unsigned char>(iWidth)};
        bytes.replace(sof + 5, 4, reinterpret_cast<const char*>(size), 4);
    }
    return bytes;
}

} // namespace

// Mended fault: an image entry was inflated whole before its first bytes
// were looked at, so a 918 KB entry took 900 MiB before it was found to be
// no JPEG, and a snapshot's header of 8192 x 8192 took 274 MB. The large
// hostile entries here are deflated zeros behind their head, with a wrong
// CRC: only a whole extraction meets the CRC (and then closes the
// archive), so a refusal that leaves the archive open read the head alone.
TEST(KRFxImageEntries, AreJudgedByTheirFirstBytesBeforeTheyAreInflated)
{
    // Eight MiB of zeros deflate to very little, yet are far more than the head that is read
    // first. That keeps the entry's end, where its CRC is checked, out of reach of the head.
    const std::string zeros(8u << 20, '\0');
    // Metadata segments of 60,000 bytes each (their length counts its own
    // two bytes), past the head's bytes before the frame header.
    std::string late("\xFF\xD8", 2);
    // The length bytes EA 62 are 60,002. Three segments of 60,004 bytes with their markers come to
    // 180,012, so the frame header lies behind the first 131,072 bytes of the entry.
    for (int i = 0; i < 3; ++i) late += std::string("\xFF\xE1\xEA\x62", 4) + std::string(60000, 'm');
    // The stream already has its start marker, so the two bytes of the second one are cut off.
    late += KRFxJpegBytes().substr(2);
    const long long llCap = KRFxImageJpeg::MAX_SNAPSHOT_PIXELS;
    const std::string tooLarge = " pixels is too large: at most " + std::to_string(llCap) +
                                 " pixels, and no more bytes than they take.";
    // Each entry is stopped by a different property of its head: no JPEG start, no frame header
    // within reach, more bytes than 16 x 8 pixels may take, or too many pixels. The raw one
    // announces 2000 x 2000 pixels, 12,000,000 bytes, but has only 8,389,608 behind its header.
    const struct
    {
        const char* name;
        std::string bytes;
        std::string message;
        bool badCrc;
    } cases[] = {
        {"text.jpg", "not a jpeg" + zeros, "Error decoding JPEG image 'text.jpg'", true},
        {"late.jpg", late + zeros, "Error decoding JPEG image 'late.jpg'", true},
        {"padded.jpg", KRFxJpegBytes() + zeros, "JPEG image 'padded.jpg' of 16 x 8" + tooLarge, true},
        {"large.jpg", KRFxJpegBytes(8192, 8192) + zeros, "JPEG image 'large.jpg' of 8192 x 8192" + tooLarge, true},
        // Small: its head is the whole entry, CRC and all.
        {"wide.jpg", KRFxJpegBytes(4097, 4096), "JPEG image 'wide.jpg' of 4097 x 4096" + tooLarge, false},
        {"big.raw", KRFxRawImageBytes(2000, 2000, 1000) + zeros,
         "Invalid raw image 'big.raw': its size does not match its bytes.", true},
    };
    std::vector<krfxhostile::ZipEntry> entries;
    for (const auto& c : cases)
    {
        krfxhostile::ZipEntry entry;
        entry.name = c.name;
        entry.data = c.bytes;
        entry.bDeflate = true;
        entry.bBadCrc = c.badCrc;
        entries.push_back(entry);
    }
    krfxhostile::ZipEntry sound;
    sound.name = "sound.jpg";
    sound.data = KRFxJpegBytes();
    sound.bDeflate = true;
    entries.push_back(sound);
    // Whole reads meet the wrong CRC: the check above is what spares them.
    krfxhostile::ZipEntry whole = sound;
    whole.name = "whole.jpg";
    whole.bBadCrc = true;
    entries.push_back(whole);
    const std::string path = TempPath("image-heads.zip");
    {
        // The composed bytes go to the file as they are, in binary mode, because the wrong CRCs
        // must survive. The result of fclose counts as well, since buffered bytes may be written
        // only then.
        FILE* pFile = std::fopen(path.c_str(), "wb");
        ASSERT_NE(pFile, nullptr);
        const std::string zip = krfxhostile::ComposeZip(entries);
        ASSERT_EQ(std::fwrite(zip.data(), 1, zip.size(), pFile), zip.size());
        ASSERT_EQ(std::fclose(pFile), 0);
    }
    KRFxAccess access;
    ASSERT_TRUE(access.Open(K(path), KR_ZIP_OPEN_READ_ONLY));
    for (const auto& c : cases)
    {
        Messages messages;
        std::vector<unsigned char> room;
        EXPECT_FALSE(access.ReadImageRgba(K(c.name), KRFxCountingPlace, &room, llCap)) << c.name;
        EXPECT_TRUE(messages.Has(c.message)) << c.name << ": " << (messages.All().empty() ? "" : messages.All()[0]);
        // No room was asked for, so the refusal came before the pixels had a destination, and the
        // archive stays usable for the next entry.
        EXPECT_TRUE(room.empty()) << c.name;
        EXPECT_FALSE(access.IsClosed()) << c.name << " was inflated whole";
    }
    std::vector<unsigned char> room;
    EXPECT_TRUE(access.ReadImageRgba(K("sound.jpg"), KRFxCountingPlace, &room, llCap));
    EXPECT_EQ(room.size(), 16u * 8u * 4u);
    zvl::ref<KRRGBImage> image = new KRRGBImage();
    // This has to be the last read: the wrong CRC closes the archive, and nothing after it could
    // be read. It also proves that the open archive in the loop means something.
    EXPECT_FALSE(access.ReadImage(K("whole.jpg"), image.p(), llCap));
    EXPECT_TRUE(access.IsClosed()) << "a whole read meets the wrong CRC";
}

// Mended fault: a progressive JPEG of 30,000 empty scans decoded for 65 s,
// and one of 8192 x 8192 pixels kept 402 MB of coefficients. The decoder's
// bounds refuse them, and the archive says which refused.
TEST(KRFxImageEntries, AreRefusedBeyondTheDecodersBoundsWithTheReason)
{
    const std::string path = TempPath("progressive-jpegs.krfx");
    {
        FILE* pFile = std::fopen(path.c_str(), "wb");
        ASSERT_NE(pFile, nullptr);
        const std::string zip = krfxhostile::ModelWithProgressiveJpegs();
        ASSERT_EQ(std::fwrite(zip.data(), 1, zip.size(), pFile), zip.size());
        ASSERT_EQ(std::fclose(pFile), 0);
    }
    KRFxAccess access;
    ASSERT_TRUE(access.Open(K(path), KR_ZIP_OPEN_READ_ONLY));
    // Each pair holds an entry's name and the reason expected for it, from which the full message
    // is put together.
    for (const auto& refusal : krfxhostile::ProgressiveJpegRefusals())
    {
        const std::string message = "JPEG image '" + refusal.first + "' is refused: " + refusal.second + ".";
        {
            Messages messages;
            zvl::ref<KRRGBImage> image = new KRRGBImage();
            EXPECT_FALSE(access.ReadImage(K(refusal.first), image.p()));
            // The whole list is compared, not searched: exactly one message may appear, so the
            // precise reason is not followed by a general decoding error.
            EXPECT_EQ(messages.All(), std::vector<std::string>{message});
        }
        Messages messages;
        std::vector<unsigned char> room;
        EXPECT_FALSE(access.ReadImageRgba(K(refusal.first), KRFxCountingPlace, &room));
        EXPECT_EQ(messages.All(), std::vector<std::string>{message});
        // The decoder's bounds also take effect before the reader asks for room.
        EXPECT_TRUE(room.empty());
    }
}

// The two bounds a JPEG entry's head is held to, each stood on and passed
// by one: a picture of exactly the caller's cap is read, one pixel less of
// cap refuses it; an entry padded to the most bytes its pixels may take
// (the head's 131072 bytes and 64 a pixel) is read, one byte more is
// refused.
TEST_F(KRFxEntryDataFixture, JpegEntriesAreReadUpToTheirPixelAndByteBounds)
{
    const std::string jpeg = KRFxJpegBytes();
    const long long llPixels = 16 * 8;
    // For 16 x 8 pixels this is 131,072 + 64 * 128 = 139,264 bytes.
    const size_t nBound = 131072 + 64 * 16 * 8;
    // The padding below subtracts the picture's size from the wanted one without a sign, so a
    // picture larger than the bound would ask for an enormous string.
    ASSERT_LT(jpeg.size(), nBound);
    // Zeros behind the end of the picture change its byte count and nothing else, so the padded
    // entry at the bound still decodes.
    const auto padded = [&jpeg](size_t nBytes) { return jpeg + std::string(nBytes - jpeg.size(), '\0'); };
    const std::string tooLarge = " pixels is too large: at most ";
    const struct
    {
        const char* name;
        std::string bytes;
        long long cap;
        std::string message;
    } cases[] = {
        {"at-cap.jpg", jpeg, llPixels, ""},
        {"past-cap.jpg", jpeg, llPixels - 1,
         "JPEG image 'past-cap.jpg' of 16 x 8" + tooLarge + "127 pixels, and no more bytes than they take."},
        {"at-bound.jpg", padded(nBound), llPixels, ""},
        {"past-bound.jpg", padded(nBound + 1), llPixels,
         "JPEG image 'past-bound.jpg' of 16 x 8" + tooLarge + "128 pixels, and no more bytes than they take."},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(WriteText(m_access, c.name, c.bytes));
        Messages messages;
        std::vector<unsigned char> room;
        const bool bRead = m_access.ReadImageRgba(K(c.name), KRFxCountingPlace, &room, c.cap);
        // An empty expected message stands for a successful read, which must fill 16 * 8 * 4 = 512
        // bytes; after a refusal the room stays empty.
        EXPECT_EQ(bRead, c.message.empty());
        EXPECT_EQ(room.size(), c.message.empty() ? 16u * 8u * 4u : 0u);
        if (!c.message.empty())
        {
            EXPECT_TRUE(messages.Has(c.message)) << (messages.All().empty() ? "" : messages.All()[0]);
        }
    }
}

TEST_F(KRFxEntryDataFixture, CaseSnapshotAndDescription)
{
    // The names in the case document are relative to the case's folder: "Snap.jpg" is found as the
    // entry Case003\Snap.jpg.
    AddCaseWithBody("<Snapshot>Snap.jpg</Snapshot><Description>Desc.txt</Description>");
    zvl::ref<KRRGBImage> image = KRFxGradientImage(8, 8);
    ASSERT_TRUE(m_access.WriteImage(K("Case003\\Snap.jpg"), *image));
    ASSERT_TRUE(m_access.WriteDataString(K("Case003\\Desc.txt"), K("A view")));
    zvl::ref<KRRGBImage> snapshot = new KRRGBImage();
    ASSERT_TRUE(m_access.GetCaseSnapshot(3, snapshot.p()));
    EXPECT_EQ(snapshot->GetSize().width, 8);
    KRString sText;
    ASSERT_TRUE(m_access.GetCaseDescription(3, &sText));
    EXPECT_EQ(U(sText), "A view");

    Messages messages;
    EXPECT_FALSE(m_access.GetCaseSnapshot(4, snapshot.p()));
    EXPECT_TRUE(messages.Has("The specified case does not exist (case ID 4)"));
    // The image held the 8 x 8 snapshot from above. A failed call drops it, so the caller cannot
    // show the picture of another case.
    EXPECT_EQ(snapshot->GetImageDataPtr(), nullptr);

    // A case snapshot is a thumbnail: one whose header says more than 16
    // megapixels is refused before it is decoded.
    const std::string wide = KRFxJpegBytes(4097, 4096);
    ASSERT_TRUE(WriteText(m_access, "Case003\\Snap.jpg", wide, true));
    Messages capped;
    EXPECT_FALSE(m_access.GetCaseSnapshot(3, snapshot.p()));
    // Two messages are expected: one names the case, the other gives the reason found in the
    // image.
    EXPECT_TRUE(capped.Has("Error reading snapshot (case ID 3)"));
    EXPECT_TRUE(capped.Has("JPEG image 'Case003\\Snap.jpg' of 4097 x 4096 pixels is too large: at most 16777216 "
                           "pixels, and no more bytes than they take."));
    EXPECT_EQ(snapshot->GetImageDataPtr(), nullptr);
}

TEST_F(KRFxEntryDataFixture, CaseItemsMissingOrBroken)
{
    // A null message means that none is checked for that item.
    struct Case
    {
        const char* body;
        bool snapshotOk;
        const char* snapshotMessage;
        bool descriptionOk;
        const char* descriptionMessage;
    };
    // An absent or empty element means the case has no such item, which is a success. A name
    // without an entry is a failure. The entry "bad.jpg" is no picture, but as a description any
    // bytes are text, so the same entry fails for one and is read for the other.
    const Case cases[] = {
        {"", true, nullptr, true, nullptr},
        {"<Snapshot/><Description></Description>", true, nullptr, true, nullptr},
        {"<Snapshot>gone.jpg</Snapshot><Description>gone.txt</Description>", false,
         "Cannot find snapshot (case ID 3)", false, "Cannot find description (case ID 3)"},
        {"<Snapshot>bad.jpg</Snapshot><Description>bad.jpg</Description>", false,
         "Error reading snapshot (case ID 3)", true, nullptr},
    };
    for (const Case& c : cases)
    {
        // Each body needs a new archive: the helper writes KRF.xml without replacing, which would
        // be refused on the second round.
        EXPECT_TRUE(m_access.Close());
        ASSERT_TRUE(m_access.Open(K(TempPath("entries.krfx")), KR_ZIP_CREATE));
        AddCaseWithBody(c.body);
        ASSERT_TRUE(WriteText(m_access, "Case003\\bad.jpg", "xx"));
        Messages messages;
        // The image starts with pixels, so the null pointer checked below shows that the call
        // cleared it, also where it succeeds without finding a snapshot.
        zvl::ref<KRRGBImage> image = KRFxGradientImage(2, 2);
        EXPECT_EQ(m_access.GetCaseSnapshot(3, image.p()), c.snapshotOk) << c.body;
        EXPECT_EQ(image->GetImageDataPtr(), nullptr) << c.body;
        if (c.snapshotMessage)
        {
            EXPECT_TRUE(messages.Has(c.snapshotMessage)) << c.body;
        }
        KRString sText(L"old");
        EXPECT_EQ(m_access.GetCaseDescription(3, &sText), c.descriptionOk) << c.body;
        if (c.descriptionMessage)
        {
            EXPECT_TRUE(messages.Has(c.descriptionMessage)) << c.body;
        }
    }
    // A case document whose root is not "Case".
    ASSERT_TRUE(WriteText(m_access, "Case003\\Case.xml", "<Other/>", true));
    Messages messages;
    KRString sText;
    EXPECT_FALSE(m_access.GetCaseDescription(3, &sText));
    EXPECT_TRUE(messages.Has("Invalid Case.xml file (case ID 3)"));
}

TEST_F(KRFxEntryDataFixture, PropertiesRoundTripAndBrokenFilesFail)
{
    zvl::PropertySetCollection properties;
    zvl::ref<zvl::PropertySet> set = new zvl::PropertySet(zvl::String("camera"));
    set->setValue(zvl::String("zoom"), zvl::Variant(2.5));
    properties.addPropertySet(set.p());
    ASSERT_TRUE(m_access.WriteProperties(K("Case001\\Properties.xml"), properties));
    // The second write of the same name must succeed: property files replace their entry, as
    // images do and integer entries do not.
    ASSERT_TRUE(m_access.WriteProperties(K("Case001\\Properties.xml"), properties));
    zvl::PropertySetCollection back;
    ASSERT_TRUE(m_access.ReadProperties(K("Case001\\Properties.xml"), &back));
    ASSERT_EQ(back.count(), 1u);
    EXPECT_EQ(back.propertySet(0)->value(zvl::String("zoom")), zvl::Variant(2.5));
    EXPECT_NE(KRFxEntryBytes(m_access, "Case001\\Properties.xml").find("<KRFxProperties xmlns="), std::string::npos);

    struct Case
    {
        const char* text;
        const char* message;
    };
    // The root element is checked first, then the collection within it. The second text has the
    // right root, even without a namespace, and so gets as far as the missing collection.
    const Case cases[] = {
        {"<Other/>", "No valid root element found in Xml"},
        {"<KRFxProperties/>", "No PropertySetCollection element found in Xml"},
    };
    for (const Case& c : cases)
    {
        ASSERT_TRUE(WriteText(m_access, "p.xml", c.text, true));
        Messages messages;
        EXPECT_FALSE(m_access.ReadProperties(K("p.xml"), &back));
        EXPECT_TRUE(messages.Has(c.message)) << c.text;
    }
    Messages messages;
    EXPECT_FALSE(m_access.ReadProperties(K("missing.xml"), &back));
    EXPECT_TRUE(messages.Has("Unable to read properties Xml from archive"));
    // A name of blanks counts as no name and is refused before anything is written.
    EXPECT_FALSE(m_access.WriteProperties(K("  "), properties));
    EXPECT_TRUE(messages.Has("No file name."));
}

TEST(KRFxXmlArraysTest, IntArraysAppendAndMatricesKeepRowsColumnWise)
{
    zvl::ref<zvl::XmlDocument> doc = zvl::XmlDocument::create();
    zvl::XmlElement* pRoot = doc->createRootElement(zvl::String("R"), -1, zvl::String());
    KRIntArray ai;
    for (int v : {3, -4, 5}) ai.AddGrow(v);
    ASSERT_TRUE(KRFxAccess::SetIntArray(pRoot, ai));
    // The elements are numbered from 0, so "Value1" is the second integer, -4.
    EXPECT_EQ(pRoot->firstChildElement()->nextSiblingElement()->name(), zvl::String("Value1"));
    EXPECT_EQ(pRoot->firstChildElement()->nextSiblingElement()->valueText(), zvl::String("-4"));
    KRIntArray back;
    // Unlike the readers of binary entries, GetIntArray appends: the two integers already there
    // stay in front, the three read follow, and -4 lands at index 3.
    back.AddGrow(1);
    back.AddGrow(2);
    KRFxAccess::GetIntArray(pRoot, &back);
    ASSERT_EQ(back.GetNumItems(), 5);
    EXPECT_EQ(back[3], -4);

    KRMatrix4 m;
    // The first subscript is the column, the second the row. Row r, column c holds 10 * r + c +
    // 0.5, so each value tells its own place: 13.5 is row 1, column 3.
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) m[c][r] = 10 * r + c + 0.5;
    zvl::XmlElement* pMatrix = pRoot->addChildElement(zvl::String("M"), zvl::String());
    ASSERT_TRUE(KRFxAccess::SetMatrix(pMatrix, m));
    // The element names count from 1, so "Row2" holds row 1: one value from each of the four
    // columns. Numbers are written with six decimals, which halves survive exactly.
    EXPECT_EQ(pMatrix->firstChildElement(zvl::String("Row2"))->valueText(),
              zvl::String("10.500000 11.500000 12.500000 13.500000"));
    KRMatrix4 read;
    ASSERT_TRUE(KRFxAccess::GetMatrix(pMatrix, &read));
    EXPECT_EQ(read[3][1], 13.5);

    // Three numbers in Row2 leave infinity in its last column; no Row4 keeps
    // the fourth row.
    zvl::XmlElement* pPartial = pRoot->addChildElement(zvl::String("P"), zvl::String());
    pPartial->addChildElement(zvl::String("Row2"), zvl::String("1 2 3"));
    // The matrix starts with known values, which shows what is overwritten: only "Row2" is
    // present, so the value at column 2 of the fourth row remains 32.5.
    KRMatrix4 kept = m;
    ASSERT_TRUE(KRFxAccess::GetMatrix(pPartial, &kept));
    EXPECT_EQ(kept[0][1], 1.0);
    EXPECT_TRUE(std::isinf(kept[3][1]));
    EXPECT_EQ(kept[2][3], m[2][3]);
}

TEST(KRFxXmlArraysTest, MatrixTextIgnoresDecimalCommaLocale)
{
    // Number formatting that follows the global locale would write "0,250000" here, and reading
    // would stop at the comma. Archives have to be the same in every locale, so both directions
    // are tested while it is active.
    qlntest::DecimalCommaLocale locale;
    QLN_NEED_DECIMAL_COMMA_LOCALE(locale);
    zvl::ref<zvl::XmlDocument> doc = zvl::XmlDocument::create();
    zvl::XmlElement* pRoot = doc->createRootElement(zvl::String("R"), -1, zvl::String());
    KRMatrix4 m;
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) m[c][r] = 0.25;
    ASSERT_TRUE(KRFxAccess::SetMatrix(pRoot, m));
    EXPECT_EQ(pRoot->firstChildElement()->valueText(), zvl::String("0.250000 0.250000 0.250000 0.250000"));
    KRMatrix4 read;
    ASSERT_TRUE(KRFxAccess::GetMatrix(pRoot, &read));
    EXPECT_EQ(read[2][2], 0.25);
}
