/*
 * Checks how a vector result stores one vector per node or element and keeps a record of the
 * shortest and longest defined length, with the index of each. The tests change a result by
 * writing, resizing, replacing, copying or blending, then read the record and the vectors back.
 * Later tests build the same data by two routes, usually one plain and one fast or deferred, and
 * demand exact equality. In the deferred route the result holds single-precision floats until a
 * read needs the wide vectors, so the helpers compare counts and records before they touch the
 * vectors.
 */
#include "DataModel/KRODataVectorResult.h"

#include "DataModel/KRODataFEMElements.h"
#include "DataModel/KRODataFEMGeometry.h"
#include "DataModel/KRODataFEMPart.h"
#include "Foundation/KROVectorArray.h"
#include "zvlRef.h"

#include "../Foundation/EngineTestSupport.h"
#include "../Foundation/ExpectAssert.h"
#include "ResultTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

using krtest::ExpectAssert;
using krtest::ExpectEmpty;
using krtest::ExpectRecord;
using VectorRef = zvl::ref<KRDataPartVectorResult>;

// Marks a vector that has no value. The tests compare it as a whole vector, and the length records
// must leave it out.
const KRVector kUndefinedVector = KR_UNDEFINED_VECTOR;

// Builds a result by sizing it first and writing afterwards, because SetVector asserts on an index
// past the end instead of growing the array. An empty list ends in SetNumVectors(0), which leaves
// no array at all rather than an empty one.
VectorRef MakeVectors(KRFEMResultMappingType mapping, const std::vector<KRVector>& vectors)
{
    VectorRef result(new KRDataPartVectorResult);
    result->SetResultMapping(mapping);
    result->SetNumVectors(static_cast<int>(vectors.size()));
    for (size_t i = 0; i < vectors.size(); ++i)
        result->SetVector(static_cast<int>(i), vectors[i]);
    return result;
}

// Copies the vectors out so that two arrays can be compared by value. A null array and an empty
// one both give an empty list, so tests that care about the difference check the pointer
// separately.
std::vector<KRVector> Items(const KRVectorArray* paVectors)
{
    std::vector<KRVector> vectors;
    for (int i = 0; paVectors && i < paVectors->GetNumItems(); ++i)
        vectors.push_back(paVectors->Get(i));
    return vectors;
}

TEST(KRDataPartVectorResult, NewResultIsEmptyAndNodeMapped)
{
    VectorRef result(new KRDataPartVectorResult);
    EXPECT_EQ(result->GetResultMapping(), KRFEM_RESMAPPING_NODES);
    // A new result already owns an empty array. That differs from the state after SetNumVectors(0)
    // or SetVectors(nullptr), where GetVectors returns null although the count is 0 as well.
    ASSERT_NE(result->GetVectors(), nullptr);
    EXPECT_EQ(result->GetNumVectors(), 0);
    EXPECT_EQ(result->GetNodeAverageVectors(), nullptr);
    ExpectEmpty(result->GetVectorMinMax());
    ExpectEmpty(result->GetNodeAverageMinMax());
}

TEST(KRDataPartVectorResult, MinMaxHoldsLengthsOfDefinedVectors)
{
    VectorRef result = MakeVectors(KRFEM_RESMAPPING_NODES, {{3, 4, 0}, kUndefinedVector, {0, 0, 1}, {1, 0, 0}, {0, -5, 0}});
    // The numbers are the shortest length, its index, the longest length and its index. The
    // lengths are 5, none, 1, 1 and 5, so both extremes occur twice and the lower index has to
    // win: 2 for the shortest, 0 for the longest.
    ExpectRecord(result->GetVectorMinMax(), 1, 2, 5, 0);
    result->RecomputeMinMax();   // the same from a full scan
    ExpectRecord(result->GetVectorMinMax(), 1, 2, 5, 0);
    // The lengths become 2, none, 1, 1 and 5. The old record named index 0 as the longest, so the
    // new value alone cannot tell that index 4 now holds the 5.
    result->SetVector(0, KRVector(0, 0, 2));   // the longest shrinks: rescan
    ExpectRecord(result->GetVectorMinMax(), 1, 2, 5, 4);
    result->SetVector(2, kUndefinedVector);   // the shortest becomes undefined: rescan
    ExpectRecord(result->GetVectorMinMax(), 1, 3, 5, 4);
    ExpectEmpty(MakeVectors(KRFEM_RESMAPPING_NODES, {kUndefinedVector})->GetVectorMinMax());
}

TEST(KRDataPartVectorResult, VectorCountAndMissingArray)
{
    VectorRef result = MakeVectors(KRFEM_RESMAPPING_NODES, {{1, 0, 0}, {2, 0, 0}});
    // Growing keeps the existing vectors and fills the new place with the undefined vector, so the
    // record still reads 1 at index 0 and 2 at index 1.
    EXPECT_TRUE(result->SetNumVectors(3));
    EXPECT_EQ(Items(result->GetVectors()), (std::vector<KRVector>{{1, 0, 0}, {2, 0, 0}, kUndefinedVector}));
    ExpectRecord(result->GetVectorMinMax(), 1, 0, 2, 1);
    EXPECT_TRUE(result->SetNumVectors(0));
    EXPECT_EQ(result->GetVectors(), nullptr);
    EXPECT_EQ(result->GetNumVectors(), 0);
    // Without an array a read gives the undefined vector instead of asserting, whatever the index.
    // Once an array exists, an index past its end asserts, as the last two checks show.
    EXPECT_EQ(result->GetVector(0), kUndefinedVector);
    result->SetVector(0, KRVector(1, 1, 1));   // no array: nothing happens
    EXPECT_EQ(result->GetVectors(), nullptr);
    ExpectAssert([&] { result->SetNumVectors(-1); }, "iNumVectors >= 0");

    // Asking for a vector after the array was dropped creates a new array, again filled with the
    // undefined vector.
    EXPECT_TRUE(result->SetNumVectors(1));
    EXPECT_EQ(result->GetVector(0), kUndefinedVector);
    ExpectAssert([&] { result->SetVector(1, KRVector(1, 1, 1)); }, "iIndex < m_paData->GetNumItems()");
    ExpectAssert([&] { result->GetVector(1); }, "iIndex >= 0 && iIndex < paVectors->GetNumItems()");
}

TEST(KRDataPartVectorResult, SetAndCopyVectors)
{
    VectorRef result(new KRDataPartVectorResult);
    KRVectorArray* paVectors = new KRVectorArray;
    paVectors->AddGrow(KRVector(0, 2, 0));
    // The result keeps the very pointer it is given, so the array must come from the heap and the
    // caller must not delete it. CopyVectors, used below with an array on the stack, takes the
    // contents instead.
    result->SetVectors(paVectors);
    EXPECT_EQ(result->GetVectors(), paVectors);
    ExpectRecord(result->GetVectorMinMax(), 2, 0, 2, 0);
    result->SetVectors(nullptr);
    EXPECT_EQ(result->GetVectors(), nullptr);
    ExpectEmpty(result->GetVectorMinMax());
    KRVectorArray aVectors;
    aVectors.AddGrow(KRVector(0, 0, 3));
    result->CopyVectors(aVectors);
    EXPECT_EQ(Items(result->GetVectors()), (std::vector<KRVector>{{0, 0, 3}}));
    EXPECT_EQ(result->GetVectors(KRFEM_RESMAPPING_NODES), result->GetVectors());
    // The overload with a mapping answers only for data the result has. These vectors belong to
    // nodes, so asking for element vectors gives null.
    EXPECT_EQ(result->GetVectors(KRFEM_RESMAPPING_ELEMENT), nullptr);
}

TEST(KRDataPartVectorResult, CopyResultDataGrowsTheTarget)
{
    VectorRef source = MakeVectors(KRFEM_RESMAPPING_NODES, {{1, 0, 0}, {2, 0, 0}, {3, 0, 0}});
    VectorRef target(new KRDataPartVectorResult);
    target->SetNumVectors(0);
    // The arguments are the source, the first source index, the first target index and the count.
    // Source items 1 and 2 land at target items 2 and 3, so a target without an array has to grow
    // to four items.
    target->CopyResultData(source.p(), 1, 2, 2);
    ASSERT_EQ(target->GetNumVectors(), 4);
    EXPECT_EQ(target->GetVector(2), KRVector(2, 0, 0));
    EXPECT_EQ(target->GetVector(3), KRVector(3, 0, 0));
    EXPECT_EQ(target->GetVectorMinMax().max, 3);
    ExpectAssert([&] { target->CopyResultData(nullptr, 0, 0, 1); }, "paSource");
}

TEST(KRDataPartVectorResult, FloatUndefinedComponentsMakeTheVectorUndefined)
{
    const double fFloatMax = static_cast<double>(FLT_MAX);
    // FLT_MAX in one component marks the whole vector as undefined. If it stayed an ordinary
    // number, index 1 would hold the longest length; after the conversion the record has to be 1
    // at index 0 and 2 at index 2.
    VectorRef result = MakeVectors(KRFEM_RESMAPPING_NODES, {{1, 0, 0}, {0, fFloatMax, 0}, {2, 0, 0}});
    result->ConvertUndefinedFloatToUndefinedRealIfNeeded();
    EXPECT_EQ(Items(result->GetVectors()), (std::vector<KRVector>{{1, 0, 0}, kUndefinedVector, {2, 0, 0}}));
    ExpectRecord(result->GetVectorMinMax(), 1, 0, 2, 2);
}

// Single-precision vectors taken in one pass give what their widened copy,
// measured and then converted, gives: the same vectors and the same length
// record, index by index, for markers on any component, lengths at both
// ends, sets with nothing defined and no vectors at all.
TEST(KRDataPartVectorResult, FloatVectorsTakenInOnePassMatchCopyAndConversion)
{
    const float fMax = FLT_MAX;
    const float fInf = HUGE_VALF;
    // The large values separate single from double arithmetic: 3e38 fits in a float, but its
    // square, about 9e76, fits only in a double. The last case repeats both extremes, so the first
    // index of each has to be reported.
    const std::vector<std::vector<KRVectorFloat>> cases = {
            {},
            {{3, 4, 0}},
            {{1, 0, 0}, {0, fMax, 0}, {2, 0, 0}},
            {{fMax, 0, 0}, {0, 0, fMax}, {0, -3, 0}, {0, 0.5f, 0}, {0, 0, 0.5f}, {7, 0, 0}},
            {{fMax, fMax, fMax}, {0, fInf, 0}},
            {{-fMax, 0, 0}, {1e19f, 1e19f, 0}, {0, 3e38f, 0}, {0, 2.9e38f, 0}},
            {{0, 0, 0}, {1, 1, 1}, {0, 0, 0}, {1, 1, 1}},
    };
    for (size_t c = 0; c < cases.size(); ++c)
    {
        const std::vector<KRVectorFloat>& floats = cases[c];
        const int n = static_cast<int>(floats.size());
        auto* paWide = new KRVectorArray;
        // With no floats the array stays allocated but empty, matching what SetFloatVectors is
        // expected to leave for a count of 0.
        if (n > 0)
        {
            paWide->Alloc(n, -1, true);
            for (int i = 0; i < n; ++i)
                paWide->Set(static_cast<size_t>(i), floats[static_cast<size_t>(i)]);
        }
        VectorRef expected(new KRDataPartVectorResult);
        expected->SetVectors(paWide);
        expected->ConvertUndefinedFloatToUndefinedRealIfNeeded();

        VectorRef taken(new KRDataPartVectorResult);
        taken->SetFloatVectors(n > 0 ? floats.data() : nullptr, n);
        // Items cannot tell a null array from an empty one, so the array itself is checked first.
        // The streamed number names the failing case.
        ASSERT_NE(taken->GetVectors(), nullptr) << c;
        EXPECT_EQ(Items(expected->GetVectors()), Items(taken->GetVectors())) << c;
        // The extremes are compared with exact equality, not with a tolerance: both routes must do
        // the same arithmetic in double precision.
        const KRRealMinMax& want = expected->GetVectorMinMax();
        const KRRealMinMax& got = taken->GetVectorMinMax();
        EXPECT_EQ(want.min, got.min) << c;
        EXPECT_EQ(want.max, got.max) << c;
        EXPECT_EQ(want.iMinIdx, got.iMinIdx) << c;
        EXPECT_EQ(want.iMaxIdx, got.iMaxIdx) << c;
    }
}

// The lengths record of vectors, one after another as the result kept it
// before it measured runs: squared lengths of the defined vectors, the first
// of each extreme, roots at the end.
KRRealMinMax LengthsOneByOne(const std::vector<KRVector>& vectors)
{
    KRRealMinMax record;
    for (size_t i = 0; i < vectors.size(); ++i)
        if (!vectors[i].IsUndefined())
            record.Update(vectors[i].L2Norm(), static_cast<int>(i), false);
    // L2Norm gives the squared length here, so the roots are taken once, after the scan. Only an
    // ordered, non-negative pair is converted; any other record is returned unchanged.
    if (record.min <= record.max && record.min >= 0.0)
    {
        record.min = std::sqrt(record.min);
        record.max = std::sqrt(record.max);
    }
    return record;
}

// A rescan and a reader's measuring in parts (TrackSquaredLengths, then
// TakeMeasuredVectors) give the one-by-one record: undefined vectors and NaN
// components left out, equal lengths, extremes beside a run boundary, parts
// that split the runs.
TEST(KRDataPartVectorResult, VectorsMeasuredInPartsGiveTheRecordOfARescan)
{
    const double dNaN = std::nan("");
    // 3000 vectors cover two full runs of 1,024 and part of a third. No length in the wave exceeds
    // 1.5, since the components stay within 1, 1 and 0.5, so the planted vectors of length 7 and 9
    // are sure to be the longest.
    std::vector<KRVector> wave(3000);
    for (size_t i = 0; i < wave.size(); ++i)
    {
        const double t = 0.21 * static_cast<double>(i);
        wave[i] = KRVector(std::sin(t), std::cos(1.3 * t), 0.5 * std::sin(0.7 * t));
    }
    // Works on a copy of the wave, so the changes of one case do not leak into the next.
    const auto with = [&](std::vector<std::pair<size_t, KRVector>> changes) {
        std::vector<KRVector> vectors = wave;
        for (const auto& c : changes)
            vectors[c.first] = c.second;
        return vectors;
    };
    // The planted cases put the shortest at 1023, the last place of the first run, and the longest
    // at 1024, the first of the second. The last case repeats the extremes in different runs: 7 at
    // 10 and 2000, 0 at 11 and 2001. Indexes 10 and 11 must win when the runs are merged. Squaring
    // 1e200 overflows a double to infinity.
    const std::vector<std::vector<KRVector>> cases = {
            {},
            {kUndefinedVector},
            {{0, 0, 0}, {0, 0, -0.0}},
            {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
            {{dNaN, 0, 0}, {2, 0, 0}, {1e200, 0, 0}, {0, 3, 0}},
            wave,
            with({{1023, KRVector(0, 0, 0)}, {1024, KRVector(9, 0, 0)}}),
            with({{1025, KRVector(0, 9, 0)}, {2999, KRVector(0, 0, 0)}, {5, kUndefinedVector}}),
            with({{10, KRVector(7, 0, 0)}, {2000, KRVector(0, 7, 0)}, {11, KRVector(0, 0, 0)}, {2001, KRVector(0, 0, 0)}}),
    };
    for (size_t c = 0; c < cases.size(); ++c)
    {
        const std::vector<KRVector>& vectors = cases[c];
        const int n = static_cast<int>(vectors.size());
        const KRRealMinMax want = LengthsOneByOne(vectors);
        const auto expectRecord = [&](const KRRealMinMax& got, const char* pszHow) {
            EXPECT_EQ(want.min, got.min) << c << " " << pszHow;
            EXPECT_EQ(want.max, got.max) << c << " " << pszHow;
            EXPECT_EQ(want.iMinIdx, got.iMinIdx) << c << " " << pszHow;
            EXPECT_EQ(want.iMaxIdx, got.iMaxIdx) << c << " " << pszHow;
        };
        // Makes a new heap array on each call, because a result keeps the array handed to it and
        // two results must not share one.
        const auto copy = [&] {
            auto* pa = new KRVectorArray;
            for (const KRVector& v : vectors)
                pa->AddGrow(v);
            return pa;
        };
        VectorRef rescanned(new KRDataPartVectorResult);
        rescanned->SetVectors(copy());
        expectRecord(rescanned->GetVectorMinMax(), "rescan");

        // One record is carried through the parts, and iFirst turns positions within a part into
        // indexes of the whole. For 3000 vectors the parts start at 0, 700, 1400, 2100 and 2800,
        // the last with 200 vectors, so their borders fall inside the runs. With no vectors the
        // loop does not run and the untouched record is passed on.
        KRRealMinMax squared;
        for (int iFirst = 0; iFirst < n; iFirst += 700)
            KRDataPartVectorResult::TrackSquaredLengths(vectors.data() + iFirst, std::min(700, n - iFirst), iFirst,
                                                        &squared);
        VectorRef measured(new KRDataPartVectorResult);
        // The record goes in with squared lengths and is read back with plain ones, so the roots
        // must be taken once, on the way in or out. Passing lengths that already have their roots
        // would give wrong extremes.
        measured->TakeMeasuredVectors(copy(), squared);
        expectRecord(measured->GetVectorMinMax(), "measured in parts");
        EXPECT_EQ(measured->GetNumVectors(), n) << c;
    }
}

TEST(KRDataPartVectorResult, NodeAveragesOfElementVectors)
{
    krtest::TwoHexes hexes;
    // The first element carries (2, 0, 0) and the second (0, 4, 0). Node 1 belongs to both and
    // gets the mean (1, 2, 0), nodes 0 and 2 get the value of a single element, and node 12 gets
    // none and stays undefined.
    VectorRef result = MakeVectors(KRFEM_RESMAPPING_ELEMENT, {{2, 0, 0}, {0, 4, 0}});
    EXPECT_TRUE(result->ComputeNodeAverage(hexes.part.p()));
    ASSERT_EQ(result->GetNumNodeAverageResults(), 13);
    const std::vector<KRVector> averages = Items(result->GetNodeAverageVectors());
    EXPECT_EQ(averages[0], KRVector(2, 0, 0));
    EXPECT_EQ(averages[1], KRVector(1, 2, 0));
    EXPECT_EQ(averages[2], KRVector(0, 4, 0));
    EXPECT_EQ(averages[12], kUndefinedVector);
    // The record is measured on the averaged vectors, not on the element vectors. Node 1 has
    // length sqrt(5), about 2.24, which lies between the 2 at node 0 and the 4 at node 2.
    ExpectRecord(result->GetNodeAverageMinMax(), 2, 0, 4, 2);
    EXPECT_DOUBLE_EQ(averages[1].Length(), std::sqrt(5.0));
    // For an element result, a request for node vectors is answered with the averages, by the same
    // pointer and without a copy.
    EXPECT_EQ(result->GetVectors(KRFEM_RESMAPPING_NODES), result->GetNodeAverageVectors());

    // Without vectors the earlier averages stay; an empty array gives
    // undefined nodes.
    result->SetVectors(nullptr);
    EXPECT_TRUE(result->ComputeNodeAverage(hexes.part.p()));
    EXPECT_EQ(result->GetNumNodeAverageResults(), 13);
    result->SetVectors(new KRVectorArray);
    EXPECT_TRUE(result->ComputeNodeAverage(hexes.part.p()));
    EXPECT_EQ(Items(result->GetNodeAverageVectors()), std::vector<KRVector>(13, kUndefinedVector));
    result->DeleteNodeAverageResults();
    EXPECT_EQ(result->GetNodeAverageVectors(), nullptr);
    ExpectEmpty(result->GetNodeAverageMinMax());
}

TEST(KRDataPartVectorResult, ElementValuePicksShortestOrLongestVector)
{
    krtest::TwoHexes hexes;
    // Element 0 has nodes 0, 1, 4, 3, 6, 7, 10, 9.
    std::vector<KRVector> vectors(12, KRVector(0, 1, 0));
    // Among the element's nodes the lengths are 3 at node 4, 0.5 at node 9, none at node 10 and 1
    // elsewhere. Maximum and minimum choose by length but return the vector itself, sign included.
    vectors[4] = KRVector(0, 0, -3);
    vectors[9] = KRVector(0.5, 0, 0);
    vectors[10] = kUndefinedVector;
    VectorRef result = MakeVectors(KRFEM_RESMAPPING_NODES, vectors);
    bool bDerived = false;
    // Starts at a value that is no node index, so a call that failed to write the node would show.
    int iNode = -2;
    EXPECT_EQ(result->GetElementValue(0, hexes.block.p(), &bDerived, KR_INTERPOLATION_MAXIMUM, &iNode),
              KRVector(0, 0, -3));
    EXPECT_EQ(iNode, 4);
    EXPECT_TRUE(bDerived);
    EXPECT_EQ(result->GetElementValue(0, hexes.block.p(), nullptr, KR_INTERPOLATION_MINIMUM, &iNode),
              KRVector(0.5, 0, 0));
    EXPECT_EQ(iNode, 9);
    // The average is taken per component over the seven defined nodes, not over eight. Five nodes
    // have y = 1, which gives 5/7, while nodes 9 and 4 alone supply 0.5/7 in x and -3/7 in z.
    const KRVector average = result->GetElementValue(0, hexes.block.p(), nullptr, KR_INTERPOLATION_AVERAGE, nullptr);
    EXPECT_DOUBLE_EQ(average.x, 0.5 / 7);
    EXPECT_DOUBLE_EQ(average.y, 5.0 / 7);
    EXPECT_DOUBLE_EQ(average.z, -3.0 / 7);

    VectorRef perElement = MakeVectors(KRFEM_RESMAPPING_ELEMENT, {{1, 2, 3}});
    EXPECT_EQ(perElement->GetElementValue(0, hexes.block.p(), &bDerived, KR_INTERPOLATION_MINIMUM, nullptr),
              KRVector(1, 2, 3));
    // An element result returns its stored vector, so the flag has to be reset to false; it was
    // still true from the node result above.
    EXPECT_FALSE(bDerived);
    perElement->SetNumVectors(0);
    ExpectAssert([&] { perElement->GetElementValue(0, hexes.block.p(), nullptr, KR_INTERPOLATION_AVERAGE, nullptr); },
                 "paVectors");
}

TEST(KRDataPartVectorResult, BlendReplacesTheVectorsAndKeepsTheRest)
{
    krtest::TwoHexes hexes;
    VectorRef res0 = MakeVectors(KRFEM_RESMAPPING_ELEMENT, {{0, 0, 0}, kUndefinedVector});
    VectorRef res1 = MakeVectors(KRFEM_RESMAPPING_ELEMENT, {{4, 0, 0}, {1, 1, 1}});
    VectorRef blend = MakeVectors(KRFEM_RESMAPPING_NODES, {{9, 9, 9}});
    // Halfway between (0, 0, 0) and (4, 0, 0) lies (2, 0, 0). An undefined vector in one input
    // makes the blended one undefined, even though the other input has (1, 1, 1) there. The target
    // keeps its own mapping although both inputs are element results.
    blend->CreateInterpolatedResult(*res0, *res1, 0.5);
    EXPECT_EQ(Items(blend->GetVectors()), (std::vector<KRVector>{{2, 0, 0}, kUndefinedVector}));
    EXPECT_EQ(blend->GetResultMapping(), KRFEM_RESMAPPING_NODES);
    ExpectRecord(blend->GetVectorMinMax(), 2, 0, 2, 0);
    // The target now holds (2, 0, 0) and is also the first input, so its old vectors must stay
    // readable until the blend is computed: (2 + 4) / 2 = 3.
    blend->CreateInterpolatedResult(*blend, *res1, 0.5);   // an input may be the target
    EXPECT_EQ(blend->GetVector(0), KRVector(3, 0, 0));

    res0->SetVectors(nullptr);
    // The inputs must either both have an array or both have none. One missing array asserts; two
    // missing ones remove the target's vectors and empty its record.
    ExpectAssert([&] { blend->CreateInterpolatedResult(*res0, *res1, 0.5); },
                 "(paVectors0 && paVectors1) || (!paVectors0 && !paVectors1)");
    res1->SetVectors(nullptr);
    blend->CreateInterpolatedResult(*res0, *res1, 0.5);
    EXPECT_EQ(blend->GetVectors(), nullptr);
    ExpectEmpty(blend->GetVectorMinMax());
}

TEST(KRDataPartVectorResult, CopyReplacesOnlyWhatTheOtherHas)
{
    krtest::TwoHexes hexes;
    VectorRef source = MakeVectors(KRFEM_RESMAPPING_ELEMENT, {{1, 0, 0}, {0, 3, 0}});
    source->ComputeNodeAverage(hexes.part.p());
    VectorRef copy(new KRDataPartVectorResult);
    copy->Copy(*source);
    EXPECT_EQ(copy->GetResultMapping(), KRFEM_RESMAPPING_ELEMENT);
    EXPECT_EQ(Items(copy->GetVectors()), Items(source->GetVectors()));
    EXPECT_EQ(Items(copy->GetNodeAverageVectors()), Items(source->GetNodeAverageVectors()));
    ExpectRecord(copy->GetVectorMinMax(), 1, 0, 3, 1);

    VectorRef bare(new KRDataPartVectorResult);
    bare->SetVectors(nullptr);
    copy->Copy(*bare);   // no vectors and no averages in the other: the own ones stay
    EXPECT_EQ(copy->GetNumVectors(), 2);
    EXPECT_EQ(copy->GetNumNodeAverageResults(), 13);
    // The mapping is taken over even when the other result has no vectors, so the vectors that
    // stay are now read as node vectors.
    EXPECT_EQ(copy->GetResultMapping(), KRFEM_RESMAPPING_NODES);
}

TEST(KRDataVectorResult, ModelLengthsAndNodeAverages)
{
    krtest::TwoHexes hexes;
    zvl::ref<KRDataFEMGeometry> geometry(new KRDataFEMGeometry);
    geometry->AddPart(hexes.part.p());
    zvl::ref<KRDataVectorResult> result(new KRDataVectorResult);
    result->SetID(KRResultID(3, 0));
    EXPECT_EQ(result->GetID(), KRResultID(3, 0));
    VectorRef part = MakeVectors(KRFEM_RESMAPPING_ELEMENT, {{1, 0, 0}, {0, 0, 7}});
    result->AddPart(part.p());
    EXPECT_EQ(result->GetResultMapping(), KRFEM_RESMAPPING_ELEMENT);
    // The model has one part, so its record equals that of the part: length 1 at index 0 and 7 at
    // index 1.
    ExpectRecord(result->GetVectorMinMax(), 1, 0, 7, 1);
    // The averages are computed through the model but stored in the part, using the geometry part
    // that belongs to it.
    EXPECT_TRUE(result->ComputeNodeAverage(geometry.p()));
    EXPECT_EQ(part->GetNumNodeAverageResults(), 13);
}

// ---------------------------------------------------------------------------
// Vectors kept as the file's floats

std::shared_ptr<const KRVectorFloatArray> FileVectors(const std::vector<KRVectorFloat>& floats)
{
    // The floats are handed on as shared and constant, so several results can hold the same array
    // and none can change it for the others.
    auto pav = std::make_shared<KRVectorFloatArray>();
    for (const KRVectorFloat& v : floats)
        pav->AddGrow(v);
    return pav;
}

// What a reader that converts at once stores: the widened floats, the
// single-precision markers made undefined, then as many items as asked.
VectorRef ConvertedAtOnce(const std::vector<KRVectorFloat>& floats, int iNumItems)
{
    VectorRef result(new KRDataPartVectorResult);
    const int n = static_cast<int>(floats.size());
    result->SetFloatVectors(n > 0 ? floats.data() : nullptr, n);
    // The count is adjusted only after the conversion, so extra items are added as undefined
    // vectors and surplus ones are cut off the end.
    if (iNumItems != n)
        result->SetNumVectors(iNumItems);
    return result;
}

// Builds the deferred counterpart of ConvertedAtOnce from the same floats and item count. The
// check is non-fatal because a fatal one needs a function that returns void.
VectorRef KeptAsFloats(const std::vector<KRVectorFloat>& floats, int iNumItems)
{
    VectorRef result(new KRDataPartVectorResult);
    EXPECT_TRUE(result->SetPendingVectors(FileVectors(floats), iNumItems));
    return result;
}

void ExpectSameVectorRecord(const KRRealMinMax& want, const KRRealMinMax& got, const std::string& context)
{
    EXPECT_EQ(want.min, got.min) << context;
    EXPECT_EQ(want.max, got.max) << context;
    EXPECT_EQ(want.iMinIdx, got.iMinIdx) << context;
    EXPECT_EQ(want.iMaxIdx, got.iMaxIdx) << context;
}

// Counts and records first (they must not need the vectors), then the
// vectors themselves and the node averages.
void ExpectSameVectors(const KRDataPartVectorResult& expected, const KRDataPartVectorResult& actual,
                       const std::string& context)
{
    // The order of the checks matters: reading the vectors of a pending result widens them, after
    // which the count and record would no longer come from the floats.
    EXPECT_EQ(expected.GetNumVectors(), actual.GetNumVectors()) << context;
    ExpectSameVectorRecord(expected.GetVectorMinMax(), actual.GetVectorMinMax(), context);
    EXPECT_EQ(expected.GetResultMapping(), actual.GetResultMapping()) << context;
    EXPECT_EQ(Items(expected.GetVectors()), Items(actual.GetVectors())) << context;
    EXPECT_EQ(Items(expected.GetNodeAverageVectors()), Items(actual.GetNodeAverageVectors())) << context;
    ExpectSameVectorRecord(expected.GetNodeAverageMinMax(), actual.GetNodeAverageMinMax(), context + " node averages");
}

std::vector<std::vector<KRVectorFloat>> FileVectorCases()
{
    const float fMax = FLT_MAX;
    const float fInf = HUGE_VALF;
    // The constant 0.25 keeps each wave length above zero, and no length exceeds 1.5, so the zeros
    // and the vectors of length 3 set below are the extremes.
    std::vector<KRVectorFloat> wave(2500);
    for (size_t i = 0; i < wave.size(); ++i)
    {
        const double t = 0.17 * static_cast<double>(i);
        wave[i] = KRVectorFloat(static_cast<float>(std::sin(t)), static_cast<float>(std::cos(1.3 * t)), 0.25f);
    }
    // Equal extremes on both sides of a run of the measuring (1,024), and
    // markers among them.
    wave[1023] = KRVectorFloat(0, 0, 0);
    // Index 1023 ends the first run and 1024 starts the second. Both have length zero, so the
    // record must keep 1023, the earlier one.
    wave[1024] = KRVectorFloat(0, 0, 0);
    // The longest appears at 1500 and again at 2400, in the next run, and the first must win. The
    // marker at index 7 would exceed both if it were measured as a number.
    wave[1500] = KRVectorFloat(0, 3, 0);
    wave[2400] = KRVectorFloat(3, 0, 0);
    wave[7] = KRVectorFloat(0, fMax, 0);
    return {
            {},
            {{3, 4, 0}},
            {{1, 0, 0}, {0, fMax, 0}, {2, 0, 0}},
            {{fMax, fMax, fMax}, {0, fInf, 0}},
            {{-fMax, 0, 0}, {1e19f, 1e19f, 0}, {0, 3e38f, 0}, {0, 2.9e38f, 0}},
            wave,
    };
}

// Pending vectors give what a reader converting at once stores, for any
// item count against the floats (fewer, as many, more): the same count and
// length record before anything is widened, then the same vectors; and
// records measured in pieces, as a reader measures what it reads, are the
// record of the whole.
TEST(KRDataPartVectorResult, PendingVectorsEqualThoseConvertedAtOnce)
{
    const std::vector<std::vector<KRVectorFloat>> cases = FileVectorCases();
    for (size_t c = 0; c < cases.size(); ++c)
    {
        const std::vector<KRVectorFloat>& floats = cases[c];
        const int n = static_cast<int>(floats.size());
        // For the 2500 floats of the wave the counts are 0, 1250, 2500 and 2503. With 1250 items
        // the vectors of length 3 at 1500 and 2400 are cut off, so the record must cover only the
        // items kept. More items than floats add undefined vectors at the end.
        for (const int iNumItems : {0, n / 2, n, n + 3})
        {
            const std::string context = "case " + std::to_string(c) + ", items " + std::to_string(iNumItems);
            VectorRef pending = KeptAsFloats(floats, iNumItems);
            // A count of 0 leaves nothing to widen, so such a result is not pending even if floats
            // were passed. A positive count is pending even without floats, and its items are then
            // undefined.
            EXPECT_EQ(iNumItems > 0, pending->HasPendingVectors()) << context;
            EXPECT_EQ(iNumItems, pending->GetNumVectors()) << context;
            VectorRef atOnce = ConvertedAtOnce(floats, iNumItems);
            ExpectSameVectorRecord(atOnce->GetVectorMinMax(), pending->GetVectorMinMax(), context + " before widening");
            // Reading the count and the record must not have widened anything, so the state is
            // checked again before the vectors are read.
            EXPECT_EQ(iNumItems > 0, pending->HasPendingVectors()) << context;
            ExpectSameVectors(*atOnce, *pending, context);
            EXPECT_FALSE(pending->HasPendingVectors()) << context;
            // The records below are measured over the whole float array, so they describe the
            // result only when the item count equals the number of floats.
            if (iNumItems != n)
                continue;
            // Pieces of 1 and 3 are too short for a four-wide step, 700 splits the runs of 1,024,
            // and 1024 matches them. The record must not depend on the way the floats were
            // divided.
            for (const int iPiece : {1, 3, 700, 1024})
            {
                KRRealMinMax squared;
                for (int iFirst = 0; iFirst < n; iFirst += iPiece)
                    KRDataPartVectorResult::TrackFileSquaredLengths(floats.data() + iFirst, std::min(iPiece, n - iFirst),
                                                                    iFirst, &squared);
                VectorRef measured(new KRDataPartVectorResult);
                ASSERT_TRUE(measured->SetPendingVectors(FileVectors(floats), iNumItems, &squared));
                ExpectSameVectors(*atOnce, *measured, context + ", measured in pieces of " + std::to_string(iPiece));
            }
        }
    }
    VectorRef result(new KRDataPartVectorResult);
    // Missing floats and a negative count are refused with false, and the result stays as it was:
    // not pending, with no vectors.
    EXPECT_FALSE(result->SetPendingVectors(nullptr, 3));
    EXPECT_FALSE(result->SetPendingVectors(FileVectors({{1, 0, 0}}), -1));
    EXPECT_FALSE(result->HasPendingVectors());
    EXPECT_EQ(result->GetNumVectors(), 0);
}

// Each squared length of stored floats is that of the widened vector,
// x·x + y·y + z·z summed in that order, bit for bit: runs of 4 to 11
// vectors of components of every magnitude take the four-wide steps and the
// tail, and each run's record, measured alone, names the run's smallest and
// largest length as a walk over the widened vectors finds them (a lane
// taken from the wrong vector or component, or summed in another order,
// shows in some of them).
TEST(KRDataPartVectorResult, FileSquaredLengthsAreThoseOfTheWidenedVectorsBitForBit)
{
    // A fixed nonzero seed gives the same numbers on each execution, so a failing run can be
    // repeated. The shifts and exclusive ors below never turn a nonzero state into zero.
    uint32_t uiSeed = 2463534242u;
    const auto next = [&uiSeed] {
        uiSeed ^= uiSeed << 13;
        uiSeed ^= uiSeed >> 17;
        uiSeed ^= uiSeed << 5;
        return uiSeed;
    };
    const auto component = [&next] {
        // The remainder is below 2^24, so it converts to float exactly, and the result lies
        // between 0.5 and 1.5. A random sign and a power of two from -30 to 29 then spread the
        // components over many magnitudes.
        const float fMantissa = static_cast<float>(next() % 16777216u) / 16777216.0f + 0.5f;
        const float fSigned = (next() & 1u) ? -fMantissa : fMantissa;
        return std::ldexp(fSigned, static_cast<int>(next() % 60u) - 30);
    };
    for (int iRun = 0; iRun < 3000; ++iRun)
    {
        // The lengths cycle from 4 to 11. A run of 4 is one four-wide step without a tail, and 11
        // is two steps with a tail of 3, so each possible tail length occurs.
        const int n = 4 + iRun % 8;
        std::vector<KRVectorFloat> floats(static_cast<size_t>(n));
        // The language leaves open which of the three arguments is evaluated first, so components
        // may be dealt differently by different compilers. The comparison does not depend on it,
        // since both sides read the same stored floats.
        for (KRVectorFloat& v : floats) v = KRVectorFloat(component(), component(), component());
        // Both records stay squared, so no root can hide a difference in the last bit. The square
        // of a float is exact in a double, 48 bits at most out of 53, so only the additions round,
        // and a different order of summing can show. Indexes start at 100 to check that the offset
        // is added.
        KRRealMinMax expected;
        for (int i = 0; i < n; ++i)
            expected.Update(KRVector(floats[i].x, floats[i].y, floats[i].z).L2Norm(), 100 + i, false);
        KRRealMinMax measured;
        KRDataPartVectorResult::TrackFileSquaredLengths(floats.data(), n, 100, &measured);
        ExpectSameVectorRecord(expected, measured, "run " + std::to_string(iRun));
    }
}

// Every change made to a pending part and to one that converted at once
// leaves the two alike.
TEST(KRDataPartVectorResult, PendingPartsBehaveAsPartsWithStoredVectors)
{
    // With five items the lengths are 4, none, 1, 2 and none: index 1 is undefined through its
    // marker and index 4 because no float exists for it.
    const std::vector<KRVectorFloat> floats = {{4, 0, 0}, {0, FLT_MAX, 0}, {0, 1, 0}, {0, 0, 2}};
    // Each change is a lambda without captures, which converts to a plain function pointer and can
    // act only on the part it receives. The first write turns the shortest vector, index 2, into
    // the longest with 9, so the shortest has to be found again: 2 at index 3.
    const struct
    {
        const char* pszWhat;
        void (*fChange)(KRDataPartVectorResult&);
    } changes[] = {
        {"nothing", [](KRDataPartVectorResult&) {}},
        {"a write", [](KRDataPartVectorResult& r) { r.SetVector(2, KRVector(0, 0, 9)); }},
        {"a write moving the shortest in", [](KRDataPartVectorResult& r) { r.SetVector(2, KRVector(0, 0, 8)); }},
        {"fewer vectors", [](KRDataPartVectorResult& r) { EXPECT_TRUE(r.SetNumVectors(2)); }},
        {"more vectors", [](KRDataPartVectorResult& r) { EXPECT_TRUE(r.SetNumVectors(7)); }},
        {"no vectors", [](KRDataPartVectorResult& r) { EXPECT_TRUE(r.SetNumVectors(0)); }},
        {"no array", [](KRDataPartVectorResult& r) { r.SetVectors(nullptr); }},
        {"conversion and rescan",
         [](KRDataPartVectorResult& r) {
             r.ConvertUndefinedFloatToUndefinedRealIfNeeded();
             r.RecomputeMinMax();
         }},
        {"writable vectors", [](KRDataPartVectorResult& r) { r.GetVectors()->Set(0, KRVector(-5, 0, 0)); }},
        {"new vectors", [](KRDataPartVectorResult& r) { r.CopyVectors(KRVectorArray()); }},
        {"floats taken at once",
         [](KRDataPartVectorResult& r) {
             const KRVectorFloat v(1, 1, 1);
             r.SetFloatVectors(&v, 1);
         }},
        {"copied data",
         [](KRDataPartVectorResult& r) {
             // The source of the copy is pending too, so its floats must be widened before items
             // are taken. Items 0 and 1 go to places 1 and 2, making the record 0 at index 2 and 7
             // at index 1.
             VectorRef other = KeptAsFloats({{7, 0, 0}, {0, 0, 0}}, 2);
             r.CopyResultData(other.p(), 0, 1, 2);
         }},
        {"a blend with itself",
         [](KRDataPartVectorResult& r) {
             // The part is both target and first input, and the other input has five vectors to
             // match its count. Index 0 becomes (2.5, 0.5, 0.5), while indexes 1 and 4 stay
             // undefined.
             VectorRef other = KeptAsFloats({{1, 1, 1}, {1, 1, 1}, {1, 1, 1}, {1, 1, 1}, {1, 1, 1}}, 5);
             r.CreateInterpolatedResult(r, *other, 0.5);
         }},
    };
    for (const auto& change : changes)
    {
        // Each change gets a new pair of parts, so it meets a part that is still pending and not
        // one widened by an earlier comparison.
        VectorRef expected = ConvertedAtOnce(floats, 5);
        VectorRef pending = KeptAsFloats(floats, 5);
        change.fChange(*expected);
        change.fChange(*pending);
        ExpectSameVectors(*expected, *pending, change.pszWhat);
    }

    // Copies share the floats: each widens on its own, the source stays
    // pending until it is read.
    VectorRef source = KeptAsFloats(floats, 5);
    VectorRef copy(new KRDataPartVectorResult);
    copy->Copy(*source);
    EXPECT_TRUE(copy->HasPendingVectors());
    EXPECT_EQ(5, copy->GetNumVectors());
    // Reading a single vector is enough to widen the copy. The source must remain pending, because
    // the shared floats are left as they are.
    EXPECT_EQ(KRVector(0, 1, 0), copy->GetVector(2));
    EXPECT_FALSE(copy->HasPendingVectors());
    EXPECT_TRUE(source->HasPendingVectors());
    ExpectSameVectors(*ConvertedAtOnce(floats, 5), *source, "source of a copy");
    VectorRef widened(new KRDataPartVectorResult);
    // The comparison above read the source and so widened it. A copy made now receives the wide
    // vectors and has nothing pending.
    widened->Copy(*source);
    EXPECT_FALSE(widened->HasPendingVectors());
    ExpectSameVectors(*source, *widened, "copy of a widened part");

    // Element values and node averages of pending element vectors; node
    // vectors need no averages and stay pending.
    krtest::TwoHexes hexes;
    const std::vector<KRVectorFloat> perElement = {{2, 0, 0}, {0, 4, 0}};
    VectorRef elements = KeptAsFloats(perElement, 2);
    elements->SetResultMapping(KRFEM_RESMAPPING_ELEMENT);
    VectorRef elementsAtOnce = ConvertedAtOnce(perElement, 2);
    elementsAtOnce->SetResultMapping(KRFEM_RESMAPPING_ELEMENT);
    // Asking for an element value has to widen the pending vectors first. The stored vector of
    // element 1 then comes back unchanged, since the result holds one vector per element.
    EXPECT_EQ(elements->GetElementValue(1, hexes.block.p(), nullptr, KR_INTERPOLATION_AVERAGE, nullptr),
              KRVector(0, 4, 0));
    EXPECT_TRUE(elements->ComputeNodeAverage(hexes.part.p()));
    EXPECT_TRUE(elementsAtOnce->ComputeNodeAverage(hexes.part.p()));
    ExpectSameVectors(*elementsAtOnce, *elements, "node averages");
    VectorRef nodes = KeptAsFloats(floats, 13);
    EXPECT_TRUE(nodes->ComputeNodeAverage(hexes.part.p()));
    EXPECT_TRUE(nodes->HasPendingVectors());
}

// Many readers meeting pending vectors at once all see them whole.
TEST(KRDataPartVectorResult, PendingVectorsWidenOnceForConcurrentReaders)
{
    std::vector<KRVectorFloat> floats(60000);
    for (size_t i = 0; i < floats.size(); ++i)
        floats[i] = KRVectorFloat(static_cast<float>(i % 1000) - 500.0f, 1.0f, static_cast<float>(i % 7));
    // Three items more than there are floats, so the end of the array has to be filled with
    // undefined vectors as part of the widening.
    VectorRef expected = ConvertedAtOnce(floats, 60003);
    for (int iRound = 0; iRound < 4; ++iRound)
    {
        // Widening happens once per result, so each round needs a new pending one for the threads
        // to meet.
        VectorRef pending = KeptAsFloats(floats, 60003);
        // Each thread writes only its own sum, so the sums need no lock. They are read after the
        // threads have been joined.
        std::vector<double> sums(8, 0.0);
        std::vector<std::thread> threads;
        for (size_t t = 0; t < sums.size(); ++t)
            threads.emplace_back([&, t] {
                const KRDataPartVectorResult& part = *pending;
                // Even threads fetch the array once and read through the pointer; odd ones ask for
                // one vector at a time. Either way may be the first to trigger the widening, and a
                // pointer already handed out must stay valid while other threads read.
                const KRVectorArray* paVectors = (t % 2 == 0) ? part.GetVectors() : nullptr;
                double dSum = 0;
                for (int k = 0; k < part.GetNumVectors(); k += 7)
                {
                    const KRVector v = paVectors ? paVectors->Get(k) : part.GetVector(k);
                    dSum += v.IsUndefined() ? 1.0 : v.x + v.z;
                }
                sums[t] = dSum;
            });
        for (std::thread& thread : threads)
            thread.join();
        // Exact equality is right for these sums: the threads add the same values in the same
        // order, so a difference means that a thread saw vectors not yet filled in.
        for (size_t t = 1; t < sums.size(); ++t)
            EXPECT_EQ(sums[0], sums[t]) << "round " << iRound << " thread " << t;
        // The threads read only one vector in seven, and their sums are compared only with each
        // other. This compares the whole array and the record with the result converted at once.
        ExpectSameVectors(*expected, *pending, "round " + std::to_string(iRound));
    }
}

} // namespace
