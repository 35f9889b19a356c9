/*
 * Checks the string type of the plug-in interface, the host's records that pass through it and the
 * instance that wraps a plug-in's calculator. The records are tested alone first: what they hold
 * when fresh, and whether a second call replaces or adds. A calculator defined here then stands in
 * for a plug-in: it turns what it receives into values the test can read back, which shows that
 * the instance forwards arguments and results unchanged. Its destroy function notes each call, so
 * that the moment and number of destructions can be checked.
 */
#include "kvcalCalculatorInstance.h"
#include "kvcalCalculatorMetaData.h"
#include "kvcalCalculatorParams.h"
#include "kvcalError.h"
#include "kvcalHostMetaData.h"
#include "kvcalInitOptions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace {

// Copies into a std::string so that EXPECT_EQ compares the characters; two const char pointers
// would be compared by address.
std::string Text(const KVCString& s)
{
    return s.utf8();
}

TEST(KvcString, NullTextGivesAnEmptyStringWithAZeroByte)
{
    const KVCString fromNull = KVCString::fromUtf8(nullptr);
    // An ASSERT, because the next line reads through the pointer.
    ASSERT_NE(fromNull.utf8(), nullptr);
    EXPECT_EQ(fromNull.utf8()[0], '\0');
    EXPECT_EQ(fromNull.byteCount(), 0u);
    const KVCString fresh;
    ASSERT_NE(fresh.utf8(), nullptr);
    EXPECT_EQ(fresh.byteCount(), 0u);
}

TEST(KvcString, CopiesOwnTheirBytes)
{
    const KVCString source = KVCString::fromUtf8("abc");
    KVCString copy(source);
    EXPECT_NE(copy.utf8(), source.utf8());
    // The accented letter takes two bytes in UTF-8, so the count below is 3 + 2 = 5: bytes, not
    // characters. Assigning to the copy must leave the source at "abc".
    copy = KVCString::fromUtf8("xyz\xC3\xA9");
    EXPECT_EQ(Text(source), "abc");
    EXPECT_EQ(Text(copy), "xyz\xC3\xA9");
    EXPECT_EQ(copy.byteCount(), 5u);
    KVCString assigned;
    assigned = source;
    EXPECT_EQ(Text(assigned), "abc");
    EXPECT_NE(assigned.utf8(), source.utf8());
}

TEST(KvcString, OrdersByBytes)
{
    // Upper case sorts before lower case (0x42 < 0x61) and a prefix before the longer text. The
    // last pair needs bytes compared as unsigned: 0xC3 follows 'z' (0x7A), but as a signed char it
    // would be negative and come first.
    const struct
    {
        const char* a;
        const char* b;
        bool less;
    } cases[] = {{"B", "a", true}, {"a", "ab", true}, {"ab", "a", false}, {"a", "a", false}, {"", "a", true},
                 {"z", "\xC3\xA9", true}};
    for (const auto& c : cases)
        EXPECT_EQ(KVCString::fromUtf8(c.a) < KVCString::fromUtf8(c.b), c.less) << c.a << " < " << c.b;
}

TEST(KvcalCalculatorParams, ListsPairsInKeyOrderAndMissingKeysReadAsInfinity)
{
    kvcal::CalculatorParams params;
    params.setValue(KVCString::fromUtf8("b"), 2.0);
    params.setValue(KVCString::fromUtf8("a"), 1.0);
    // Replaces the 2.0 set above, so two keys remain and not three.
    params.setValue(KVCString::fromUtf8("b"), 3.0);
    EXPECT_EQ(params.keyCount(), 2u);
    EXPECT_TRUE(params.hasKey(KVCString::fromUtf8("a")));
    EXPECT_FALSE(params.hasKey(KVCString::fromUtf8("c")));
    EXPECT_TRUE(std::isinf(params.value(KVCString::fromUtf8("c"))));
    // isinf accepts either sign; this pins the missing value to plus infinity.
    EXPECT_GT(params.value(KVCString::fromUtf8("c")), 0.0);

    std::vector<std::pair<KVCString, double>> pairs;
    // Filled beforehand to show that allKeyValuePairs appends and keeps what the vector held. The
    // new pairs follow in key order, "a" before "b", although "b" was set first.
    pairs.emplace_back(KVCString::fromUtf8("kept"), 9.0);
    params.allKeyValuePairs(&pairs);
    ASSERT_EQ(pairs.size(), 3u);
    EXPECT_EQ(Text(pairs[0].first), "kept");
    EXPECT_EQ(Text(pairs[1].first), "a");
    EXPECT_EQ(pairs[1].second, 1.0);
    EXPECT_EQ(Text(pairs[2].first), "b");
    EXPECT_EQ(pairs[2].second, 3.0);
}

TEST(KvcalCalculatorMetaData, StartsEmptyAndKeepsDuplicateInputs)
{
    kvcal::CalculatorMetaData meta;
    EXPECT_EQ(meta.outputResultType(), KVC_RESULT_SCALAR);
    EXPECT_EQ(meta.outputResultName().byteCount(), 0u);
    EXPECT_EQ(meta.outputResultIdString().byteCount(), 0u);
    EXPECT_TRUE(meta.inputResultIndices().empty());
    EXPECT_FALSE(meta.calculateValueIsThreadSafe());

    meta.addInputResultIndex(2);
    // An index given twice stays twice, so a calculator can take the same result as two inputs.
    meta.addInputResultIndex(2);
    meta.setOutputResultType(KVC_RESULT_VECTOR);
    meta.setOutputResultName(KVCString::fromUtf8("N"));
    meta.setOutputResultName(KVCString::fromUtf8("Name"));
    EXPECT_EQ(meta.inputResultIndices(), (std::vector<size_t>{2, 2}));
    EXPECT_EQ(meta.outputResultType(), KVC_RESULT_VECTOR);
    EXPECT_EQ(Text(meta.outputResultName()), "Name");
}

TEST(KvcalHostRecords, KeepWhatTheHostSets)
{
    kvcal::HostMetaData host;
    EXPECT_EQ(host.resultCount(), 0u);
    host.addResultInfo(KVC_RESULT_VECTOR, KVCString::fromUtf8("Velocity"));
    host.addResultInfo(KVC_RESULT_SCALAR, KVCString::fromUtf8("Pressure"));
    ASSERT_EQ(host.resultCount(), 2u);
    EXPECT_EQ(host.resultInfo(0).type(), KVC_RESULT_VECTOR);
    EXPECT_EQ(Text(host.resultInfo(1).name()), "Pressure");

    kvcal::InitOptions options;
    EXPECT_EQ(options.initString().byteCount(), 0u);
    options.setOptions(KVCString::fromUtf8("init"), KVCString::fromUtf8("ID"));
    // One call sets both strings, so the empty id here clears the "ID" of the call before.
    options.setOptions(KVCString::fromUtf8("again"), KVCString());
    EXPECT_EQ(Text(options.initString()), "again");
    EXPECT_EQ(options.resultIdString().byteCount(), 0u);

    kvcal::Error error;
    EXPECT_EQ(error.errorString().byteCount(), 0u);
    error.setError(KVCString::fromUtf8("first"));
    error.setError(KVCString::fromUtf8("second"));
    EXPECT_EQ(Text(error.errorString()), "second");
}

// A calculator of the test itself, to see what the instance forwards.
class RecordingCalculator : public KVCResultCalculator
{
public:
    bool initialize(const KVCHostMetaData& host, const KVCInitOptions& options, KVCCalculatorMetaData* meta,
                    KVCError* error) override
    {
        // Not a usable index but a trace of the host record: with the one result the test adds,
        // index 1 must come back.
        meta->addInputResultIndex(host.resultCount());
        // Sends the init string back through the error object, which shows that both arguments
        // arrived, even though the call succeeds.
        error->setError(options.initString());
        return true;
    }
    void getCalculatorParams(KVCCalculatorParams* params) const override
    {
        params->setValue(KVCString::fromUtf8("p"), 4.0);
    }
    bool setCalculatorParams(const KVCCalculatorParams& params) override
    {
        return params.hasKey(KVCString::fromUtf8("ok"));
    }
    void calculateValue(const double* in, size_t inCount, double* out, size_t outCount) const override
    {
        // Folds both counts into the output so that a swap shows: for 0.5 with counts 2 and 1 the
        // result is 0.5 + 2 * 10 + 1 = 21.5, while swapped counts would give 12.5.
        out[0] = in[0] + static_cast<double>(inCount * 10 + outCount);
    }
};

// Global because the destroy function is a plain function pointer and has no other way to reach
// the test. The pointers are dangling once stored here: compare them, never follow them.
std::vector<KVCResultCalculator*> g_destroyed;
void DestroyRecording(KVCResultCalculator* calculator)
{
    g_destroyed.push_back(calculator);
    delete calculator;
}

TEST(KvcalCalculatorInstance, ForwardsToTheCalculatorAndDestroysItThroughThePlugin)
{
    g_destroyed.clear();
    auto* calculator = new RecordingCalculator;
    {
        // The inner block ends the instance's life before the test does, so that its destructor's
        // call can be checked after the brace. The instance takes over the calculator; the test
        // must not delete it.
        kvcal::CalculatorInstance instance("rec", calculator, &DestroyRecording);
        EXPECT_EQ(instance.calculatorId(), "rec");
        kvcal::HostMetaData host;
        host.addResultInfo(KVC_RESULT_SCALAR, KVCString::fromUtf8("S"));
        kvcal::InitOptions options;
        options.setOptions(KVCString::fromUtf8("init"), KVCString());
        kvcal::CalculatorMetaData meta;
        kvcal::Error error;
        EXPECT_TRUE(instance.initialize(host, options, &meta, &error));
        EXPECT_EQ(meta.inputResultIndices(), (std::vector<size_t>{1}));
        EXPECT_EQ(Text(error.errorString()), "init");

        kvcal::CalculatorParams params;
        instance.getCalculatorParams(&params);
        EXPECT_EQ(params.value(KVCString::fromUtf8("p")), 4.0);
        // Only "p" is set so far, so the calculator refuses; adding "ok" turns the forwarded
        // answer to true.
        EXPECT_FALSE(instance.setCalculatorParams(params));
        params.setValue(KVCString::fromUtf8("ok"), 1.0);
        EXPECT_TRUE(instance.setCalculatorParams(params));

        const double in[2] = {0.5, 0.0};
        double out = 0.0;
        instance.calculateValue(in, 2, &out, 1);
        EXPECT_EQ(out, 21.5);
        EXPECT_TRUE(g_destroyed.empty());
    }
    ASSERT_EQ(g_destroyed.size(), 1u);
    EXPECT_EQ(g_destroyed[0], calculator);
}

#ifndef NDEBUG
// Runs only in builds that keep assert, which NDEBUG removes. Each EXPECT_DEATH statement dies in
// a child process, and its error output must contain the member name given, which tells the two
// checks apart.
TEST(KvcalCalculatorInstanceDeathTest, NeedsACalculatorAndADestroyFunction)
{
    EXPECT_DEATH(kvcal::CalculatorInstance("x", nullptr, &DestroyRecording), "m_wrappedCalculator");
    RecordingCalculator calculator;
    EXPECT_DEATH(kvcal::CalculatorInstance("x", &calculator, nullptr), "m_destroyWrappedCalculatorFunc");
}
#endif

} // namespace
