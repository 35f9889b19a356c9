// What every property handler shares: the exact class-type check, binding
// to a shared set, keyed access with its type and key checks, the
// result-id context, and the handler's safety after a failed check when
// assertions let the call go on. The result-selection and scalar-settings
// handlers stand for the family.

#include "UgPropertyHandlerTestSupport.h"

#include "PropertyHandlers/qlnUgResultSelectionPropertyHandler_p.h"
#include "PropertyHandlers/qlnUgScalarSettingsPropertyHandler_p.h"
#include "qlnUgModelSpec.h"
#include "qlnUgResultSelectionPropertyHandler.h"
#include "qlnUgScalarSettingsPropertyHandler.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace qln::ug;
using ugprop::ugSet;

// The check takes the class type literally: a capital letter, a trailing space or another word in
// front of "_selection" is enough for a no.
TEST(UgPropertyHandlerFamily, ClassTypeComparesExactly)
{
    EXPECT_EQ("result_selection", ResultSelectionPropertyHandler::propertySetClassType().toStdString());
    EXPECT_TRUE(ResultSelectionPropertyHandler::isValidPropertySet(*ugSet("result_selection")));
    EXPECT_FALSE(ResultSelectionPropertyHandler::isValidPropertySet(*ugSet("Result_selection")));
    EXPECT_FALSE(ResultSelectionPropertyHandler::isValidPropertySet(*ugSet("result_selection ")));
    EXPECT_FALSE(ResultSelectionPropertyHandler::isValidPropertySet(*ugSet("set_selection")));
}

TEST(UgPropertyHandlerFamily, RefusesANullOrForeignSet)
{
    // These class types fail the second half of the condition: an empty one, one that differs by
    // case only, and one that is valid for another handler of the family.
    for (const char* classType : {"", "Result_selection", "scalar_settings"})
    {
        qln::PtrRef<qln::PropertySet> set = ugSet(classType);
        asserttest::expectAssertRefused([&] { ResultSelectionPropertyHandler handler(set.p()); },
                                        "propSet && isValidPropertySet(*propSet)", nullptr,
                                        asserttest::MessagePlace::Anywhere);
    }
    // The null pointer fails the first half, which has to stand first because the second half
    // dereferences the set.
    asserttest::expectAssertRefused([] { ResultSelectionPropertyHandler handler(nullptr); },
                                    "propSet && isValidPropertySet(*propSet)", nullptr,
                                    asserttest::MessagePlace::Anywhere);
}

// After a refused binding the handler reads nothing and stores nothing.
TEST(UgPropertyHandlerFamily, AfterARefusedBindingReadsInvalidAndStoresNothing)
{
    qln::PtrRef<qln::PropertySet> foreign = ugSet("scalar_settings");
    // The value sits under a keyword this handler knows, so the invalid answer to the read below
    // shows that the set was not bound, not just that the key is absent.
    foreign->setValue("fringes_result_id", qln::Variant(4));
    // From here on a failed assertion is counted and the call goes on, so this has to exist before
    // the refused handler is made.
    asserttest::ContinueOnAssert going;
    ResultSelectionPropertyHandler handler(foreign.p());
    EXPECT_EQ(1u, going.countOf("propSet && isValidPropertySet(*propSet)"));
    EXPECT_FALSE(handler.propertyValue(ResultSelectionPropertyHandler::FRINGES_RESULT_ID).isValid());
    ModelSpec spec;
    // The spec holds 2 and the set 4, so a leak in either direction shows: applying would turn the
    // 2 into 4, and building would turn the 4 into 2 or push the count above 1.
    spec.setFringesResultId(2);
    handler.applyToModelSpec(&spec);
    EXPECT_EQ(2, spec.fringesResultId());
    handler.buildProperties(spec);
    EXPECT_EQ(1u, foreign->count());
    EXPECT_EQ(4, foreign->value("fringes_result_id").getInt());
    // With no set at all, both the write and the read have to return without touching the null
    // pointer.
    ResultSelectionPropertyHandler unbound(nullptr);
    unbound.setPropertyValue(ResultSelectionPropertyHandler::FRINGES_RESULT_ID, qln::Variant(1));
    EXPECT_FALSE(unbound.propertyValue(ResultSelectionPropertyHandler::FRINGES_RESULT_ID).isValid());
}

TEST(UgPropertyHandlerFamily, SharesTheSetAndReadsAbsentKeysAsInvalid)
{
    qln::PtrRef<qln::PropertySet> set = ugSet("result_selection");
    {
        // The handler is gone before the set is examined, so what is found there was written into
        // the caller's own set and not into something the handler kept.
        ResultSelectionPropertyHandler handler(set.p());
        EXPECT_FALSE(handler.propertyValue(ResultSelectionPropertyHandler::CONTOUR_LINES_RESULT_ID).isValid());
        handler.setPropertyValue(ResultSelectionPropertyHandler::CONTOUR_LINES_RESULT_ID, qln::Variant(3));
        handler.setPropertyValue(ResultSelectionPropertyHandler::CONTOUR_LINES_RESULT_ID, qln::Variant(5));
    }
    // This has to be an ASSERT, because the lines below index the first key and value and would
    // run past the end of an empty set.
    ASSERT_EQ(1u, set->count()) << "a second value replaces the first";
    EXPECT_EQ("contour_lines_result_id", set->allKeys()[0].toStdString());
    EXPECT_EQ(qln::Variant(5), set->allValues()[0]);
    EXPECT_EQ("result_selection", set->classType().toStdString());
}

TEST(UgPropertyHandlerFamily, RefusesAValueOfAnotherTypeThanTheDefinitions)
{
    qln::PtrRef<qln::PropertySet> set = ugSet("scalar_settings");
    ScalarSettingsPropertyHandler handler(set.p());
    // The wording of the asserted condition is used both to recognise the refusal and to count it,
    // so it has to follow the condition in the handler.
    const char* const typeCheck = "data.type() == PropertyConvert::toVariantType(propDef.valueType())";
    struct Case
    {
        ScalarSettingsPropertyHandler::PropertyKey key;
        qln::Variant value;
    };
    // These are near misses. An int 3 for the level count, 3u for the result id and 1.0f for a
    // filter bound would convert without loss, but types are compared and not values. The last row
    // offers no value at all.
    const std::vector<Case> refused = {{ScalarSettingsPropertyHandler::NUM_CONTOUR_LEVELS, qln::Variant(3)},
                                       {ScalarSettingsPropertyHandler::CONTEXT_RESULT_ID, qln::Variant(3u)},
                                       {ScalarSettingsPropertyHandler::FILTER_MIN, qln::Variant(1.0f)},
                                       {ScalarSettingsPropertyHandler::AUTO_RANGE_MODE, qln::Variant()}};
    for (const Case& c : refused)
        asserttest::expectAssertRefused([&] { handler.setPropertyValue(c.key, c.value); }, typeCheck, nullptr,
                                        asserttest::MessagePlace::Anywhere);
    // The check comes before the store: had one of the four calls written first, the count would
    // be above 0.
    EXPECT_EQ(0u, set->count());

    asserttest::ContinueOnAssert going;
    handler.setPropertyValue(ScalarSettingsPropertyHandler::NUM_CONTOUR_LEVELS, qln::Variant(3));
    EXPECT_EQ(1u, going.countOf(typeCheck));
    EXPECT_EQ(0u, set->count()) << "a refused value is not stored";

    qln::PtrRef<qln::PropertySet> selection = ugSet("result_selection");
    ResultSelectionPropertyHandler arrays(selection.p());
    // For an array only the outer type is compared, so a string item gets through where result ids
    // are meant to stand.
    arrays.setPropertyValue(ResultSelectionPropertyHandler::VECTOR_RESULT_IDS,
                            qln::Variant(std::vector<qln::Variant>{qln::Variant("not an int")}));
    // The count covers every assertion since "going" was made, so the 1 is still the level count
    // refused above and the array has added none.
    EXPECT_EQ(1u, going.count()) << "an array passes whatever its items";
    EXPECT_EQ(1u, selection->count());
}

TEST(UgPropertyHandlerFamily, AKeyOutsideTheEnumerationIsRefused)
{
    qln::PtrRef<qln::PropertySet> set = ugSet("result_selection");
    set->setValue("fringes_result_id", qln::Variant(1));
    ResultSelectionPropertyHandler handler(set.p());
    // The cast makes a key that has no enumerator; the lookup from key to definition has to catch
    // it at run time.
    const auto outside = static_cast<ResultSelectionPropertyHandler::PropertyKey>(7);
    asserttest::expectAssertRefused([&] { handler.propertyValue(outside); }, nullptr, "Unhandled property enum",
                                    asserttest::MessagePlace::Anywhere);
    asserttest::ContinueOnAssert going;
    // When the lookup goes on after its assertion it returns a definition with a null keyword and
    // an INVALID type, which the handler must recognise before it uses the keyword on the set.
    const KRFxPropDef invalid = ResultSelectionPropertyHandlerPrivate::keyEnumToPropDef(outside);
    EXPECT_EQ(nullptr, invalid.keyword());
    EXPECT_EQ(zvl::Variant::INVALID, invalid.valueType());
    EXPECT_FALSE(handler.propertyValue(outside).isValid());
    EXPECT_FALSE(handler.propertyValue(static_cast<ResultSelectionPropertyHandler::PropertyKey>(-1)).isValid());
    // An empty variant is invalid just like the fallback definition's type, so a type mismatch
    // cannot be counted on to stop this store. The count of 1 below shows that nothing was added.
    handler.setPropertyValue(outside, qln::Variant());
    EXPECT_EQ(1u, set->count());
    // The four are the direct lookup, the reads with 7 and with -1, and the write. The refusal
    // further up came before "going" was made and is not among them.
    EXPECT_EQ(4u, going.countOf("Unhandled property enum"));
}

TEST(UgPropertyHandlerFamily, ResultContextIsKeyZero)
{
    qln::PtrRef<qln::PropertySet> set = ugSet("scalar_settings");
    ScalarSettingsPropertyHandler handler(set.p());
    // The value -1 is a marker: a failed decode returns false and must not write to the output, so
    // callers can keep a default there.
    int resultId = -1;
    EXPECT_FALSE(handler.decodeContext(&resultId));
    EXPECT_EQ(-1, resultId) << "left as it was";
    handler.encodeContext(12);
    EXPECT_EQ(qln::Variant(12), set->value("context_result_id"));
    EXPECT_TRUE(handler.decodeContext(&resultId));
    EXPECT_EQ(12, resultId);
    asserttest::expectAssertRefused([&] { handler.decodeContext(nullptr); }, "resultId", nullptr,
                                    asserttest::MessagePlace::Anywhere);
}

TEST(UgPropertyHandlerFamily, BuildingAgainOverwritesWhatItWritesAndKeepsTheRest)
{
    qln::PtrRef<qln::PropertySet> set = ugSet("result_selection");
    set->setValue("foreign_key", qln::Variant(true));
    ModelSpec spec;
    spec.setFringesResultId(1);
    ResultSelectionPropertyHandler handler(set.p());
    handler.buildProperties(spec);
    spec.setFringesResultId(2);
    handler.buildProperties(spec);
    // The handler writes 7 keys and the foreign one makes 8. The second build reuses the same
    // keywords, so the count does not grow to 15.
    EXPECT_EQ(8u, set->count());
    // The foreign key was stored first and is still first, so building neither clears the set nor
    // reorders it.
    EXPECT_EQ("foreign_key", set->allKeys()[0].toStdString());
    EXPECT_EQ(2, set->value("fringes_result_id").getInt());
}
