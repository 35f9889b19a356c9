/*
 * Runs the item index resolver against small in-memory geometries and compares the indices it
 * writes into a list of items. The fakes supply parts, nodes and element blocks; Resolve wraps a
 * geometry in the part lookup template and hands it to the resolver, which changes the items in
 * place. Fields turns items into tuples so that whole lists can be compared. A second lookup
 * counts the questions it is asked, and a large random query is compared with a plain search.
 * Tests that expect reports first let execution continue past the assertion, then check the
 * assertion itself.
 */
#include "Database/KROFEMItemIndexResolver.h"

#include "DataModel/KROFEMGeometryItem.h"
#include "Database/KROFEMGeometryPartLookup.h"
#include "Foundation/KRONodes.h"

#include "DatabaseTestSupport.h"
#include "LogTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <tuple>
#include <vector>

namespace {

// A geometry as the resolver's adapter sees one: parts by index (slots may be
// empty), each with optional nodes and an optional element block.
class FakeElements
{
public:
    // With bHasIDs false the block keeps its size but Find answers -1 for any id.
    explicit FakeElements(std::vector<int> aiIDs, bool bHasIDs = true) : m_aiIDs(std::move(aiIDs)), m_bHasIDs(bHasIDs) {}
    // Linear search from the front, so a repeated id yields its lowest index: 600 in {600, 601,
    // 600} gives 0.
    int Find(int iID) const
    {
        for (size_t i = 0; m_bHasIDs && i < m_aiIDs.size(); ++i)
            if (m_aiIDs[i] == iID)
                return static_cast<int>(i);
        return -1;
    }
    // Fills one slot of piIndices per id, with -1 for an id not found, and returns how many were
    // found. The caller must provide room for iNumIDs results.
    int FindIndices(const int* piIDs, int iNumIDs, int* piIndices) const
    {
        int iFound = 0;
        for (int i = 0; i < iNumIDs; ++i)
            iFound += (piIndices[i] = Find(piIDs[i])) >= 0;
        return iFound;
    }

private:
    std::vector<int> m_aiIDs;
    bool m_bHasIDs;
};

// Lets a unique_ptr hold the reference that FakePart takes with addRef. The nodes are reference
// counted, so they are released here rather than deleted.
struct NodesDeleter
{
    void operator()(KRNodes* p) const { KRRefCountClass::SafeRelease(p); }
};

class FakePart
{
public:
    // Without bNodeIDs the nodes carry no user ids (one node per entry).
    FakePart(int iID, const std::vector<int>* paiNodeIDs, const std::vector<int>* paiElementIDs,
             bool bNodeIDs = true)
        : m_iID(iID)
    {
        if (paiNodeIDs)
        {
            m_pNodes.reset(new KRNodes(bNodeIDs, false));
            // This reference is the one NodesDeleter gives back when the part is destroyed.
            m_pNodes->addRef();
            // Positions don't matter to the resolver, so all nodes sit at the origin. Repeated ids
            // are added as they come, which keeps a node's index equal to its place in the list.
            for (int iNodeID : *paiNodeIDs)
                m_pNodes->AddGrow(KRVector(0, 0, 0), bNodeIDs ? iNodeID : -1);
        }
        // A null list means no element block at all, which is a different case from a block that
        // lacks the wanted id.
        if (paiElementIDs)
            m_pElements = std::make_unique<FakeElements>(*paiElementIDs);
    }
    int GetID() const { return m_iID; }
    const KRNodes* GetNodes() const { return m_pNodes.get(); }
    const FakeElements* GetElements() const { return m_pElements.get(); }

private:
    int m_iID;
    std::unique_ptr<KRNodes, NodesDeleter> m_pNodes;
    std::unique_ptr<FakeElements> m_pElements;
};

class FakeGeometry
{
public:
    void AddPart(int iID, const std::vector<int>* paiNodeIDs, const std::vector<int>* paiElementIDs,
                 bool bNodeIDs = true)
    {
        m_apParts.push_back(std::make_unique<FakePart>(iID, paiNodeIDs, paiElementIDs, bNodeIDs));
    }
    // Adds a null entry that still takes up an index, so parts added later are shifted by one.
    void AddEmptySlot() { m_apParts.emplace_back(); }
    int GetNumParts() const { return static_cast<int>(m_apParts.size()); }
    // Returns null for an empty slot. The index is not checked here, so it must lie between 0 and
    // GetNumParts() - 1.
    const FakePart* GetPart(int iIndex) const { return m_apParts[static_cast<size_t>(iIndex)].get(); }
    // Skips empty slots but counts them in the index: in SmallGeometry part 30 is found at 3,
    // although it is the third real part.
    int GetPartIndex(int iID) const
    {
        for (size_t i = 0; i < m_apParts.size(); ++i)
            if (m_apParts[i] && m_apParts[i]->GetID() == iID)
                return static_cast<int>(i);
        return -1;
    }

private:
    std::vector<std::unique_ptr<FakePart>> m_apParts;
};

// (part index, part id, item index, item id, sub-index)
using ItemFields = std::tuple<int, int, int, int, int>;

// The default 255 is the value an item without a sub-index reports, see
// KRFEMGeometryItem::NO_SUB_INDEX.
KRFEMGeometryItem Item(int iPartIdx, int iPartID, int iItemIdx, int iItemID, int iSub = 255)
{
    return KRFEMGeometryItem(KRIndexID(iPartIdx, iPartID), KRIndexID(iItemIdx, iItemID),
                             static_cast<unsigned char>(iSub));
}

std::vector<ItemFields> Fields(const KRFEMGeometryItemArray& a)
{
    std::vector<ItemFields> v;
    for (int i = 0; i < a.GetSize(); ++i)
        v.emplace_back(a[i].GetPart().iIdx, a[i].GetPart().iID, a[i].GetItem().iIdx, a[i].GetItem().iID,
                       a[i].GetSubIndex());
    return v;
}

// An item list made from fields.
class Items : public KRFEMGeometryItemArray
{
public:
    explicit Items(const std::vector<ItemFields>& fields)
    {
        for (const ItemFields& f : fields)
            Add(Item(std::get<0>(f), std::get<1>(f), std::get<2>(f), std::get<3>(f), std::get<4>(f)));
    }
};

// Item and part indices are overwritten in the list passed in, so a test that still needs the
// input must keep its own copy.
void Resolve(const FakeGeometry& geometry, KRFEMResultMappingType eMapping, KRFEMGeometryItemArray* paItems)
{
    const KRFEMGeometryPartLookup<const FakeGeometry> lookup(geometry);
    KRFEMItemIndexResolver::Resolve(eMapping, lookup, paItems);
}

// Counts events, not occurrences: a message that holds the text twice adds one.
size_t CountLines(const logtest::CaptureLogger& capture, const std::string& sText)
{
    size_t n = 0;
    for (const zvl::LogEvent& e : capture.events())
        n += e.message().toStdString().find(sText) != std::string::npos ? 1 : 0;
    return n;
}

// Part 10: nodes 100, 101, 102, 101 (a repeated id) and elements 500, 501.
// Part 20: nodes 200, 201; elements 600, 601, 600. Slot 2 is empty. Part 30:
// neither nodes nor elements.
FakeGeometry SmallGeometry()
{
    FakeGeometry geometry;
    const std::vector<int> nodes10 = {100, 101, 102, 101};
    const std::vector<int> elements10 = {500, 501};
    const std::vector<int> nodes20 = {200, 201};
    const std::vector<int> elements20 = {600, 601, 600};
    geometry.AddPart(10, &nodes10, &elements10);
    geometry.AddPart(20, &nodes20, &elements20);
    geometry.AddEmptySlot();
    geometry.AddPart(30, nullptr, nullptr);
    return geometry;
}

} // namespace

// Runs the same eight items through several mappings. Part indices must come out alike in all of
// them, while item indices depend on whether nodes or elements are searched.
TEST(KRFEMItemIndexResolver, ResolvesNodesOrElementsByMapping)
{
    const FakeGeometry geometry = SmallGeometry();
    const std::vector<ItemFields> in = {
        {-1, 20, -1, 201, 3},   // part by id
        {-1, 10, -1, 101, 255}, // repeated node id: the first wins
        {1, -1, -1, 600, 255},  // part id -1: the part index it carries
        {-1, 10, 9, 999, 255},  // unknown id
        {-1, 10, -1, 501, 255},
        {-1, 77, 4, 100, 255},  // unknown part: index -1, item untouched
        {-1, 30, 4, 100, 255},  // a part without nodes and elements
        {-1, 10, 6, -1, 255},   // no item id
    };
    struct Case
    {
        // A plain int, so that the table can also hold 7, which none of the named mappings used
        // here stands for.
        int iMapping;
        std::vector<int> itemIndices;
    };
    // Read down a column to follow one item. The first, id 201 in part 20, is node 1 there but no
    // element, hence 1 and then -1. The fourth carries index 9, which a failed search replaces by
    // -1. The last three keep their 4, 4 and 6 because no search takes place for them.
    const std::vector<Case> cases = {
        {KRFEM_RESMAPPING_NODES, {1, 1, -1, -1, -1, 4, 4, 6}},
        {KRFEM_RESMAPPING_ELEMENT, {-1, -1, 0, -1, 1, 4, 4, 6}},
        {KRFEM_RESMAPPING_ELEMENT_NODES, {-1, -1, 0, -1, 1, 4, 4, 6}},
        {KRFEM_RESMAPPING_ELEMENT_SURFACES, {-1, -1, 0, -1, 1, 4, 4, 6}},
        {7, {-1, -1, -1, 9, -1, 4, 4, 6}},   // any other mapping leaves item indices alone
    };
    // Part 77 doesn't exist and gives -1. Part 30 gives 3 because the empty slot 2 is counted.
    const std::vector<int> partIndices = {1, 0, 1, 0, 0, -1, 3, 0};
    for (const Case& c : cases)
    {
        // A fresh list per mapping, since the previous run has overwritten its own.
        Items items(in);
        Resolve(geometry, static_cast<KRFEMResultMappingType>(c.iMapping), &items);
        const std::vector<ItemFields> out = Fields(items);
        ASSERT_EQ(out.size(), in.size());
        for (size_t i = 0; i < in.size(); ++i)
        {
            SCOPED_TRACE("mapping " + std::to_string(c.iMapping) + ", item " + std::to_string(i));
            EXPECT_EQ(std::get<0>(out[i]), partIndices[i]);
            EXPECT_EQ(std::get<1>(out[i]), std::get<1>(in[i]));
            EXPECT_EQ(std::get<2>(out[i]), c.itemIndices[i]);
            EXPECT_EQ(std::get<3>(out[i]), std::get<3>(in[i]));
            EXPECT_EQ(std::get<4>(out[i]), std::get<4>(in[i]));
        }
    }
}

TEST(KRFEMItemIndexResolver, ItemsWithoutUserIDsResolveToNone)
{
    FakeGeometry geometry;
    const std::vector<int> positionsOnly = {5, 5, 5};
    geometry.AddPart(1, &positionsOnly, nullptr, false);
    // The item arrives with index 3 and must lose it: nodes without user ids cannot match id 5, so
    // the result is -1 and not the old value.
    Items items({{-1, 1, 3, 5, 255}});
    Resolve(geometry, KRFEM_RESMAPPING_NODES, &items);
    EXPECT_EQ(std::get<2>(Fields(items)[0]), -1);
}

TEST(KRFEMItemIndexResolver, ReportsUnknownMappingForEachResolvableItem)
{
    const FakeGeometry geometry = SmallGeometry();
    // The first two items have a known part and an item id. The third names an unknown part and
    // the fourth has no item id, so neither gets as far as the mapping, and two reports are
    // expected.
    const std::vector<ItemFields> in = {
        {-1, 10, 5, 100, 255}, {-1, 20, 6, 200, 255}, {-1, 77, 7, 100, 255}, {-1, 10, 8, -1, 255}};
    Items items(in);
    {
        // Without this the first report would end the call. Its scope closes before the check
        // below that expects the assertion to be raised.
        krtest::ContinueOnAssert cont;
        logtest::CaptureLogger capture("qln.zvl");
        Resolve(geometry, KRFEM_RESMAPPING_UNKNOWN, &items);
        EXPECT_EQ(CountLines(capture, "Unhandled result mapping type"), 2u);
    }
    // Part indices are resolved even under the unknown mapping; the item indices 5 to 8 stay as
    // given.
    EXPECT_EQ(Fields(items), (std::vector<ItemFields>{
                                 {0, 10, 5, 100, 255}, {1, 20, 6, 200, 255}, {-1, 77, 7, 100, 255}, {0, 10, 8, -1, 255}}));
    dbtest::ExpectAssertMessage([&] { Resolve(geometry, KRFEM_RESMAPPING_UNKNOWN, &items); },
                                "Unhandled result mapping type");
}

// A part index given by the caller may name an empty slot or lie past the
// parts: reported, and nothing is read there.
TEST(KRFEMItemIndexResolver, ReportsPartIndexWithoutPart)
{
    const FakeGeometry geometry = SmallGeometry();
    // The geometry has slots 0 to 3. Index 2 is the empty one and 9 lies past the end, so both
    // items keep their item index. The third shows that the rest of the list is still processed:
    // node 102 is at index 2 of part 0.
    Items items({{2, -1, 4, 100, 255}, {9, -1, 5, 100, 255}, {0, -1, 6, 102, 255}});
    {
        krtest::ContinueOnAssert cont;
        logtest::CaptureLogger capture("qln.zvl");
        Resolve(geometry, KRFEM_RESMAPPING_NODES, &items);
        EXPECT_EQ(CountLines(capture, "pPart"), 2u);
    }
    EXPECT_EQ(Fields(items),
              (std::vector<ItemFields>{{2, -1, 4, 100, 255}, {9, -1, 5, 100, 255}, {0, -1, 2, 102, 255}}));
    krtest::ExpectAssert([&] { Resolve(geometry, KRFEM_RESMAPPING_NODES, &items); }, "pPart");
}

namespace {

// Counts what the resolver asks of the parts.
class CountingLookup : public KRFEMItemIndexResolver::PartLookup
{
public:
    // Part ids are multiples of ten here, so id 20 becomes index 2.
    int GetPartIndex(int iPartID) const override
    {
        ++m_iPartQuestions;
        return iPartID / 10;
    }
    Status FindItemIndices(int, ItemKind, const int* piIDs, int iNumIDs, int* piIndices) const override
    {
        ++m_iItemQuestions;
        // Answers id + 1, so that a test can tell a resolved index from the id itself and from the
        // initial -1.
        for (int i = 0; i < iNumIDs; ++i)
            piIndices[i] = piIDs[i] + 1;
        return FOUND;
    }
    // Mutable because the overridden lookup methods are const.
    mutable int m_iPartQuestions = 0;
    mutable int m_iItemQuestions = 0;
};

} // namespace

// The 3000 items cycle through parts 0, 10 and 20, so neighbours never share a part. Three
// questions of each kind are enough only if the resolver gathers the items of a part before
// asking. Item 5, for example, has part id 20 and must end with part index 2 and item index 6.
TEST(KRFEMItemIndexResolver, AsksEachPartOnceForAllItsItems)
{
    KRFEMGeometryItemArray items;
    for (int i = 0; i < 3000; ++i)
        items.Add(Item(-1, 10 * (i % 3), -1, i));
    CountingLookup lookup;
    KRFEMItemIndexResolver::Resolve(KRFEM_RESMAPPING_ELEMENT, lookup, &items);
    EXPECT_EQ(lookup.m_iPartQuestions, 3);
    EXPECT_EQ(lookup.m_iItemQuestions, 3);
    for (int i = 0; i < items.GetSize(); ++i)
    {
        ASSERT_EQ(items[i].GetPart().iIdx, i % 3);
        ASSERT_EQ(items[i].GetItem().iIdx, i + 1);
    }
}

// Many items over several parts with shuffled, repeated and unknown ids, in
// mixed part order, against the one-by-one search.
TEST(KRFEMItemIndexResolver, MatchesOneByOneSearchOnLargeQuery)
{
    // A fixed seed makes the generator deliver the same sequence in each run.
    std::mt19937 rng(7);
    FakeGeometry geometry;
    std::vector<std::vector<int>> nodeIDs(5);
    std::vector<std::vector<int>> elementIDs(5);
    for (int p = 0; p < 5; ++p)
    {
        const int iNumNodes = 1000 + 300 * p;
        // Even parts draw ids below 2500 at random, so ids can repeat. Odd parts get distinct ids
        // in steps of three, for part 1 the values 1, 4, 7 and so on, which the shuffle then puts
        // out of order.
        for (int i = 0; i < iNumNodes; ++i)
            nodeIDs[static_cast<size_t>(p)].push_back(p % 2 == 0 ? static_cast<int>(rng() % 2500) : 3 * i + p);
        std::shuffle(nodeIDs[static_cast<size_t>(p)].begin(), nodeIDs[static_cast<size_t>(p)].end(), rng);
        for (int i = 0; i < iNumNodes / 2; ++i)
            elementIDs[static_cast<size_t>(p)].push_back(static_cast<int>(rng() % 2000));
    }
    // Part 3 has no element block, so under the element mapping its items must keep the index they
    // came with.
    for (int p = 0; p < 5; ++p)
        geometry.AddPart(100 + p, &nodeIDs[static_cast<size_t>(p)], p == 3 ? nullptr : &elementIDs[static_cast<size_t>(p)]);

    KRFEMGeometryItemArray items;
    for (int i = 0; i < 6000; ++i)
    {
        const int p = static_cast<int>(rng() % 6);   // 5: an unknown part
        const bool bByIndex = rng() % 4 == 0;
        // One item in four on average names its part by index and has part id -1. The others carry
        // an index from -1 to 1 that the id must override. Item ids run from -10 to 4489, which
        // covers negative ids as well as ids no part has.
        items.Add(Item(bByIndex ? p : static_cast<int>(rng() % 3) - 1, bByIndex ? -1 : 100 + p,
                       static_cast<int>(rng() % 3) - 1, static_cast<int>(rng() % 4500) - 10, static_cast<int>(rng() % 256)));
    }
    // Makes sure that at least one index past the parts is in the query, whatever the generator
    // drew.
    items.Add(Item(5, -1, 0, 1));   // an index past the parts
    const std::vector<ItemFields> in = Fields(items);

    for (KRFEMResultMappingType eMapping : {KRFEM_RESMAPPING_NODES, KRFEM_RESMAPPING_ELEMENT_SURFACES})
    {
        Items resolved(in);
        {
            // Items that name part index 5 directly are reported by assertion; the run has to go
            // on to resolve the rest.
            krtest::ContinueOnAssert cont;
            Resolve(geometry, eMapping, &resolved);
        }
        const std::vector<ItemFields> out = Fields(resolved);
        for (size_t i = 0; i < in.size(); ++i)
        {
            // The expected values start as the item's own and change only where a search applies,
            // which is the rule the resolver has to follow.
            int iPartIdx = std::get<0>(in[i]);
            int iItemIdx = std::get<2>(in[i]);
            const int iItemID = std::get<3>(in[i]);
            // A part id takes precedence over the index, and an unknown id replaces it with -1.
            if (std::get<1>(in[i]) >= 0)
                iPartIdx = geometry.GetPartIndex(std::get<1>(in[i]));
            if (iPartIdx >= 0 && iPartIdx < geometry.GetNumParts() && iItemID >= 0)
            {
                // Not null, because this geometry has no empty slots.
                const FakePart* pPart = geometry.GetPart(iPartIdx);
                if (eMapping == KRFEM_RESMAPPING_NODES && pPart->GetNodes())
                    iItemIdx = pPart->GetNodes()->Find(iItemID);
                else if (eMapping != KRFEM_RESMAPPING_NODES && pPart->GetElements())
                    iItemIdx = pPart->GetElements()->Find(iItemID);
            }
            const ItemFields expected(iPartIdx, std::get<1>(in[i]), iItemIdx, iItemID, std::get<4>(in[i]));
            // Stops at the first difference, since one wrong group could otherwise print thousands
            // of failures.
            ASSERT_EQ(out[i], expected) << "item " << i << ", mapping " << eMapping;
        }
    }
}
