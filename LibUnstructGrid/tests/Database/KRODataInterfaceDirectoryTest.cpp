/*
 * Tests the ordered list of interface factories from which a data manager picks a reader for its
 * files. Factories are added at the end or at the front, and that order decides both which one is
 * chosen for a list of files and how descriptions and masks are listed. Each type may occur once,
 * and type 0 is the answer when nothing fits. The directory owns the factories it accepted, which
 * a fake that counts its deletions makes visible.
 */
#include "Database/KRODataInterfaceDirectory.h"

#include "Database/KRODataInterface.h"
#include "Foundation/KROStringArray.h"

#include "DatabaseTestSupport.h"
#include "FakeDataInterface.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using dbtest::FakeDataInterface;
using dbtest::Strings;
using dbtest::Names;

namespace {

// A fake that counts its deletions.
class TrackedInterface : public FakeDataInterface
{
public:
    // piDeleted must outlive the object, since the destructor writes through it.
    TrackedInterface(int iType, const char* pszExtension, int* piDeleted)
        : FakeDataInterface(iType, pszExtension), m_piDeleted(piDeleted)
    {
    }
    ~TrackedInterface() override { ++*m_piDeleted; }

private:
    int* m_piDeleted;
};

// The directory only stores its parent; no manager is ever dereferenced.
KRDataManager* Parent()
{
    static int s_iManager = 0;
    return reinterpret_cast<KRDataManager*>(&s_iManager);
}

// The types in list order, so one comparison checks content and preference together.
std::vector<int> Types(const KRDataInterfaceDirectory& directory)
{
    std::vector<int> v;
    for (int i = 0; i < directory.GetNumInterfaceFactories(); ++i)
        v.push_back(directory.GetInterfaceFactoryByIndex(i)->GetType());
    return v;
}

} // namespace

TEST(KRDataInterfaceDirectory, NeedsAParentDataManager)
{
    const KRDataInterfaceDirectory directory(Parent());
    EXPECT_EQ(directory.GetParentDataManager(), Parent());
    EXPECT_EQ(directory.GetNumInterfaceFactories(), 0);
    krtest::ExpectAssert([] { KRDataInterfaceDirectory orphan(nullptr); }, "pParentDataManager");
}

TEST(KRDataInterfaceDirectory, KeepsOneFactoryPerTypeInOrderOfPreference)
{
    // Declared before the directory and the duplicate, so it is destroyed after them and their
    // destructors can still count.
    int iDeleted = 0;
    KRDataInterfaceDirectory directory(Parent());
    EXPECT_TRUE(directory.AddInterfaceFactory(new TrackedInterface(1, ".krf", &iDeleted)));
    EXPECT_TRUE(directory.AddInterfaceFactory(new TrackedInterface(2, ".krfx", &iDeleted)));
    EXPECT_TRUE(directory.AddInterfaceFactoryFirstInList(new TrackedInterface(12345, "", &iDeleted)));
    // The factory added to the front comes before the two added earlier, which keep their own
    // order.
    EXPECT_EQ(Types(directory), (std::vector<int>{12345, 1, 2}));

    // A second factory of a registered type stays the caller's.
    TrackedInterface duplicate(2, ".other", &iDeleted);
    // The duplicate lives on the stack, so a directory that took it over would delete an object it
    // must not delete. A refused factory therefore has to stay with the caller, and the count
    // stays 0.
    EXPECT_FALSE(directory.AddInterfaceFactory(&duplicate));
    EXPECT_FALSE(directory.AddInterfaceFactoryFirstInList(&duplicate));
    EXPECT_EQ(Types(directory), (std::vector<int>{12345, 1, 2}));
    EXPECT_EQ(iDeleted, 0);

    krtest::ExpectAssert([&] { static_cast<void>(directory.AddInterfaceFactory(nullptr)); }, "pInterfaceFactory");
    krtest::ExpectAssert([&] { static_cast<void>(directory.AddInterfaceFactoryFirstInList(nullptr)); }, "pInterfaceFactory");
    krtest::ExpectAssert([&] { directory.GetInterfaceFactoryByIndex(3); }, "nIndex >= 0 && nIndex < m_nSize");
}

TEST(KRDataInterfaceDirectory, ChoosesTheFirstFactoryThatAcceptsTheFiles)
{
    KRDataInterfaceDirectory directory(Parent());
    // An empty directory has no factory to accept the file, so the answer is 0.
    EXPECT_EQ(directory.GetInterfaceType(Strings({"a.krf"})), 0);
    EXPECT_TRUE(directory.AddInterfaceFactory(new FakeDataInterface(1, ".krf")));
    EXPECT_TRUE(directory.AddInterfaceFactory(new FakeDataInterface(2, ".krfx")));
    EXPECT_TRUE(directory.AddInterfaceFactory(new FakeDataInterface(3, "x")));   // also accepts *.krfx

    EXPECT_EQ(directory.GetInterfaceType(Strings({"a.krf"})), 1);
    // Both type 2 and type 3 accept this file; type 2 was added first and wins. With a.x only type
    // 3 is left.
    EXPECT_EQ(directory.GetInterfaceType(Strings({"a.krfx"})), 2);
    EXPECT_EQ(directory.GetInterfaceType(Strings({"a.x"})), 3);
    EXPECT_EQ(directory.GetInterfaceType(Strings({"a.dat"})), 0);

    // Accepting any list, a factory put first wins every choice.
    EXPECT_TRUE(directory.AddInterfaceFactoryFirstInList(new FakeDataInterface(12345, "")));
    EXPECT_EQ(directory.GetInterfaceType(Strings({"a.krfx"})), 12345);
}

TEST(KRDataInterfaceDirectory, CreatesInterfacesFromTheFactoryOfAType)
{
    KRDataInterfaceDirectory directory(Parent());
    auto* pKRFx = new FakeDataInterface(2, ".krfx");
    // Set on the factory so that the created interface can be seen to take the setting over.
    pKRFx->SetComputeNodeAverage(false);
    EXPECT_TRUE(directory.AddInterfaceFactory(new FakeDataInterface(1, ".krf")));
    EXPECT_TRUE(directory.AddInterfaceFactory(pKRFx));

    // The caller owns the created interface, hence the unique_ptr, while the factory stays with
    // the directory.
    const std::unique_ptr<KRDataInterface> pCreated(directory.CreateInterface(2));
    ASSERT_TRUE(pCreated);
    EXPECT_NE(pCreated.get(), pKRFx);
    EXPECT_EQ(pCreated->GetType(), 2);
    EXPECT_FALSE(pCreated->GetComputeNodeAverage());
    EXPECT_FALSE(pCreated->IsOpen());
    EXPECT_EQ(directory.CreateInterface(7), nullptr);

    EXPECT_EQ(directory.GetInterfaceFactory(2), pKRFx);
    const KRDataInterfaceDirectory& constDirectory = directory;
    EXPECT_EQ(constDirectory.GetInterfaceFactory(2), pKRFx);
    EXPECT_EQ(constDirectory.GetInterfaceFactoryByIndex(1), pKRFx);
    EXPECT_EQ(directory.GetInterfaceFactory(7), nullptr);
}

TEST(KRDataInterfaceDirectory, DeletesFactoriesByTypeAllAtOnceAndWithItself)
{
    int iDeleted = 0;
    {
        KRDataInterfaceDirectory directory(Parent());
        EXPECT_TRUE(directory.AddInterfaceFactory(new TrackedInterface(1, ".krf", &iDeleted)));
        EXPECT_TRUE(directory.AddInterfaceFactory(new TrackedInterface(2, ".krfx", &iDeleted)));
        EXPECT_TRUE(directory.AddInterfaceFactory(new TrackedInterface(3, ".c", &iDeleted)));

        // Deleting by type removes the entry and deletes the object, so a second call finds
        // nothing and returns false.
        EXPECT_TRUE(directory.DeleteInterfaceFactory(2));
        EXPECT_EQ(iDeleted, 1);
        EXPECT_EQ(Types(directory), (std::vector<int>{1, 3}));
        EXPECT_FALSE(directory.DeleteInterfaceFactory(2));
        EXPECT_EQ(directory.GetInterfaceType(Strings({"a.krfx"})), 0);

        directory.DeleteAllFactories();
        // Type 2 was counted before; types 1 and 3 bring the count to 3.
        EXPECT_EQ(iDeleted, 3);
        EXPECT_EQ(directory.GetNumInterfaceFactories(), 0);

        // Added after the list was emptied, which shows that the directory can be used again. Its
        // destructor then deletes this one at the end of the block and the count becomes 4.
        EXPECT_TRUE(directory.AddInterfaceFactory(new TrackedInterface(4, ".d", &iDeleted)));
    }
    EXPECT_EQ(iDeleted, 4);
}

TEST(KRDataInterfaceDirectory, AppendsFileDescriptionsAndMasksInListOrder)
{
    KRDataInterfaceDirectory directory(Parent());
    EXPECT_TRUE(directory.AddInterfaceFactory(new FakeDataInterface(1, ".krf")));
    EXPECT_TRUE(directory.AddInterfaceFactoryFirstInList(new FakeDataInterface(2, ".krfx")));

    KRStringArray asMasks;
    asMasks.AddGrow(KRString("*.*"));
    directory.GetFileMasks(&asMasks);
    // The entry already in the array stays in front, and the masks follow with type 2 first
    // because it was put at the head of the list.
    EXPECT_EQ(Names(asMasks), (std::vector<std::string>{"*.*", "*.krfx", "*.krf"}));

    KRStringArray asDescriptions;
    directory.GetFileDescriptions(&asDescriptions);
    // The second call adds the same two texts again: the array is not cleared, so a caller that
    // wants a fresh list has to empty it.
    directory.GetFileDescriptions(&asDescriptions);
    EXPECT_EQ(Names(asDescriptions), (std::vector<std::string>{"Fake files (*.krfx)", "Fake files (*.krf)",
                                                               "Fake files (*.krfx)", "Fake files (*.krf)"}));

    krtest::ExpectAssert([&] { directory.GetFileMasks(nullptr); }, "pasFileMasks");
    krtest::ExpectAssert([&] { directory.GetFileDescriptions(nullptr); }, "pasFileDescriptions");
}
