// The keyed access of the property handlers allocates no more than the
// property set itself does under the keyword: the keyword texts are made
// once per handler class, never per access.

#include "UgAllocationCounter.h"

#include "PropertyHandlers/qlnUgOverlayColorLegendPropertyHandler_p.h"
#include "PropertyHandlers/qlnUgResultSelectionPropertyHandler_p.h"
#include "PropertyHandlers/qlnUgVectorSettingsPropertyHandler_p.h"
#include "qlnUgOverlayColorLegendPropertyHandler.h"
#include "qlnUgResultSelectionPropertyHandler.h"
#include "qlnUgVectorSettingsPropertyHandler.h"

#include "qlnPropertyConvert.h"
#include "qlnPropertySet.h"
#include "qlnPtrRef.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A value of the definition's type (arrays of two texts).
qln::Variant ugValueOfType(zvl::Variant::Type type)
{
    // The definition's type belongs to the zvl variant, so it is converted first and the cases can
    // name the types of qln::Variant.
    switch (qln::PropertyConvert::toVariantType(type))
    {
    case qln::Variant::INT: return qln::Variant(3);
    case qln::Variant::UINT: return qln::Variant(3u);
    case qln::Variant::DOUBLE: return qln::Variant(0.5);
    case qln::Variant::FLOAT: return qln::Variant(0.5f);
    case qln::Variant::BOOL: return qln::Variant(true);
    case qln::Variant::VEC3D: return qln::Variant(qln::Vec3d(1, 2, 3));
    case qln::Variant::COLOR3F: return qln::Variant(qln::Color3f(0.5f, 0.5f, 0.5f));
    // Copying a text this long takes heap memory, so an access that copies it shows in the count;
    // a text short enough to sit inside a string object could be copied without any trace.
    case qln::Variant::STRING: return qln::Variant("a word longer than the short-string buffer");
    case qln::Variant::ARRAY:
        return qln::Variant(std::vector<qln::Variant>{qln::Variant("0,1,2"), qln::Variant("0,1,3")});
    // Types without a case get a default-made variant. The handler and the set are still given the
    // same value, so their counts stay comparable.
    default: return qln::Variant();
    }
}

// Each number is the total of one pass over all keys, not the cost of a single access.
struct UgAccessCounts
{
    long handlerReads, setReads, handlerWrites, setWrites;
};

// Allocations of reading and writing every key, through the handler and
// through the set under the keyword texts made beforehand.
template <class H, class P>
UgAccessCounts ugCountAccess(int keyCount)
{
    // The handler works on this same set, so both routes reach the same stored values and differ
    // only in how the key is turned into a keyword.
    qln::PtrRef<qln::PropertySet> set = new qln::PropertySet(H::propertySetClassType());
    H handler(set.p());
    std::vector<qln::Str> keywords;
    std::vector<qln::Variant> values;
    // Preparation outside the counted passes: keyword texts and values are built here so that
    // their allocations fall before the first count. Keys are taken as the numbers 0 to keyCount -
    // 1. Writing each one once means the counted writes replace a value set before.
    for (int k = 0; k < keyCount; ++k)
    {
        const KRFxPropDef def = P::keyEnumToPropDef(static_cast<typename H::PropertyKey>(k));
        keywords.emplace_back(def.keyword());
        values.push_back(ugValueOfType(def.valueType()));
        handler.setPropertyValue(static_cast<typename H::PropertyKey>(k), values.back());
    }
    UgAccessCounts counts{};
    long before = ugAllocationCount();
    // Summing the types into a volatile uses the result of each read, so the reads cannot be
    // dropped as having no effect.
    volatile int sink = 0;
    for (int k = 0; k < keyCount; ++k) sink = sink + handler.propertyValue(static_cast<typename H::PropertyKey>(k)).type();
    counts.handlerReads = ugAllocationCount() - before;
    // The start count is taken anew before each pass, so a pass is charged only with its own
    // allocations.
    before = ugAllocationCount();
    for (int k = 0; k < keyCount; ++k) sink = sink + set->value(keywords[static_cast<size_t>(k)]).type();
    counts.setReads = ugAllocationCount() - before;
    before = ugAllocationCount();
    for (int k = 0; k < keyCount; ++k)
        handler.setPropertyValue(static_cast<typename H::PropertyKey>(k), values[static_cast<size_t>(k)]);
    counts.handlerWrites = ugAllocationCount() - before;
    before = ugAllocationCount();
    for (int k = 0; k < keyCount; ++k) set->setValue(keywords[static_cast<size_t>(k)], values[static_cast<size_t>(k)]);
    counts.setWrites = ugAllocationCount() - before;
    return counts;
}

void ugExpectNoMoreThanTheSet(const UgAccessCounts& c, const char* name)
{
    // Equality is asked for, not just an upper limit. With 7 keys, one extra allocation per
    // handler read would make handlerReads 7 higher than setReads.
    EXPECT_EQ(c.setReads, c.handlerReads) << name;
    EXPECT_EQ(c.setWrites, c.handlerWrites) << name;
    // Without this, a set that allocated nothing on reads would let the comparison pass as 0 == 0
    // and prove little.
    EXPECT_GT(c.setReads, 0) << name << ": the texts and arrays read are the set's own copies";
}

} // namespace

TEST(UgPropertyHandlerAllocations, KeyedAccessAllocatesOnlyWhatTheSetDoes)
{
    using namespace qln::ug;
    // The number is the key count: 7 covers keys 0 to 6. A key added after those is measured only
    // when the number is raised with it.
    ugExpectNoMoreThanTheSet(ugCountAccess<ResultSelectionPropertyHandler, ResultSelectionPropertyHandlerPrivate>(7),
                             "result selection");
    ugExpectNoMoreThanTheSet(ugCountAccess<VectorSettingsPropertyHandler, VectorSettingsPropertyHandlerPrivate>(19),
                             "vector settings");
    ugExpectNoMoreThanTheSet(
            ugCountAccess<OverlayColorLegendPropertyHandler, OverlayColorLegendPropertyHandlerPrivate>(24), "legend");
}
