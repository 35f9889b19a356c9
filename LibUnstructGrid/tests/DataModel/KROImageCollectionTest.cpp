/*
 * Checks how KRImageCollection hands out ids and names, which images it refuses, and when it takes
 * and gives back references. The tests build small images with Image(), put them in a collection
 * and read the result back as a list of ids through Ids(). Ownership is checked by reference
 * counts: a test that keeps its own zvl::ref expects 2 while the collection holds the image and 1
 * after it was refused, replaced or removed. Where bad arguments raise an assert, the assert text
 * is checked first and the fallback result afterwards under ContinueOnAssert.
 */
#include "../Foundation/EngineTestSupport.h"
#include "../Foundation/ExpectAssert.h"
#include "DataModel/KROImage.h"
#include "DataModel/KROImageCollection.h"
#include "Foundation/KROIntArray.h"
#include "zvlRef.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using krtest::ExpectAssert;

// With no name given, SetName is not called at all, so the image keeps the name state of a new
// image. The returned reference is often a temporary: after AddImage(Image(0).p()) ends, the
// collection's reference is the one keeping the image alive.
zvl::ref<KRRGBImage> Image(int iID, const char* pszName = nullptr)
{
    zvl::ref<KRRGBImage> image = new KRRGBImage;
    image->SetID(iID);
    if (pszName)
        image->SetName(pszName);
    return image;
}

// An empty slot shows up as -99, an id no test here gives to an image, so one comparison checks
// the length, the order and the empty slots together.
std::vector<int> Ids(const KRImageCollection& collection)
{
    std::vector<int> ids;
    for (int i = 0; i < collection.GetNumImages(); ++i)
    {
        const KRRGBImage* pImage = collection.GetImage(i);
        ids.push_back(pImage ? pImage->GetID() : -99);
    }
    return ids;
}

std::wstring ImageText(const KRString& s)
{
    return std::wstring(~s);
}

} // namespace

TEST(KRImageCollection, AddGivesUnusedIdAndNameAndHoldsAReference)
{
    zvl::ref<KRImageCollection> collection = new KRImageCollection;
    for (int iID : {0, 1, 3})
        EXPECT_GE(collection->AddImage(Image(iID).p()), 0);
    // The id -1 and a name of blanks both count as not set. With 0, 1 and 3 taken the collection
    // gives id 2 and builds the name "ID:2" from it, although the image lands at index 3.
    const zvl::ref<KRRGBImage> image = Image(-1, " \t");
    EXPECT_EQ(3, collection->AddImage(image.p()));
    EXPECT_EQ(2, image->GetID());
    EXPECT_EQ(L"ID:2", ImageText(image->GetName()));
    EXPECT_EQ(2, image->refCount());
    EXPECT_EQ(image.p(), collection->GetImageByID(2));
    EXPECT_EQ(image.p(), collection->GetImageByName(KRString("ID:2")));
    EXPECT_EQ(3, collection->GetImageIndex(2));
    EXPECT_EQ(4, collection->GetUnusedID());

    // This was the sole reference to the collection, so it is destroyed here and has to give back
    // its reference to the image.
    collection = nullptr;
    EXPECT_EQ(1, image->refCount());
}

TEST(KRImageCollection, AddRefusesTakenIdsAndNames)
{
    KRImageCollection collection;
    const zvl::ref<KRRGBImage> logo = Image(5, "logo");
    EXPECT_EQ(0, collection.AddImage(logo.p()));

    const zvl::ref<KRRGBImage> sameName = Image(6, "logo");
    EXPECT_EQ(-1, collection.AddImage(sameName.p()));
    const zvl::ref<KRRGBImage> sameID = Image(5, "other");
    EXPECT_EQ(-1, collection.AddImage(sameID.p()));
    // Adding an image twice fails by the same rule, since its own id 5 is already in the
    // collection. A refused image must not be retained, hence the count of 1 below.
    EXPECT_EQ(-1, collection.AddImage(logo.p()));
    EXPECT_EQ(1, sameName->refCount());

    // Names are case-sensitive.
    const zvl::ref<KRRGBImage> upper = Image(6, "LOGO");
    EXPECT_EQ(1, collection.AddImage(upper.p()));
    EXPECT_EQ(-1, collection.GetImageIndexByName(KRString("Logo")));
    EXPECT_EQ(nullptr, collection.GetImageByID(7));
    EXPECT_EQ(nullptr, collection.GetImageByName(KRString()));

    ExpectAssert([&] { collection.AddImage(nullptr); }, "pImage");
}

TEST(KRImageCollection, UnusedIdIsTheSmallestFreeOne)
{
    struct Case
    {
        std::vector<int> ids;
        int iUnused;
    };
    // The answer depends on the set of ids and not on their order: 0, 1, 3 and 3, 1, 0 both give
    // 2. Without a gap it is one past the largest, and an empty collection starts at 0.
    const Case aCases[] = {
        {{}, 0}, {{0, 1, 3}, 2}, {{3, 1, 0}, 2}, {{1, 2}, 0}, {{0, 1, 2}, 3}, {{5}, 0},
    };
    for (const Case& c : aCases)
    {
        KRImageCollection collection;
        for (int iID : c.ids)
            collection.AddImage(Image(iID).p());
        EXPECT_EQ(c.iUnused, collection.GetUnusedID());
    }
}

// Pins a mended fault: ids can become equal after the images were added
// (SetID on an image of the collection), and the counting walk then answered
// an id in use.
TEST(KRImageCollection, UnusedIdSkipsRepeatedIds)
{
    KRImageCollection collection;
    const zvl::ref<KRRGBImage> third = Image(2);
    collection.AddImage(Image(0).p());
    collection.AddImage(Image(1).p());
    collection.AddImage(third.p());
    // The ids are now 0, 1, 0. There are three images but two distinct ids, so 2 is free again.
    third->SetID(0);
    EXPECT_EQ(2, collection.GetUnusedID());
    EXPECT_TRUE(collection.SetNumImages(4));
    EXPECT_EQ(2, collection.GetUnusedID());   // empty slots hold no id
}

// The counter starts at 2 and is appended to the whole name asked for. With "tex" and "tex_2"
// taken, "tex" becomes "tex_3", while "tex_2" becomes "tex_2_2" because its own ending is not read
// as a counter. A free name comes back unchanged.
TEST(KRImageCollection, UnusedNameAppendsTheFirstFreeCounter)
{
    KRImageCollection collection;
    collection.AddImage(Image(0, "tex").p());
    collection.AddImage(Image(1, "tex_2").p());
    EXPECT_EQ(L"tex_3", ImageText(collection.GetUnusedName(KRString("tex"))));
    EXPECT_EQ(L"tex_2_2", ImageText(collection.GetUnusedName(KRString("tex_2"))));
    EXPECT_EQ(L"free", ImageText(collection.GetUnusedName(KRString("free"))));

    // Mended: a name too long for the formatting buffer still gets its counter.
    const std::wstring longName(5000, L'n');
    collection.AddImage(Image(2, nullptr).p());
    collection.GetImage(2)->SetName(KRString(longName.c_str()));
    EXPECT_EQ(longName + L"_2", ImageText(collection.GetUnusedName(KRString(longName.c_str()))));
}

TEST(KRImageCollection, SetImageReplacesUnlessItsIdIsTaken)
{
    KRImageCollection collection;
    const zvl::ref<KRRGBImage> first = Image(0, "a");
    collection.AddImage(first.p());
    collection.AddImage(Image(1, "b").p());

    // The new id is chosen while the old image still sits in slot 0, so 0 and 1 both count as
    // taken and the replacement gets 2, not the id it displaces.
    const zvl::ref<KRRGBImage> replacement = Image(-1, "a");   // names are not tested
    collection.SetImage(0, replacement.p());
    EXPECT_EQ(replacement.p(), collection.GetImage(0));
    EXPECT_EQ(2, replacement->GetID());
    EXPECT_EQ(1, first->refCount());
    EXPECT_EQ(2, replacement->refCount());

    // The same image again, or an image with an id in use, changes nothing.
    collection.SetImage(0, replacement.p());
    EXPECT_EQ(2, replacement->refCount());
    const zvl::ref<KRRGBImage> clash = Image(1);
    collection.SetImage(0, clash.p());
    EXPECT_EQ(replacement.p(), collection.GetImage(0));
    EXPECT_EQ(1, clash->refCount());

    ExpectAssert([&] { collection.SetImage(0, nullptr); }, "pImage");
    ExpectAssert([&] { collection.SetImage(2, first.p()); }, "iIndex >= 0 && iIndex < m_apImages.GetSize()");
    // From here on a failed assert no longer ends the call, so the test can see that a bad index
    // leaves the slots and the reference counts as they were.
    krtest::ContinueOnAssert cont;
    collection.SetImage(-1, first.p());
    EXPECT_EQ((std::vector<int>{2, 1}), Ids(collection));
    EXPECT_EQ(1, first->refCount());
}

TEST(KRImageCollection, SetNumImagesReleasesTheSlotsCutOff)
{
    KRImageCollection collection;
    const zvl::ref<KRRGBImage> kept = Image(0);
    const zvl::ref<KRRGBImage> cut = Image(1);
    collection.AddImage(kept.p());
    collection.AddImage(cut.p());
    // Growing from two to three adds an empty slot at the end, read back as null, and leaves the
    // images before it in place.
    EXPECT_TRUE(collection.SetNumImages(3));
    EXPECT_EQ((std::vector<int>{0, 1, -99}), Ids(collection));
    EXPECT_TRUE(collection.SetNumImages(1));
    EXPECT_EQ((std::vector<int>{0}), Ids(collection));
    EXPECT_EQ(1, cut->refCount());
    EXPECT_EQ(2, kept->refCount());

    ExpectAssert([&] { collection.SetNumImages(-1); }, "iNumImages >= 0");
    krtest::ContinueOnAssert cont;
    EXPECT_FALSE(collection.SetNumImages(-1));
    EXPECT_EQ(1, collection.GetNumImages());
    EXPECT_EQ(nullptr, collection.GetImage(1));
}

TEST(KRImageCollection, DeleteByIndexAndId)
{
    KRImageCollection collection;
    // The test's own references keep the images alive after their deletion, so their counts can
    // still be read.
    std::vector<zvl::ref<KRRGBImage>> images;
    for (int i = 0; i < 5; ++i)
    {
        images.push_back(Image(10 + i));
        collection.AddImage(images.back().p());
    }
    EXPECT_FALSE(collection.DeleteImage(-1));
    EXPECT_FALSE(collection.DeleteImage(5));
    EXPECT_TRUE(collection.DeleteImage(1));
    // Deleting index 1 closes the gap: the later images move down one place and keep their order.
    EXPECT_EQ((std::vector<int>{10, 12, 13, 14}), Ids(collection));
    EXPECT_EQ(1, images[1]->refCount());

    EXPECT_TRUE(collection.DeleteImageByID(13));
    EXPECT_FALSE(collection.DeleteImageByID(13));
    EXPECT_EQ((std::vector<int>{10, 12, 14}), Ids(collection));

    KRIntArray aiIDs;
    aiIDs.AddGrow(14);
    // No image has id 99. Unknown ids in the list are passed over and the call still returns true.
    aiIDs.AddGrow(99);
    aiIDs.AddGrow(10);
    EXPECT_TRUE(collection.DeleteImagesByID(&aiIDs));
    EXPECT_EQ((std::vector<int>{12}), Ids(collection));

    // A null list means all images, not none.
    EXPECT_TRUE(collection.DeleteImagesByID(nullptr));
    EXPECT_EQ(0, collection.GetNumImages());
    for (const zvl::ref<KRRGBImage>& image : images)
        EXPECT_EQ(1, image->refCount());
}
