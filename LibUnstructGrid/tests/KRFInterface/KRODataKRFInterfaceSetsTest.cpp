// Element sets of a native file against loaded geometries.

#include "KRFInterface/KRODataKRFInterface.h"

#include "KRFInterfaceTestSupport.h"
#include "DataModel/KRODataFEMGeometry.h"
#include "DataModel/KRODataFEMPart.h"
#include "DataModel/KRODataSets.h"
#include "Foundation/KROError.h"
#include "Database/KROFEMSetSpec.h"
#include "KRF/KROKRFElementBlock.h"
#include "KRFBlocks/KROKRFSetBlock.h"
#include "KRF/KROKRFTovrexGeometryBlock.h"
#include "Foundation/KROStringArray.h"

#include "zvlRef.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>
#include <tuple>
#include <vector>

using krftest::AllForms;
using krftest::FileForm;
using krftest::FileList;
using krftest::KRFLog;
using krftest::MakeGeometry;
using krftest::TempPath;
using krftest::WriteFile;
using krftest::WriteGeometry;
using krftest::WrittenFile;

namespace {

// The elements are all the same hexahedron over nodes 1 to 8, since the sets depend only on ids
// and positions, not on shape. Ids run on from iFirstID, so an element's position is its id minus
// iFirstID: 503 in a block starting at 500 is at position 3.
void WriteElements(KRFParser& writer, int iBlockID, int iNumElements, int iFirstID)
{
    KRFElementBlock block(&writer, iBlockID);
    block.SetNodeBlockID(1);
    std::vector<int> aiConnects;
    std::vector<int> aiIDs;
    for (int i = 0; i < iNumElements; ++i)
    {
        for (int k = 1; k <= 8; ++k)
            aiConnects.push_back(k);
        aiIDs.push_back(iFirstID + i);
    }
    EXPECT_TRUE(block.AddElements(KRFEM_HEXAHEDRONS, aiConnects.data(), iNumElements, aiIDs.data(), -1, -1));
    EXPECT_TRUE(block.WriteBlock());
}

// The items of one set that lie in one element block. Whether the numbers are ids or positions is
// not stored here; it is settled for the whole set by bAsIDs in WriteSet.
struct Entry
{
    int iElementBlockID;
    std::vector<int> aiItems;
};

// Each entry becomes one item list, in the order given. That order counts for the failing sets, as
// reading stops at the first bad item and keeps what came before.
void WriteSet(KRFParser& writer, int iBlockID, int iSetID, const wchar_t* pszName, bool bAsIDs,
              const std::vector<Entry>& entries)
{
    KRFSetBlock block(&writer, iBlockID);
    block.SetSetID(iSetID);
    block.SetName(KRString(pszName));
    block.SetItemsSpecifiedAsIDs(bAsIDs);
    for (const Entry& e : entries)
        EXPECT_TRUE(block.AddItems(e.aiItems.data(), static_cast<int>(e.aiItems.size()), e.iElementBlockID));
    EXPECT_TRUE(block.WriteBlock());
}

// Element blocks 10 (ids 500..509), 11 (ids 600..602) and 12 (ids 700,
// 701); geometry 1 lists blocks 10 and 11, geometry 2 blocks 10, 12 and 13
// (which the file lacks).
void SetsWriteModel(KRFParser& writer)
{
    // The element connectivity names nodes 1 to 8, so eight nodes are written.
    krftest::WriteNodeBlock(writer, 8, false);
    WriteElements(writer, 10, 10, 500);
    WriteElements(writer, 11, 3, 600);
    WriteElements(writer, 12, 2, 700);
    WriteGeometry(writer, 1, {{1, 1, {}, {10, 11}}, {2, 2, {}, {10, 12, 13}}});
    // The five sets have block ids 1 to 5 but set ids 5 to 9. GetSet is asked by set id, while one
    // of the expected messages names the block id: set 8 is block 4.
    WriteSet(writer, 1, 5, L"by index", false, {{10, {0, 7, 7}}, {11, {2}}});
    WriteSet(writer, 2, 6, L"by id", true, {{10, {503, 501}}, {11, {600}}});
    WriteSet(writer, 3, 7, L"bad ids", true, {{10, {501, 999, 502}}});
    WriteSet(writer, 4, 8, L"second geometry", false, {{12, {1}}});
    WriteSet(writer, 5, 9, L"missing block", false, {{10, {4}}, {13, {0}}});
}

using SetsItem = std::tuple<int, int, int>;

// Turns a set into plain tuples of geometry id, part id and element position, so that whole sets
// can be compared at once. The expectations below list items in ascending order even where the
// file gives them otherwise.
std::vector<SetsItem> Items(const KRDataSet& set)
{
    std::vector<SetsItem> items;
    for (const KRDataSetItem& item : set.itemSet())
        items.emplace_back(item.GetGeometryID(), item.GetPartID(), item.GetElementIndex());
    return items;
}

// The request of a set against the given geometries.
KRFEMSetSpec SetSpec(int iSetID, const KRDataFEMGeometryPtrArray& apGeometries)
{
    KRFEMSetSpec spec;
    spec.SetSetID(iSetID);
    spec.SetFEMGeometries(apGeometries);
    return spec;
}

} // namespace

TEST(KRDataKRFInterfaceSets, EntriesBecomeItemsOfTheirGeometryAndPart)
{
    // Each triple starts with the part id and the element block it stands for: geometry 1 has part
    // 1 on block 10 and part 2 on block 11. The second geometry has a part for block 13 but
    // deliberately none for block 12, which the file lists for it; set 8 fails on that.
    const zvl::ref<KRDataFEMGeometry> first = MakeGeometry(1, {{1, 10, -1}, {2, 11, -1}});
    const zvl::ref<KRDataFEMGeometry> second = MakeGeometry(2, {{1, 10, -1}, {3, 13, -1}});
    KRDataFEMGeometryPtrArray apBoth;
    apBoth.Add(first.p());
    apBoth.Add(second.p());
    // Holds geometry 1 alone, for the case where a set needs a block of a geometry that the caller
    // has not passed in.
    KRDataFEMGeometryPtrArray apFirst;
    apFirst.Add(first.p());
    for (const FileForm& form : AllForms())
    {
        KRDataKRFInterface interface;
        ASSERT_TRUE(interface.Open(FileList(krftest::WrittenPath("sets", form, SetsWriteModel)), nullptr, nullptr))
            << form.pszName;

        const struct
        {
            int iSetID;
            std::vector<SetsItem> expected;
        } cases[] = {
            // Indices pass unchanged, a repeated one is held once.
            {5, {{1, 1, 0}, {1, 1, 7}, {1, 2, 2}}},
            // Ids are found by their position in the element block.
            {6, {{1, 1, 1}, {1, 1, 3}, {1, 2, 0}}},
        };
        // Set 6 names ids 503 and 501 of block 10, which starts at 500, so they become positions 3
        // and 1; id 600 is the first element of block 11 and becomes position 0 of part 2. Block
        // 10 is in both geometries, yet the items are expected under geometry 1 only.
        for (const auto& c : cases)
        {
            KRFEMSetSpec spec = SetSpec(c.iSetID, apBoth);
            zvl::ref<KRDataSet> set(new KRDataSet);
            ASSERT_TRUE(interface.GetSet(spec, set.p(), nullptr, nullptr)) << form.pszName << " " << c.iSetID;
            EXPECT_EQ(c.iSetID, set->GetID());
            EXPECT_EQ(KR_ITEM_ELEMENT, set->GetType());
            EXPECT_EQ(c.expected, Items(*set)) << form.pszName << " " << c.iSetID;
        }

        const struct
        {
            int iSetID;
            const KRDataFEMGeometryPtrArray* papGeometries;
            KRError::ErrorCode code;
            const char* pszMessage;
            std::vector<SetsItem> kept;
        } failures[] = {
            // The items before the failing id stay in the set.
            {7, &apBoth, KRError::KR_ERR_MISSING_DATA,
             "The set \"bad ids\" refers an Element with ID=999 in part with ID=1 that does not exist.", {{1, 1, 1}}},
            {8, &apFirst, KRError::KR_ERR_MISSING_DATA, "Cannot find FEM geometry from element block (12)", {}},
            {8, &apBoth, KRError::KR_ERR_MISSING_DATA,
             "The block (12) specified in the set items block: 4 does not exist in the geometry with ID: 2", {}},
            {9, &apBoth, KRError::KR_ERR_MISSING_DATA, "Set 9 refers an Element Block 13 that does not exist.",
             {{1, 1, 4}}},
            {99, &apBoth, KRError::KR_ERR_MISSING_DATA, "Could not find the block in the KRF file.", {}},
        };
        // Set 7 keeps id 501 as position 1, stops at 999 and never gets to 502. Set 8 fails in two
        // ways: geometry 2, which lists block 12, is not given, or it is given but has no part for
        // that block. Set 9 keeps position 4 of block 10 and then meets block 13, which has a part
        // but no block in the file. No set 99 is written at all.
        for (const auto& f : failures)
        {
            KRFEMSetSpec spec = SetSpec(f.iSetID, *f.papGeometries);
            zvl::ref<KRDataSet> set(new KRDataSet);
            KRError error;
            // Made anew for each case and before the call, so that the message looked for belongs
            // to this call.
            KRFLog log;
            EXPECT_FALSE(interface.GetSet(spec, set.p(), nullptr, &error)) << f.pszMessage;
            EXPECT_EQ(f.code, error.GetError()) << f.pszMessage;
            EXPECT_TRUE(log.Contains(f.pszMessage)) << form.pszName << " " << f.pszMessage;
            // A failed GetSet does not empty the set: a caller can be left with some of the items
            // and has to go by the return value.
            EXPECT_EQ(f.kept, Items(*set)) << form.pszName << " " << f.pszMessage;
        }
    }
}

// Ids repeated in an element block find the first element with the id,
// whether the ids are dense or spread over the whole int range; an id
// between them is not found.
TEST(KRDataKRFInterfaceSets, ARepeatedElementIDFindsItsFirstElement)
{
    // In the dense case 40 is first at position 0 and 30 at 1, with repeats at 2 and 3, so finding
    // the last match instead would give positions 2 and 3. The spread case has the same pattern
    // with INT_MAX and 0, a span whose size, INT_MAX + 1, no longer fits an int.
    const struct
    {
        const char* pszName;
        int aiIDs[4];
        std::vector<int> aiItems;
        int iMissing;
    } cases[] = {
        {"dense", {40, 30, 40, 30}, {30, 40}, 35},
        {"spread", {INT_MAX, 0, INT_MAX, 0}, {0, INT_MAX}, 5},
    };
    // The geometry step has no id of its own: its step number.
    const zvl::ref<KRDataFEMGeometry> geometry = MakeGeometry(1, {{4, 10, -1}});
    KRDataFEMGeometryPtrArray apGeometries;
    apGeometries.Add(geometry.p());
    for (const auto& c : cases)
    {
        // One form is enough here, as the cases vary the ids and not the file format. The case
        // name goes into the path name, so the two cases do not share a file name.
        const std::string path = krftest::WrittenPath(std::string("sets-repeated-") + c.pszName, AllForms()[1],
                                                      [&](KRFParser& writer) {
                                                          krftest::WriteNodeBlock(writer, 8, false);
                                                          KRFElementBlock block(&writer, 10);
                                                          block.SetNodeBlockID(1);
                                                          // Four hexahedrons of eight nodes need 32 entries; i
                                                          // % 8 + 1 repeats 1 to 8 for each of them.
                                                          std::vector<int> aiConnects(32);
                                                          for (size_t i = 0; i < aiConnects.size(); ++i)
                                                              aiConnects[i] = static_cast<int>(i % 8) + 1;
                                                          EXPECT_TRUE(block.AddElements(KRFEM_HEXAHEDRONS,
                                                                                        aiConnects.data(), 4, c.aiIDs,
                                                                                        -1, -1));
                                                          EXPECT_TRUE(block.WriteBlock());
                                                          WriteGeometry(writer, 1, {{1, -1, {}, {10}}});
                                                          WriteSet(writer, 1, 3, L"twice", true, {{10, c.aiItems}});
                                                          WriteSet(writer, 2, 4, L"missing", true,
                                                                   {{10, {c.iMissing}}});
                                                      });
        KRDataKRFInterface interface;
        ASSERT_TRUE(interface.Open(FileList(path), nullptr, nullptr)) << c.pszName;
        KRFEMSetSpec spec = SetSpec(3, apGeometries);
        zvl::ref<KRDataSet> set(new KRDataSet);
        ASSERT_TRUE(interface.GetSet(spec, set.p(), nullptr, nullptr)) << c.pszName;
        // Both cases lead to the same items, the first two elements in part 4, although the list
        // names the id of the second element first.
        EXPECT_EQ((std::vector<SetsItem>{{1, 4, 0}, {1, 4, 1}}), Items(*set)) << c.pszName;
        // The spec is reused with only the set id changed; a new data set takes the result, so
        // items of the first request cannot mix with it.
        spec.SetSetID(4);
        zvl::ref<KRDataSet> missing(new KRDataSet);
        KRFLog log;
        EXPECT_FALSE(interface.GetSet(spec, missing.p(), nullptr, nullptr)) << c.pszName;
        EXPECT_TRUE(log.Contains("refers an Element with ID=" + std::to_string(c.iMissing))) << c.pszName;
    }
}

// Mended: a set of element ids over an element block whose elements carry
// no ids reached the block's id count assertion (fatal for a host that
// stops on assertions); it is refused by name. Ids over a block with ids
// still load.
TEST(KRDataKRFInterfaceSets, IDsOverABlockWithoutIDsAreRefused)
{
    // Part 4 stands for block 10, whose element has no ids, and part 5 for block 11, whose
    // elements have them.
    const zvl::ref<KRDataFEMGeometry> geometry = MakeGeometry(1, {{4, 10, -1}, {5, 11, -1}});
    KRDataFEMGeometryPtrArray apGeometries;
    apGeometries.Add(geometry.p());
    for (const FileForm& form : AllForms())
    {
        const std::string path = krftest::WrittenPath("sets-ids-without-ids", form, [](KRFParser& writer) {
            krftest::WriteNodeBlock(writer, 8, false);
            KRFElementBlock block(&writer, 10);
            block.SetNodeBlockID(1);
            const std::vector<int> aiConnects = {1, 2, 3, 4, 5, 6, 7, 8};
            // The null pointer in place of the id list is what leaves the element of block 10
            // without an id.
            EXPECT_TRUE(block.AddElements(KRFEM_HEXAHEDRONS, aiConnects.data(), 1, nullptr, -1, -1));
            EXPECT_TRUE(block.WriteBlock());
            WriteElements(writer, 11, 2, 40);
            WriteGeometry(writer, 1, {{1, -1, {}, {10, 11}}});
            // Block 11 comes first on purpose: id 41 resolves to position 1 before block 10 is
            // reached, so the test also shows that the items found earlier are kept.
            WriteSet(writer, 1, 3, L"no ids", true, {{11, {41}}, {10, {1}}});
            WriteSet(writer, 2, 4, L"with ids", true, {{11, {41, 40}}});
        });
        KRDataKRFInterface interface;
        ASSERT_TRUE(interface.Open(FileList(path), nullptr, nullptr)) << form.pszName;
        KRFEMSetSpec spec = SetSpec(3, apGeometries);
        zvl::ref<KRDataSet> set(new KRDataSet);
        KRError error;
        KRFLog log;
        EXPECT_FALSE(interface.GetSet(spec, set.p(), nullptr, &error)) << form.pszName;
        EXPECT_EQ(KRError::KR_ERR_MISSING_DATA, error.GetError()) << form.pszName;
        EXPECT_TRUE(log.Contains("The set \"no ids\" gives element IDs, but elements of the element block 10 have none."))
            << form.pszName;
        EXPECT_EQ((std::vector<SetsItem>{{1, 5, 1}}), Items(*set)) << form.pszName;
        // The same open interface is asked again after the refusal, which shows that a failed
        // request does not keep it from reading the next set. Ids 41 and 40 give positions 1 and 0
        // of part 5.
        spec.SetSetID(4);
        zvl::ref<KRDataSet> withIDs(new KRDataSet);
        ASSERT_TRUE(interface.GetSet(spec, withIDs.p(), nullptr, nullptr)) << form.pszName;
        EXPECT_EQ((std::vector<SetsItem>{{1, 5, 0}, {1, 5, 1}}), Items(*withIDs)) << form.pszName;
    }
}

// A damaged binary file can give a set any item type; only element sets
// can be read, and a type that a data set cannot hold leaves its type alone.
TEST(KRDataKRFInterfaceSets, SetsOfOtherItemTypesFailAtTheirFirstEntry)
{
    // The bytes of an undamaged binary file serve as a template. Element id 1 exists and block 10
    // is in the geometry, so the changed item type is the only reason left for the set to fail.
    const std::string written = WrittenFile("sets-typed-written", true, false, [](KRFParser& writer) {
        krftest::WriteNodeBlock(writer, 8, false);
        WriteElements(writer, 10, 2, 1);
        WriteGeometry(writer, 1, {{1, -1, {}, {10}}});
        WriteSet(writer, 1, 3, L"typed", true, {{10, {1}}});
    });
    // The set name is the landmark for finding the header fields to change, so it must not occur
    // earlier in the file; find returns the first match.
    const size_t uiName = written.find("typed");
    ASSERT_NE(std::string::npos, uiName);
    const zvl::ref<KRDataFEMGeometry> geometry = MakeGeometry(1, {{4, 10, -1}});
    KRDataFEMGeometryPtrArray apGeometries;
    apGeometries.Add(geometry.p());
    for (int iType : {KR_ITEM_NODE, KR_ITEM_INTERSECTION})
    {
        // Each round starts from a fresh copy, so only one type is changed at a time.
        std::string bytes = written;
        // The item type follows the 80-byte name.
        std::memcpy(&bytes[uiName + 80], &iType, 4);
        const std::string path = TempPath("sets-typed-" + std::to_string(iType));
        WriteFile(path, bytes);
        KRDataKRFInterface interface;
        ASSERT_TRUE(interface.Open(FileList(path), nullptr, nullptr)) << iType;
        KRFEMSetSpec spec = SetSpec(3, apGeometries);
        zvl::ref<KRDataSet> set(new KRDataSet);
        KRError error;
        KRFLog log;
        EXPECT_FALSE(interface.GetSet(spec, set.p(), nullptr, &error)) << iType;
        EXPECT_EQ(KRError::KR_ERR_MISSING_DATA, error.GetError()) << iType;
        // The message gives the geometry id as -1 because the geometry was written with that id,
        // although the loaded geometry handed in has id 1.
        EXPECT_TRUE(log.Contains("The block (10) specified in the set items block: 1 does not exist in the geometry "
                                 "with ID: -1"))
            << iType;
        // The node type is one that a data set can hold, so it is taken over even though reading
        // then fails. The intersection type is not, and the new set stays at KR_ITEM_NONE.
        EXPECT_EQ(iType == KR_ITEM_NODE ? KR_ITEM_NODE : KR_ITEM_NONE, set->GetType()) << iType;
        EXPECT_EQ(0, set->GetNumItems());
    }
}

// Pins a mended fault: the item total that a damaged file gives in the set's
// header was asserted to match its lists; the set is read and the mismatch
// logged.
TEST(KRDataKRFInterfaceSets, AWrongItemTotalIsLoggedNotAsserted)
{
    std::string bytes = WrittenFile("sets-total-written", true, false, [](KRFParser& writer) {
        krftest::WriteNodeBlock(writer, 8, false);
        WriteElements(writer, 10, 2, 1);
        WriteGeometry(writer, 1, {{1, -1, {}, {10}}});
        WriteSet(writer, 1, 3, L"counted", true, {{10, {1, 2}}});
    });
    // As in the test above, the name marks the start of the set's header fields.
    const size_t uiName = bytes.find("counted");
    ASSERT_NE(std::string::npos, uiName);
    // Item type, ids flag, list count and geometry id come between the
    // 80-byte name and the total.
    const int iTotal = 5;
    // The total sits at 80 + 4 * 4 = 96 bytes from the start of the name: four 4-byte fields at
    // 80, 84, 88 and 92 come before it. Only the total is changed; the list itself still holds two
    // items.
    std::memcpy(&bytes[uiName + 96], &iTotal, 4);
    const std::string path = TempPath("sets-total");
    WriteFile(path, bytes);
    KRDataKRFInterface interface;
    ASSERT_TRUE(interface.Open(FileList(path), nullptr, nullptr));
    const zvl::ref<KRDataFEMGeometry> geometry = MakeGeometry(1, {{4, 10, -1}});
    KRDataFEMGeometryPtrArray apGeometries;
    apGeometries.Add(geometry.p());
    KRFEMSetSpec spec = SetSpec(3, apGeometries);
    zvl::ref<KRDataSet> set(new KRDataSet);
    KRFLog log;
    ASSERT_TRUE(interface.GetSet(spec, set.p(), nullptr, nullptr));
    // The items follow the list and not the total: ids 1 and 2 become positions 0 and 1 of part 4,
    // and the 5 in the header shows up only in the log.
    EXPECT_EQ((std::vector<SetsItem>{{1, 4, 0}, {1, 4, 1}}), Items(*set));
    EXPECT_TRUE(log.Contains("Set 3 lists 2 items, its block gives 5."));
}
