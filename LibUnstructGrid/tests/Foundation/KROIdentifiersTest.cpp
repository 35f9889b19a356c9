/*
 * Checks the small identifier types of KROIdentifiers.h: how they compare, which ids count as
 * valid and what -1 does as a wildcard. Compile-time checks first keep ordering away from the
 * larger ids, then the tests run tables of cases through the comparison and validity calls. In
 * those tables -1 stands for an unset id, and flags passed to IsEqual and IsValid choose which ids
 * take part. No state passes between the tests.
 */
#include "Foundation/KROIdentifiers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <type_traits>
#include <utility>

namespace {

// Primary template, chosen when a less-than on two const objects does not compile; the
// specialization below wins when it does. std::declval supplies operands without constructing
// anything, and a failed expression inside std::void_t drops the specialization instead of
// stopping the build.
template <typename T, typename = void>
struct IsOrdered : std::false_type {};
template <typename T>
struct IsOrdered<T, std::void_t<decltype(std::declval<T const&>() < std::declval<T const&>())>> : std::true_type {};

} // namespace

// The part-only ordering of KRPartID must not silently order occurrences or items.
static_assert(IsOrdered<KRPartID>::value, "part ids are ordered");
// If this type could convert to KRPartID, for instance as a derived class, a less-than would
// compile and compare the part alone, so two occurrences in different states would look equivalent
// in a sorted container. The check turns that into a build error.
static_assert(!IsOrdered<KRPartInstanceID>::value, "part instances have no ordering");
static_assert(!IsOrdered<KRPartItem>::value, "part items have no ordering");

TEST(KRIdentifiers, ResultIDsOrderByResultThenSection)
{
    KRResultID def;
    EXPECT_EQ(def, KR_NO_RESULT_ID);
    KRResultID r(4, 2);
    r.Reset();
    EXPECT_EQ(r, KR_NO_RESULT_ID);

    // Ascending table: each entry is below every later one.
    const KRResultID ordered[] = {KRResultID(-1, -1), KRResultID(0, 5), KRResultID(2, 0), KRResultID(2, 1),
                                  KRResultID(3, -1)};
    const int n = static_cast<int>(sizeof(ordered) / sizeof(ordered[0]));
    // All 25 pairs are tried, each entry with itself included. For i = 2, j = 3 the results tie at
    // 2 and section 0 < 1 decides; for i = 3, j = 4 result 2 < 3 decides although section -1 is
    // the smaller.
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
        {
            EXPECT_EQ(ordered[i] < ordered[j], i < j) << i << " " << j;
            EXPECT_EQ(ordered[i] == ordered[j], i == j) << i << " " << j;
            EXPECT_EQ(ordered[i] != ordered[j], i != j) << i << " " << j;
        }
}

TEST(KRIdentifiers, PartAndFrameSetIdentsOrderLexicographically)
{
    // Ids compare as signed numbers with the first one leading: (-1, 9) comes first despite its 9,
    // and (1, -1) sits before (1, 0). Both tables need five entries because the loops below share
    // the bound 5.
    const KRPartID parts[] = {KRPartID(-1, 9), KRPartID(0, 3), KRPartID(1, -1), KRPartID(1, 0), KRPartID(2, 0)};
    const KRFrameSetPartIdent idents[] = {KRFrameSetPartIdent(-1, -1), KRFrameSetPartIdent(0, 8),
                                          KRFrameSetPartIdent(1, 2), KRFrameSetPartIdent(1, 3),
                                          KRFrameSetPartIdent(4, 0)};
    for (int i = 0; i < 5; ++i)
        for (int j = 0; j < 5; ++j)
        {
            EXPECT_EQ(parts[i] < parts[j], i < j) << i << " " << j;
            EXPECT_EQ(idents[i] < idents[j], i < j) << i << " " << j;
        }

    // As an ordered-map key.
    std::map<KRFrameSetPartIdent, int> settings;
    // The second write finds the same key and replaces 1 with 2, so three writes leave two
    // entries. Key (0, 3) sorts first, which is why begin() yields 3.
    settings[KRFrameSetPartIdent(1, 3)] = 1;
    settings[KRFrameSetPartIdent(1, 3)] = 2;
    settings[KRFrameSetPartIdent(0, 3)] = 3;
    EXPECT_EQ(settings.size(), 2u);
    EXPECT_EQ(settings.begin()->second, 3);
}

TEST(KRIdentifiers, PartIDWildcardMatchesNegativeIds)
{
    struct Case { KRPartID a; KRPartID b; bool wildcard; bool equal; };
    // The wildcard works from either side and per id: (3, 7) against (4, -1) still fails because 3
    // and 4 are both set and differ. Without the flag -1 is an ordinary value, so (3, -1) and (3,
    // 7) are unequal.
    const Case cases[] = {
        {KRPartID(3, -1), KRPartID(3, 7), true, true},
        {KRPartID(3, -1), KRPartID(3, 7), false, false},
        {KRPartID(3, 7), KRPartID(-1, -1), true, true},
        {KRPartID(3, 7), KRPartID(4, -1), true, false},
        {KRPartID(3, 7), KRPartID(3, 7), false, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.a.IsEqual(c.b, c.wildcard), c.equal)
            << c.a.iGeometryID << "," << c.a.iID << " vs " << c.b.iGeometryID << "," << c.b.iID;
    EXPECT_FALSE(KRPartID().IsValid());
    EXPECT_TRUE(KRPartID(0, 0).IsValid());
}

TEST(KRIdentifiers, PartInstanceConstructorTakesStateModelGeometryPart)
{
    // Four different numbers make a swapped argument visible. The constructor that starts from a
    // part takes that part first, then state and model.
    KRPartInstanceID p(5, 1, 3, 7);
    EXPECT_EQ(p.iStateID, 5);
    EXPECT_EQ(p.iModelID, 1);
    EXPECT_EQ(p.iGeometryID, 3);
    EXPECT_EQ(p.iID, 7);
    EXPECT_EQ(KRPartInstanceID(KRPartID(3, 7), 5, 1), p);

    KRPartInstanceID q(p);
    q.Set(KRPartID(8, 9));  // replaces only the part
    EXPECT_EQ(q, KRPartInstanceID(5, 1, 8, 9));
    q.SetInvalid();
    EXPECT_EQ(q, KRPartInstanceID());
    EXPECT_EQ(q.iStateID, -1);
}

TEST(KRIdentifiers, PartInstanceIsEqualComparesOnlyRequestedIds)
{
    const KRPartInstanceID p(5, 1, 3, 7);
    struct Case { KRPartInstanceID other; bool state; bool model; bool wildcard; bool equal; };
    const Case cases[] = {
        {KRPartInstanceID(6, 1, 3, 7), false, true, false, true},   // state ignored entirely
        {KRPartInstanceID(6, 1, 3, 7), true, true, false, false},
        {KRPartInstanceID(-1, 1, 3, 7), true, true, true, true},
        {KRPartInstanceID(5, 2, 3, 7), true, false, false, true},
        {KRPartInstanceID(5, 2, 3, 7), true, true, false, false},
        {KRPartInstanceID(5, 1, 3, -1), false, false, false, false},
        {KRPartInstanceID(5, 1, 3, -1), false, false, true, true},  // part ids always compared
    };
    for (const Case& c : cases)
        EXPECT_EQ(p.IsEqual(c.other, c.state, c.model, c.wildcard), c.equal)
            << c.other.iStateID << " " << c.other.iModelID << " " << c.other.iID << " flags " << c.state << c.model
            << c.wildcard;

    // The two flags ask for a state and a model. The part is checked even with both off, so an iID
    // of -1 fails in the last line, while a missing state and model pass here.
    EXPECT_TRUE(KRPartInstanceID(-1, -1, 0, 0).IsValid(false, false));
    EXPECT_FALSE(KRPartInstanceID(-1, 0, 0, 0).IsValid(true, false));
    EXPECT_FALSE(KRPartInstanceID(0, -1, 0, 0).IsValid(true, true));
    EXPECT_FALSE(KRPartInstanceID(0, 0, 0, -1).IsValid(false, false));
}

TEST(KRIdentifiers, IndexIDValidity)
{
    // The first id matters only when the flag is true; the second is needed either way, so a
    // default object fails even with false.
    EXPECT_TRUE(KRIndexID(-1, 4).IsValid(false));
    EXPECT_FALSE(KRIndexID(-1, 4).IsValid(true));
    EXPECT_TRUE(KRIndexID(0, 4).IsValid(true));
    EXPECT_FALSE(KRIndexID().IsValid(false));
}

TEST(KRIdentifiers, PartItemValidityByItemType)
{
    // Arguments are state, model, geometry, part id, item and sub-index. 255 is the unset
    // sub-index, so element has an item but no sub-index; elementNode is the one probe that lacks
    // nothing.
    const KRPartItem element(0, 0, 0, 0, 0, 255);
    const KRPartItem elementNode(0, 0, 0, 0, 0, 2);
    const KRPartItem noPart(0, 0, -1, 0, 0, 2);
    const KRPartItem noItem(0, 0, 0, 0, -1, 2);
    const KRPartItem noState(-1, -1, 0, 0, 0, 2);
    struct Case { int type; bool element; bool elementNode; bool noPart; bool noItem; bool noState; };
    // Type 0 accepts nothing; 1, 3 and 4 need part and item; 5 and 8 need a sub-index as well; 9
    // needs only the part; the rows from 10 on accept a probe without part or item. The noState
    // column matches elementNode throughout, as state and model are not checked here.
    const Case cases[] = {
        {0, false, false, false, false, false},
        {1, true, true, false, false, true},
        {3, true, true, false, false, true},
        {4, true, true, false, false, true},
        {5, false, true, false, false, true},
        {8, false, true, false, false, true},
        {9, true, true, false, true, true},
        {10, true, true, true, true, true},
        {11, true, true, true, true, true},
        {13, true, true, true, true, true},
        {40, true, true, true, true, true},
    };
    for (const Case& c : cases)
    {
        const KRItemType t = static_cast<KRItemType>(c.type);
        EXPECT_EQ(element.IsValid(t), c.element) << c.type;
        EXPECT_EQ(elementNode.IsValid(t), c.elementNode) << c.type;
        EXPECT_EQ(noPart.IsValid(t), c.noPart) << c.type;
        EXPECT_EQ(noItem.IsValid(t), c.noItem) << c.type;
        EXPECT_EQ(noState.IsValid(t), c.noState) << c.type;
    }
    EXPECT_FALSE(KRPartItem().IsValid(KR_ITEM_PART));
    EXPECT_EQ(KRPartItem().ucSubItemIdx, 255);
    EXPECT_EQ(static_cast<int>(KR_ITEM_2D_COORDINATE), 12);
}

TEST(KRIdentifiers, PartItemWildcardSkipsSubIndex)
{
    const KRPartItem a(1, 0, 2, 3, 10, 1);
    // Differs from a only in the sub-index, 1 against 4. The wildcard drops that comparison though
    // neither is 255, but a set item still counts: 10 against 11 stays unequal, while -1 matches
    // 10.
    const KRPartItem b(1, 0, 2, 3, 10, 4);
    EXPECT_TRUE(a.IsEqual(b, true, true, true));
    EXPECT_FALSE(a.IsEqual(b, true, true, false));
    EXPECT_NE(a, b);
    EXPECT_TRUE(a.IsEqual(KRPartItem(1, 0, 2, 3, -1, 1), true, true, true));
    EXPECT_FALSE(a.IsEqual(KRPartItem(1, 0, 2, 3, 11, 1), true, true, true));
    EXPECT_FALSE(a.IsEqual(KRPartItem(2, 0, 2, 3, 10, 1), true, true, false));
    EXPECT_TRUE(a.IsEqual(KRPartItem(2, 0, 2, 3, 10, 1), false, true, false));

    KRPartItem c;
    c.Set(KRPartInstanceID(1, 0, 2, 3), 10, 1);
    EXPECT_EQ(c, a);
    // Has to restore the sub-index to 255 along with the ids, or the comparison with a fresh
    // object fails.
    c.SetInvalid();
    EXPECT_EQ(c, KRPartItem());
}
