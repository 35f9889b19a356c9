/*
 * Exercises KRPropertyValue, which holds an ID, a type tag and a byte payload, through its
 * setters, getters, raw bytes, text form, copying and comparison. Larger tests are tables of
 * cases: one std::function fills a value and another reads it back, so a new type or text usually
 * means one more row. Text goes in through SetFromString and comes out through GetAsString, and
 * the two are also chained as round trips. Tests of refused input often have two stages:
 * lptest::ExpectReport first checks the assertion that is reported, then a
 * krtest::ContinueOnAssert object lets the same call run on so its fallback result can be checked.
 * The pointer tests count references on lptest::Counted objects, whose destruction counter must
 * outlive the values that hold them.
 */
#include "LegacyProperties/KROPropertyValue.h"

#include "Foundation/KROColor.h"
#include "Foundation/KROIdentifiers.h"
#include "Foundation/KROMatrix4.h"
#include "Foundation/KROString.h"
#include "Foundation/KROVector.h"

#include "../Foundation/EngineTestSupport.h"
#include "LegacyPropertiesTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <new>
#include <string>
#include <vector>

using lptest::Narrow;

namespace {

// Fills the storage with 1 to 16 in order. No two elements are equal, so a transposed or shifted
// matrix cannot compare equal to this one, which an identity matrix would let pass.
KRMatrix4 CountingMatrix()
{
    KRMatrix4 m(0.0);
    for (int i = 0; i < 16; ++i)
        m.v[i] = i + 1;
    return m;
}

} // namespace

TEST(KRPropertyValue, NewValueIsUndefinedAndKeepsAnyID)
{
    // The constructor takes -1 as it stands, whereas SetID refuses negative numbers, as
    // IdsBelowZeroAreRefused shows. An undefined value has no payload at all, but its text form is
    // still the word "Undefined" and not an empty string.
    for (int iID : {-1, 0, 1002})
    {
        KRPropertyValue value(iID);
        EXPECT_EQ(value.GetID(), iID);
        EXPECT_TRUE(value.FindID(iID));
        EXPECT_EQ(value.GetPropertyType(), KR_PT_UNDEFINED);
        EXPECT_EQ(value.GetNumDataBytes(), 0);
        EXPECT_EQ(Narrow(value.GetAsString()), "Undefined");
    }
}

TEST(KRPropertyValue, EachSetterStoresItsPayloadAndTheGetterGivesItBack)
{
    // One row per setter: the call that stores, the type tag and payload size it must leave
    // behind, and a predicate that reads the value back through the matching getter.
    struct Case
    {
        const char* name;
        std::function<void(KRPropertyValue&)> set;
        KRPropertyType type;
        int bytes;
        std::function<bool(const KRPropertyValue&)> readsBack;
    };
    // Six different numbers, so a payload with two fields exchanged would not compare equal.
    const KRPartItem item(1, 2, 3, 4, 5, 6);
    // The sizes follow from the stored representation: a vector is three doubles, 3 * 8 = 24
    // bytes, and a matrix sixteen, 16 * 8 = 128. The string "abc" takes three characters and a
    // terminator at 4 bytes each, so 16. The part item's 24 bytes include the padding behind its
    // sub-item byte.
    const Case cases[] = {
        {"int", [](KRPropertyValue& v) { v.SetInt(-7); }, KR_PT_INT, 4,
         [](const KRPropertyValue& v) { return v.GetInt() == -7; }},
        {"float", [](KRPropertyValue& v) { v.SetFloat(2.5f); }, KR_PT_FLOAT, 4,
         [](const KRPropertyValue& v) { return v.GetFloat() == 2.5f; }},
        {"bool", [](KRPropertyValue& v) { v.SetBool(true); }, KR_PT_BOOL, 1,
         [](const KRPropertyValue& v) { return v.GetBool(); }},
        {"vector", [](KRPropertyValue& v) { v.SetVector(KRVector(1, 2, 3)); }, KR_PT_VECTOR, 24,
         [](const KRPropertyValue& v) { return v.GetVector() == KRVector(1, 2, 3); }},
        {"matrix", [](KRPropertyValue& v) { v.SetMatrix4(CountingMatrix()); }, KR_PT_MATRIX4, 128,
         [](const KRPropertyValue& v) { return v.GetMatrix4() == CountingMatrix(); }},
        {"string", [](KRPropertyValue& v) { v.SetString(KRString(L"abc")); }, KR_PT_STRING, 16,
         [](const KRPropertyValue& v) { return v.GetString() == KRString(L"abc"); }},
        {"byte colour", [](KRPropertyValue& v) { v.SetByteColor(KRByteColor(1, 2, 255)); }, KR_PT_BYTE_COLOR, 3,
         [](const KRPropertyValue& v) { return v.GetByteColor() == KRByteColor(1, 2, 255); }},
        {"result id", [](KRPropertyValue& v) { v.SetResultID(KRResultID(7, 2)); }, KR_PT_RESULT_ID, 8,
         [](const KRPropertyValue& v) { return v.GetResultID() == KRResultID(7, 2); }},
        {"rgba", [](KRPropertyValue& v) { v.SetRGBAColor(KRRGBAColor(1, 0.5f, 0.25f, 0)); }, KR_PT_RGBA_COLOR, 16,
         [](const KRPropertyValue& v) { return v.GetRGBAColor() == KRRGBAColor(1, 0.5f, 0.25f, 0); }},
        {"part item", [item](KRPropertyValue& v) { v.SetPartItem(item); }, KR_PT_PART_ITEM, 24,
         [item](const KRPropertyValue& v) { return v.GetPartItem() == item; }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Every setter replaces what was there, whatever its type.
        KRPropertyValue value(3);
        // 38 characters and the terminator make 39 * 4 = 156 bytes, more than the 128 of the
        // largest payload in the table. A setter that overwrote the front without shrinking the
        // buffer would fail the size check below.
        value.SetString(KRString(L"something longer than any payload here"));
        c.set(value);
        EXPECT_EQ(value.GetPropertyType(), c.type);
        EXPECT_EQ(value.GetNumDataBytes(), c.bytes);
        EXPECT_TRUE(c.readsBack(value));
        // Setters change type and payload but leave the ID given to the constructor.
        EXPECT_EQ(value.GetID(), 3);
    }
}

TEST(KRPropertyValue, StringsStoreTheirCharactersAndTerminator)
{
    KRPropertyValue value(1);
    value.SetString(KRString(L""));
    // This must stop the test on failure, because the vector built below copies four bytes from
    // the raw pointer.
    ASSERT_EQ(value.GetNumDataBytes(), 4);
    int iNumBytes = 0;
    const unsigned char* pubData = value.GetRawData(&iNumBytes);
    EXPECT_EQ(iNumBytes, 4);
    EXPECT_EQ(std::vector<unsigned char>(pubData, pubData + 4), std::vector<unsigned char>(4, 0));
    EXPECT_TRUE(value.GetString().IsEmpty());
    // Empty and null are different states of KRString: stored empty text comes back as empty, not
    // as null. Null is what GetString gives when the type is wrong.
    EXPECT_FALSE(value.GetString().IsNull());

    value.SetString(KRString());   // the null string stores the terminator too
    EXPECT_EQ(value.GetNumDataBytes(), 4);

    // The payload holds wide characters, not an encoded byte string: three characters and the
    // terminator give 4 * 4 = 16 bytes, accented or not.
    value.SetString(KRString(L"\u00e9t\u00e9"));
    EXPECT_EQ(value.GetNumDataBytes(), 16);
    EXPECT_TRUE(value.GetString() == KRString(L"\u00e9t\u00e9"));
    EXPECT_TRUE(value.GetAsString() == KRString(L"\u00e9t\u00e9"));
}

// Pins a mended fault: a string payload without a zero character (raw bytes
// from a file) was read past its end.
TEST(KRPropertyValue, RawStringBytesAreReadOnlyUpToTheirLastWholeCharacter)
{
    // Whole characters and no terminator: all of them and nothing behind.
    const wchar_t aChars[2] = {L'x', L'y'};
    // The array is exactly two characters long, 8 bytes, with no zero behind them, so a read that
    // went looking for a terminator would leave its bounds. The later call passes 6 of these
    // bytes: 6 / 4 gives one whole character.
    unsigned char aubBytes[sizeof(aChars)];
    std::memcpy(aubBytes, aChars, sizeof(aChars));
    KRPropertyValue value(1);
    ASSERT_TRUE(value.SetRawData(aubBytes, sizeof(aChars), KR_PT_STRING));
    EXPECT_TRUE(value.GetString() == KRString(L"xy"));

    // Six bytes, no terminator: one whole character, the two stray bytes are
    // never read as part of a character.
    ASSERT_TRUE(value.SetRawData(aubBytes, 6, KR_PT_STRING));
    EXPECT_TRUE(value.GetString() == KRString(L"x"));

    // Terminator in the middle: the text stops there.
    const wchar_t aTerminated[3] = {L'a', 0, L'b'};
    EXPECT_TRUE(value.SetRawData(reinterpret_cast<const unsigned char*>(aTerminated), sizeof(aTerminated), KR_PT_STRING));
    EXPECT_TRUE(value.GetString() == KRString(L"a"));
}

// Fixes the exact text, blanks included, because SetFromString splits multi-part text at single
// blanks and an extra or missing one would shift the components.
TEST(KRPropertyValue, TextFormOfEveryType)
{
    KRMatrix4 identity(0.0);
    identity.LoadIdentity();
    // First row of the identity matrix. Matrix text puts a blank after each number, the last one
    // included, while vector text ends directly after its third number.
    const std::string oneZeros = "1.000000e+00 0.000000e+00 0.000000e+00 0.000000e+00 ";
    struct Case
    {
        std::function<void(KRPropertyValue&)> set;
        std::string text;
    };
    // Floats print in short form ("1.5"), vectors and matrices in exponent form with six decimals.
    // The last two rows use type numbers outside the known ones: SetRawData accepts them, and
    // GetAsString then has to fall back to "Unknown datatype".
    const Case cases[] = {
        {[](KRPropertyValue& v) { v.SetInt(-42); }, "-42"},
        {[](KRPropertyValue& v) { v.SetFloat(1.5f); }, "1.5"},
        {[](KRPropertyValue& v) { v.SetBool(true); }, "TRUE"},
        {[](KRPropertyValue& v) { v.SetBool(false); }, "FALSE"},
        {[](KRPropertyValue& v) { v.SetVector(KRVector(1.5, -2, 0)); }, "1.500000e+00 -2.000000e+00 0.000000e+00"},
        {[identity](KRPropertyValue& v) { v.SetMatrix4(identity); },
         oneZeros + "0.000000e+00 1.000000e+00 0.000000e+00 0.000000e+00 "
                    "0.000000e+00 0.000000e+00 1.000000e+00 0.000000e+00 "
                    "0.000000e+00 0.000000e+00 0.000000e+00 1.000000e+00 "},
        {[](KRPropertyValue& v) { v.SetString(KRString(L"two words")); }, "two words"},
        {[](KRPropertyValue& v) { v.SetByteColor(KRByteColor(255, 0, 17)); }, "255 0 17"},
        {[](KRPropertyValue& v) { v.SetResultID(KRResultID(7, -1)); }, "7 -1"},
        {[](KRPropertyValue& v) {
             const unsigned char aub[5] = {1, 2, 3, 4, 5};
             EXPECT_TRUE(v.SetRawData(aub, 5, KR_PT_RAW));
         },
         "Raw: 5 bytes"},
        {[](KRPropertyValue& v) { v.SetRGBAColor(KRRGBAColor(1, 0.5f, 0.25f, 0)); },
         "1.000000 0.500000  0.250000 0.000000"},
        // Part id, geometry id, state, model, item index, sub-item.
        {[](KRPropertyValue& v) { v.SetPartItem(KRPartItem(1, 2, 3, 4, 5, 6)); }, "4 3 1 2 5 6"},
        {[](KRPropertyValue& v) {
             const unsigned char aub[1] = {0};
             EXPECT_TRUE(v.SetRawData(aub, 1, static_cast<KRPropertyType>(13)));
         },
         "Unknown datatype"},
        {[](KRPropertyValue& v) {
             const unsigned char aub[1] = {0};
             EXPECT_TRUE(v.SetRawData(aub, 1, static_cast<KRPropertyType>(-1)));
         },
         "Unknown datatype"},
    };
    for (const Case& c : cases)
    {
        KRPropertyValue value(1);
        c.set(value);
        EXPECT_EQ(Narrow(value.GetAsString()), c.text);
    }
}

TEST(KRPropertyValue, PointerTextIsTheWholeAddress)
{
    // Declared before the value so that it is destroyed after it: the object dies when the value
    // gives back its reference at the end of the scope, and the counter must still exist then.
    int iDestroyed = 0;
    lptest::Counted* pObject = new lptest::Counted(&iDestroyed);
    KRPropertyValue value(1);
    value.SetPointer(pObject);
    char szExpected[32];
    // Formatting through unsigned long long keeps the upper half of a 64-bit address, which a
    // conversion through int would lose. The text is lower-case hex without a prefix.
    std::snprintf(szExpected, sizeof(szExpected), "%llx",
                  static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(pObject)));
    EXPECT_EQ(Narrow(value.GetAsString()), szExpected);
}

TEST(KRPropertyValue, ReadsMultiComponentTextSplitAtSingleBlanks)
{
    struct Case
    {
        const wchar_t* text;
        KRVector expected;
    };
    // Splitting happens at each single blank, so "1.5  2 3" yields "1.5", "", "2" and "3": the
    // empty part becomes 0, 2 moves to z and the 3 is dropped. Missing or unreadable parts become
    // 0, surplus ones are ignored, and the call still returns true.
    const Case cases[] = {
        {L"1.5 2 3", KRVector(1.5, 2, 3)},
        {L"1.5  2 3", KRVector(1.5, 0, 2)},   // two blanks: an empty component
        {L"1.5", KRVector(1.5, 0, 0)},        // missing components
        {L"abc 2 3", KRVector(0, 2, 3)},      // unreadable component
        {L"1e3 -0.25 4 99", KRVector(1000, -0.25, 4)},
        {L"", KRVector(0, 0, 0)},
    };
    for (const Case& c : cases)
    {
        KRPropertyValue value(1);
        EXPECT_TRUE(value.SetFromString(KRString(c.text), KR_PT_VECTOR));
        EXPECT_EQ(value.GetPropertyType(), KR_PT_VECTOR);
        EXPECT_EQ(value.GetVector(), c.expected) << Narrow(KRString(c.text));
    }

    // Components carry float precision.
    KRPropertyValue value(1);
    EXPECT_TRUE(value.SetFromString(KRString(L"0.1 0 0"), KR_PT_VECTOR));
    // The text is read as a float and then widened, so x equals 0.1f and not the double 0.1, which
    // differs from about the ninth decimal on.
    EXPECT_EQ(value.GetVector().x, static_cast<double>(0.1f));
}

TEST(KRPropertyValue, ReadsScalarsWithTheirDefaults)
{
    struct Case
    {
        const wchar_t* text;
        KRPropertyType type;
        std::function<bool(const KRPropertyValue&)> check;
    };
    // These helpers build the predicates for the table. The inner lambdas capture by value because
    // they are called long after the helper's parameters are gone.
    auto isInt = [](int i) { return [i](const KRPropertyValue& v) { return v.GetInt() == i; }; };
    auto isFloat = [](float f) { return [f](const KRPropertyValue& v) { return v.GetFloat() == f; }; };
    auto isBool = [](bool b) { return [b](const KRPropertyValue& v) { return v.GetBool() == b; }; };
    auto isResult = [](int id, int section) {
        return [id, section](const KRPropertyValue& v) { return v.GetResultID() == KRResultID(id, section); };
    };
    // The types differ in strictness. Int reading skips leading blanks and ignores what follows
    // the number, while a float with trailing letters ("2.5x") becomes 0. Bool takes "TRUE", "yes"
    // and "1" without trimming, so " TRUE" is false. A number beyond the int range gives 0 and is
    // not clamped. A result ID defaults to 0 for its first part but to -1 for a missing or empty
    // second one.
    const Case cases[] = {
        {L"12", KR_PT_INT, isInt(12)},
        {L"  -12 and more", KR_PT_INT, isInt(-12)},
        {L"abc", KR_PT_INT, isInt(0)},
        {L"99999999999", KR_PT_INT, isInt(0)},   // beyond the int range
        {L"2.5", KR_PT_FLOAT, isFloat(2.5f)},
        {L" 2.5 ", KR_PT_FLOAT, isFloat(2.5f)},
        {L"2.5x", KR_PT_FLOAT, isFloat(0.0f)},
        {L"", KR_PT_FLOAT, isFloat(0.0f)},
        {L"TRUE", KR_PT_BOOL, isBool(true)},
        {L"FALSE", KR_PT_BOOL, isBool(false)},
        {L"yes", KR_PT_BOOL, isBool(true)},
        {L"1", KR_PT_BOOL, isBool(true)},
        {L"no", KR_PT_BOOL, isBool(false)},
        {L"x", KR_PT_BOOL, isBool(false)},
        {L" TRUE", KR_PT_BOOL, isBool(false)},
        {L"", KR_PT_BOOL, isBool(false)},
        {L"7", KR_PT_RESULT_ID, isResult(7, -1)},
        {L"7 2", KR_PT_RESULT_ID, isResult(7, 2)},
        {L"7 ", KR_PT_RESULT_ID, isResult(7, -1)},
        {L"x 2", KR_PT_RESULT_ID, isResult(0, 2)},
        {L"", KR_PT_RESULT_ID, isResult(0, -1)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(Narrow(KRString(c.text)));
        KRPropertyValue value(1);
        // Unreadable text is not an error here: the call returns true and stores the default under
        // the requested type, so callers cannot detect bad input from the return value.
        EXPECT_TRUE(value.SetFromString(KRString(c.text), c.type));
        EXPECT_EQ(value.GetPropertyType(), c.type);
        EXPECT_TRUE(c.check(value));
    }
}

// A pointer cannot be rebuilt from text, so the resulting type differs from the requested one: a
// number is stored as an int and other text as a string. Callers must look at GetPropertyType
// before choosing a getter.
TEST(KRPropertyValue, PointerTextBecomesAnIntOrAString)
{
    KRPropertyValue value(1);
    EXPECT_TRUE(value.SetFromString(KRString(L"12"), KR_PT_REF_POINTER));
    EXPECT_EQ(value.GetPropertyType(), KR_PT_INT);
    EXPECT_EQ(value.GetInt(), 12);

    EXPECT_TRUE(value.SetFromString(KRString(L"logo"), KR_PT_REF_POINTER));
    EXPECT_EQ(value.GetPropertyType(), KR_PT_STRING);
    EXPECT_TRUE(value.GetString() == KRString(L"logo"));
}

// No trimming and no splitting: leading, doubled and trailing blanks all survive.
TEST(KRPropertyValue, StringTextIsKeptWhole)
{
    KRPropertyValue value(1);
    EXPECT_TRUE(value.SetFromString(KRString(L" a  b "), KR_PT_STRING));
    EXPECT_TRUE(value.GetString() == KRString(L" a  b "));
}

TEST(KRPropertyValue, TextRoundTripsOfMatrixColourAndPartItem)
{
    KRPropertyValue written(1);
    KRPropertyValue read(1);

    written.SetMatrix4(CountingMatrix());
    // The six decimals of the matrix text hold 1 to 16 exactly, so exact comparison works here.
    // Values with more digits would come back rounded.
    ASSERT_TRUE(read.SetFromString(written.GetAsString(), KR_PT_MATRIX4));
    EXPECT_EQ(read.GetMatrix4(), CountingMatrix());   // storage order both ways

    written.SetByteColor(KRByteColor(0, 128, 255));
    ASSERT_TRUE(read.SetFromString(written.GetAsString(), KR_PT_BYTE_COLOR));
    EXPECT_EQ(read.GetByteColor(), KRByteColor(0, 128, 255));

    // The text order differs from the constructor order: this item is written as "44 33 11 -1 55
    // 200". The -1 checks that a negative field survives, and 200 that a sub-item above 127 does.
    const KRPartItem item(11, -1, 33, 44, 55, 200);
    written.SetPartItem(item);
    ASSERT_TRUE(read.SetFromString(written.GetAsString(), KR_PT_PART_ITEM));
    EXPECT_EQ(read.GetPartItem(), item);
    // Compares ID, type and bytes; both values were created with ID 1, without which this would
    // fail even for equal items.
    EXPECT_TRUE(read == written);

    // The sub-item keeps the low byte of its number.
    ASSERT_TRUE(read.SetFromString(KRString(L"1 2 3 4 5 257"), KR_PT_PART_ITEM));
    // The text begins with the fourth and third constructor arguments, then gives the first and
    // second, so "1 2 3 4" becomes (3, 4, 2, 1). The sub-item 257 is 0x101 and its low byte is 1.
    EXPECT_EQ(read.GetPartItem(), KRPartItem(3, 4, 2, 1, 5, 1));

    ASSERT_TRUE(read.SetFromString(KRString(L"1 0.5 0.25 0.75"), KR_PT_RGBA_COLOR));
    EXPECT_EQ(read.GetRGBAColor(), KRRGBAColor(1, 0.5f, 0.25f, 0.75f));
}

// A true result does not mean that something was stored: undefined and raw both return true and
// change nothing, raw also writing a message to stderr. False is returned for type numbers that
// are not known.
TEST(KRPropertyValue, UnreadableTypesLeaveTheValueAlone)
{
    KRPropertyValue value(1);
    value.SetInt(5);
    // A full copy, so the comparisons below cover the ID, the type and the payload together.
    const KRPropertyValue before(value);

    EXPECT_TRUE(value.SetFromString(KRString(L"9"), KR_PT_UNDEFINED));
    EXPECT_TRUE(value == before);

    testing::internal::CaptureStderr();
    EXPECT_TRUE(value.SetFromString(KRString(L"9"), KR_PT_RAW));
    EXPECT_NE(testing::internal::GetCapturedStderr().find("Property KR_PT_RAW not supported in Xml."),
              std::string::npos);
    EXPECT_TRUE(value == before);

    for (int iType : {13, -1, 1000})
    {
        // Capturing starts anew in each pass because GetCapturedStderr ends the running capture,
        // and the message is thus tied to the type number just tried.
        testing::internal::CaptureStderr();
        EXPECT_FALSE(value.SetFromString(KRString(L"9"), static_cast<KRPropertyType>(iType)));
        EXPECT_NE(testing::internal::GetCapturedStderr().find("Unknown property type"), std::string::npos);
        EXPECT_TRUE(value == before);
    }
}

// Property text uses a decimal point whatever the process locale is. Reading that followed the
// locale would stop "2.5" at the point, and files would then load differently from one machine to
// another.
TEST(KRPropertyValue, NumbersReadTheSameUnderADecimalCommaLocale)
{
    krtest::DecimalCommaLocale locale;
    QLN_NEED_DECIMAL_COMMA_LOCALE(locale);
    KRPropertyValue value(1);
    EXPECT_TRUE(value.SetFromString(KRString(L"2.5"), KR_PT_FLOAT));
    EXPECT_EQ(value.GetFloat(), 2.5f);
    EXPECT_TRUE(value.SetFromString(KRString(L"1.5 -0.25 3"), KR_PT_VECTOR));
    EXPECT_EQ(value.GetVector(), KRVector(1.5, -0.25, 3));
    EXPECT_TRUE(value.SetFromString(KRString(L"0.5 0.25 1 1"), KR_PT_RGBA_COLOR));
    EXPECT_EQ(value.GetRGBAColor(), KRRGBAColor(0.5f, 0.25f, 1, 1));
    EXPECT_TRUE(value.SetFromString(KRString(L"2,5"), KR_PT_FLOAT));   // a comma is no decimal point
    EXPECT_EQ(value.GetFloat(), 0.0f);
}

TEST(KRPropertyValue, ByteColourTextOutsideTheByteRangeIsReportedAndClamped)
{
    // One component at a time is out of range, so each report can be matched to the check of its
    // own channel.
    KRPropertyValue value(1);
    lptest::ExpectReport([&] { static_cast<void>(value.SetFromString(KRString(L"300 0 0"), KR_PT_BYTE_COLOR)); },
                         "iR >= 0 && iR <= 255");
    lptest::ExpectReport([&] { static_cast<void>(value.SetFromString(KRString(L"0 -1 0"), KR_PT_BYTE_COLOR)); },
                         "iG >= 0 && iG <= 255");
    lptest::ExpectReport([&] { static_cast<void>(value.SetFromString(KRString(L"0 0 256"), KR_PT_BYTE_COLOR)); },
                         "iB >= 0 && iB <= 255");

    // From here the assertions no longer end the call, which shows the fallback: 300 is clamped to
    // 255, -5 to 0, and 12 passes unchanged. Two components are out of range, hence exactly two
    // assertion lines.
    krtest::ContinueOnAssert cont;
    logtest::CaptureLogger capture("qln.zvl");
    EXPECT_TRUE(value.SetFromString(KRString(L"300 -5 12"), KR_PT_BYTE_COLOR));
    EXPECT_EQ(value.GetByteColor(), KRByteColor(255, 0, 12));
    EXPECT_EQ(lptest::AssertLines(capture).size(), 2u);
}

// Each getter checks the type first and the payload size second. The size check is needed because
// SetRawData accepts any positive byte count for a fixed-size type.
TEST(KRPropertyValue, GettersCheckTypeAndSize)
{
    struct Case
    {
        KRPropertyType type;
        std::function<void(const KRPropertyValue&)> get;
        const char* typeCheck;
        const char* sizeCheck;   // null: no fixed size to break
    };
    const Case cases[] = {
        {KR_PT_INT, [](const KRPropertyValue& v) { v.GetInt(); }, "m_dataType == KR_PT_INT",
         "m_aubData.GetNumItems() == sizeof(KRint)"},
        {KR_PT_FLOAT, [](const KRPropertyValue& v) { v.GetFloat(); }, "m_dataType == KR_PT_FLOAT",
         "m_aubData.GetNumItems() == sizeof(KRfloat)"},
        {KR_PT_BOOL, [](const KRPropertyValue& v) { static_cast<void>(v.GetBool()); }, "m_dataType == KR_PT_BOOL",
         "m_aubData.GetNumItems() == sizeof(KRbool)"},
        {KR_PT_VECTOR, [](const KRPropertyValue& v) { v.GetVector(); }, "m_dataType == KR_PT_VECTOR",
         "m_aubData.GetNumItems() == sizeof(KRVector)"},
        {KR_PT_MATRIX4, [](const KRPropertyValue& v) { v.GetMatrix4(); }, "m_dataType == KR_PT_MATRIX4",
         "m_aubData.GetNumItems() == sizeof(KRMatrix4)"},
        {KR_PT_STRING, [](const KRPropertyValue& v) { v.GetString(); }, "m_dataType == KR_PT_STRING", nullptr},
        {KR_PT_BYTE_COLOR, [](const KRPropertyValue& v) { v.GetByteColor(); }, "m_dataType == KR_PT_BYTE_COLOR",
         "m_aubData.GetNumItems() == sizeof(KRByteColor)"},
        {KR_PT_RESULT_ID, [](const KRPropertyValue& v) { v.GetResultID(); }, "m_dataType == KR_PT_RESULT_ID",
         "m_aubData.GetNumItems() == sizeof(KRResultID)"},
        // Raw bytes cannot make a pointer value, so its size cannot be wrong.
        {KR_PT_REF_POINTER, [](const KRPropertyValue& v) { v.GetPointer(); }, "m_dataType == KR_PT_REF_POINTER",
         nullptr},
        {KR_PT_RGBA_COLOR, [](const KRPropertyValue& v) { v.GetRGBAColor(); }, "m_dataType == KR_PT_RGBA_COLOR",
         "m_aubData.GetNumItems() == sizeof(KRRGBAColor)"},
        {KR_PT_PART_ITEM, [](const KRPropertyValue& v) { v.GetPartItem(); }, "m_dataType == KR_PT_PART_ITEM",
         "m_aubData.GetNumItems() == sizeof(KRPartItem)"},
    };
    // Two bytes match none of the fixed sizes in the table: too long for a bool (1), too short for
    // the others (3 and up).
    const unsigned char aubTwo[2] = {0xFF, 0xFF};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.typeCheck);
        KRPropertyValue wrongType(1);
        // The stored type must differ from the one being read: int serves for the other getters,
        // and float stands in when the int getter itself is tested.
        EXPECT_TRUE(wrongType.SetRawData(aubTwo, 2, c.type == KR_PT_INT ? KR_PT_FLOAT : KR_PT_INT));
        lptest::ExpectReport([&] { c.get(wrongType); }, std::string("Assertion: ") + c.typeCheck);
        if (!c.sizeCheck)
            continue;
        KRPropertyValue shortPayload(1);
        EXPECT_TRUE(shortPayload.SetRawData(aubTwo, 2, c.type));
        lptest::ExpectReport([&] { c.get(shortPayload); }, std::string("Assertion: ") + c.sizeCheck);
        // Created after both ExpectReport calls and destroyed at the end of the pass, so the
        // reports of the next case are again checked without it.
        krtest::ContinueOnAssert cont;
        c.get(shortPayload);   // reads no byte beyond the two (the sanitizers watch)
    }
}

// The value holds a string, so the getters up to GetPartItem meet the wrong type and must return a
// neutral default instead of reinterpreting the characters. GetString is tried last, against an
// int, and gives the null string.
TEST(KRPropertyValue, FailedGettersGiveDefaults)
{
    krtest::ContinueOnAssert cont;
    KRPropertyValue value(1);
    value.SetString(KRString(L"text"));
    EXPECT_EQ(value.GetInt(), 0);
    EXPECT_EQ(value.GetFloat(), 0.0f);
    EXPECT_FALSE(value.GetBool());
    EXPECT_EQ(value.GetVector(), KRVector(0, 0, 0));
    EXPECT_EQ(value.GetResultID(), KR_NO_RESULT_ID);
    EXPECT_EQ(value.GetPointer(), nullptr);
    EXPECT_EQ(value.GetPartItem(), KRPartItem());
    value.SetInt(3);
    EXPECT_TRUE(value.GetString().IsNull());
}

TEST(KRPropertyValue, PointerValueHoldsExactlyOneReference)
{
    int iFirstDestroyed = 0;
    int iSecondDestroyed = 0;
    lptest::Counted* pFirst = new lptest::Counted(&iFirstDestroyed);
    lptest::Counted* pSecond = new lptest::Counted(&iSecondDestroyed);
    // A new Counted starts at zero references, so this makes one. It keeps pSecond alive while the
    // value takes and returns its own reference, and lets the count be read after the value is
    // gone.
    pSecond->addRef();   // the test's own reference
    {
        KRPropertyValue value(1);
        EXPECT_TRUE(value.SetPointer(pFirst));
        // Setting the same object again must not add a second reference, nor drop the count to
        // zero on the way, which would destroy the object while it is being stored.
        EXPECT_TRUE(value.SetPointer(pFirst));
        EXPECT_EQ(pFirst->refCount(), 1);
        EXPECT_EQ(value.GetPointer(), pFirst);

        EXPECT_TRUE(value.SetPointer(pSecond));
        // The value held the last reference to the first object, so replacing it destroys that
        // object. pFirst must not be used from here on.
        EXPECT_EQ(iFirstDestroyed, 1);
        EXPECT_EQ(pSecond->refCount(), 2);

        value.SetInt(4);   // any setter gives the reference back
        EXPECT_EQ(pSecond->refCount(), 1);
        value.SetPointer(pSecond);
        EXPECT_EQ(pSecond->refCount(), 2);

        value.SetPointer(nullptr);   // null holds nothing
        EXPECT_EQ(pSecond->refCount(), 1);
        EXPECT_EQ(value.GetPropertyType(), KR_PT_REF_POINTER);
        EXPECT_EQ(value.GetPointer(), nullptr);
        // Stores the object once more so that the value's destructor has a reference to give back.
        value.SetPointer(pSecond);
    }
    EXPECT_EQ(pSecond->refCount(), 1);   // the value's destructor released its reference
    pSecond->release();
    EXPECT_EQ(iSecondDestroyed, 1);
}

TEST(KRPropertyValue, CopiesOfPointerValuesHoldTheirOwnReference)
{
    int iDestroyed = 0;
    lptest::Counted* pObject = new lptest::Counted(&iDestroyed);
    {
        KRPropertyValue original(5);
        original.SetPointer(pObject);
        KRPropertyValue copy(original);
        // The copy takes a reference of its own. Copying just the stored address would let both
        // destructors release the same single reference.
        EXPECT_EQ(pObject->refCount(), 2);
        EXPECT_TRUE(copy == original);

        KRPropertyValue assigned(6);
        assigned.SetPointer(pObject);
        assigned = original;   // the same object: the count stays right
        EXPECT_EQ(pObject->refCount(), 3);
        KRPropertyValue& self = assigned;
        // Assigning a value to itself must leave the count at 3: one each for original, copy and
        // assigned.
        assigned = self;
        EXPECT_EQ(pObject->refCount(), 3);

        KRPropertyValue plain(7);
        plain.SetInt(1);
        assigned = plain;   // gives its reference back
        EXPECT_EQ(pObject->refCount(), 2);
        // Assignment takes over the ID as well, unlike the setters, so 6 becomes 7.
        EXPECT_EQ(assigned.GetID(), 7);
        EXPECT_EQ(assigned.GetInt(), 1);
    }
    // The two values still holding the object release it at the end of the block, and it must be
    // destroyed exactly once.
    EXPECT_EQ(iDestroyed, 1);
}

// Pins a mended fault: a value whose reference was given back by hand must
// not give it back again when it dies.
TEST(KRPropertyValue, ReleasedPointerIsNotReleasedAgain)
{
    int iDestroyed = 0;
    lptest::Counted* pObject = new lptest::Counted(&iDestroyed);
    // The test's own reference keeps the object alive after the value has let go, so the count can
    // still be read.
    pObject->addRef();
    {
        KRPropertyValue value(1);
        value.SetPointer(pObject);
        value.ReleasePointerData();
        EXPECT_EQ(pObject->refCount(), 1);
        EXPECT_EQ(value.GetPropertyType(), KR_PT_REF_POINTER);
        // A second call finds nothing left to release. The type stays KR_PT_REF_POINTER after the
        // first call, so the type alone does not tell whether a reference is still held.
        value.ReleasePointerData();
        EXPECT_EQ(pObject->refCount(), 1);
    }
    EXPECT_EQ(pObject->refCount(), 1);
    pObject->release();
    EXPECT_EQ(iDestroyed, 1);
}

// Pins a mended fault: raw bytes cannot pose as a pointer value, which would
// give back a reference it never took.
TEST(KRPropertyValue, RawDataIsRefusedAsPointer)
{
    const unsigned char aubData[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    KRPropertyValue value(1);
    value.SetInt(3);
    lptest::ExpectReport([&] { static_cast<void>(value.SetRawData(aubData, 8, KR_PT_REF_POINTER)); },
                         "eType != KR_PT_REF_POINTER");
    lptest::ExpectReport([&] { static_cast<void>(value.SetRawData(nullptr, 8, KR_PT_RAW)); }, "Assertion: pubData");
    lptest::ExpectReport([&] { static_cast<void>(value.SetRawData(aubData, 0, KR_PT_RAW)); }, "iNumDataBytes > 0");

    krtest::ContinueOnAssert cont;
    // Refusal returns false and leaves the earlier int in place, so a failed call does not leave
    // the value half changed.
    EXPECT_FALSE(value.SetRawData(aubData, 8, KR_PT_REF_POINTER));
    EXPECT_EQ(value.GetPropertyType(), KR_PT_INT);
    EXPECT_EQ(value.GetInt(), 3);
}

TEST(KRPropertyValue, EqualityComparesIdTypeAndEveryByte)
{
    KRPropertyValue a(7);
    KRPropertyValue b(7);
    a.SetInt(1);
    b.SetInt(2);
    EXPECT_TRUE(a != b);
    b.SetInt(1);
    EXPECT_TRUE(a == b);
    // The float 0.0 and the int 0 are both four zero bytes, so only the type tag tells them apart.
    b.SetFloat(0.0f);
    a.SetInt(0);
    EXPECT_TRUE(a != b);   // same bytes, different type
    KRPropertyValue c(8);
    c.SetInt(0);
    EXPECT_TRUE(a != c);
    KRPropertyValue undefinedA(1);
    KRPropertyValue undefinedB(1);
    EXPECT_TRUE(undefinedA == undefinedB);
}

// Pins a mended fault: the padding behind a part item's sub-item byte would
// otherwise carry whatever the caller's memory held, and equal items would
// compare unequal.
TEST(KRPropertyValue, EqualPartItemsCompareEqualWhateverTheirPadding)
{
    alignas(KRPartItem) unsigned char aubDirty[sizeof(KRPartItem)];
    // Fills the memory before the item is constructed in it, so bytes the constructor does not
    // write can keep 0xAB. Equality works on the stored bytes, so SetPartItem has to keep such
    // bytes out of the payload.
    std::memset(aubDirty, 0xAB, sizeof(aubDirty));
    const KRPartItem* pDirty = new (aubDirty) KRPartItem(1, 2, 3, 4, 5, 6);
    const KRPartItem clean(1, 2, 3, 4, 5, 6);
    KRPropertyValue a(1);
    KRPropertyValue b(1);
    a.SetPartItem(*pDirty);
    b.SetPartItem(clean);
    EXPECT_TRUE(a == b);
}

TEST(KRPropertyValue, IdsBelowZeroAreRefused)
{
    KRPropertyValue value(4);
    lptest::ExpectReport([&] { value.SetID(-1); }, "Assertion: iID >= 0");
    krtest::ContinueOnAssert cont;
    value.SetID(-3);
    // The refused ID leaves the old one in place. Zero, tested next, is the lowest ID SetID
    // accepts.
    EXPECT_EQ(value.GetID(), 4);
    value.SetID(0);
    EXPECT_EQ(value.GetID(), 0);
}

TEST(KRPropertyValue, ArbitraryTextIsReadSafelyForEveryType)
{
    // Text from files: every type reads any characters without reading or
    // writing out of range (the sanitizers watch) and under the continue
    // action ends with a value of a defined type.
    krtest::ContinueOnAssert cont;
    logtest::CaptureLogger capture("qln.zvl");
    const wchar_t alphabet[] = L" 0123456789+-.eExX,\t\n_Nn\u00e9\U0001F600";
    // The array includes the terminating zero; subtracting one keeps it out of the choice, since
    // it would cut the text short.
    const int iAlphabetSize = static_cast<int>(sizeof(alphabet) / sizeof(alphabet[0])) - 1;
    std::uint64_t uiState = 12345;
    // A small generator with a fixed start value, so a failing text turns up again in the next
    // run. Unsigned overflow wraps by definition. The shift by 33 drops the low bits, which vary
    // least, and leaves 31, so the result fits an int and lies in 0 to iRange - 1. iRange must not
    // be zero.
    auto next = [&uiState](int iRange) {
        uiState = uiState * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<int>((uiState >> 33) % static_cast<std::uint64_t>(iRange));
    };
    // Raw and unknown types print a message on every call. The capture spans the whole loop and
    // its text is dropped at the end, which keeps thousands of lines out of the test output.
    testing::internal::CaptureStderr();
    for (int iRun = 0; iRun < 400; ++iRun)
    {
        std::wstring text;
        const int iLength = next(48);
        for (int i = 0; i < iLength; ++i)
            text += alphabet[next(iAlphabetSize)];
        // The range includes an unknown type number at either end, -1 and 13. A fresh value is
        // used for each type, so a refused one must still be undefined afterwards.
        for (int iType = -1; iType <= 13; ++iType)
        {
            KRPropertyValue value(1);
            static_cast<void>(value.SetFromString(KRString(text.c_str()), static_cast<KRPropertyType>(iType)));
            value.GetAsString();
            EXPECT_GE(value.GetPropertyType(), KR_PT_UNDEFINED);
            EXPECT_LE(value.GetPropertyType(), KR_PT_PART_ITEM);
        }
    }
    testing::internal::GetCapturedStderr();
}
