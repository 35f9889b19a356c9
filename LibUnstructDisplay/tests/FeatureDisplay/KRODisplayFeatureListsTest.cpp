/*
 * Tests how display objects are kept, found and cleared, without building any graphics.
 * SyncWithParameterArray fits a display list to a parameter list by id, but an object gets its id
 * only through SetComputedParameters and reports -1 until then. The helpers make parameter lists,
 * mark objects as computed and read ids back, so that a test can follow an object through several
 * syncs. Other tests cover frames, value ranges over results or a grid, and what ClearAll leaves
 * behind.
 */
#include "AssertTestSupport.h"
#include "DataModel/KROCutplaneGrid.h"
#include "DataModel/KRODataScalarResult.h"
#include "DataModel/KRODataVectorResult.h"
#include "FeatureDisplay/KRODisplayFeatureLists.h"
#include "DisplayModel/KROFrame.h"
#include "Foundation/KRORealArray.h"
#include "Foundation/KROVectorArray.h"
#include "zvlModelBasicList.h"
#include "zvlPart.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <vector>

namespace {

// A parameter list of the given ids; the list does not own its records.
struct ParameterList
{
    // These references keep the records alive; array holds bare pointers and is usable only while
    // this struct exists.
    std::vector<zvl::ref<KRIsoSurfaceParameters>> records;
    KRIsoSurfaceParametersPtrArray array;

    explicit ParameterList(const std::vector<int>& ids)
    {
        for (int id : ids)
        {
            records.emplace_back(new KRIsoSurfaceParameters);
            records.back()->SetID(id);
            // Growing the vector moves the references, not the records, so pointers already in
            // array stay valid.
            array.Add(records.back().p());
        }
    }
};

// Marks a display object as computed from the parameters of that id.
void Compute(KRDisplayIsoSurface* pDisplay, int iID)
{
    // A sync leaves new objects without an id, so this call is what makes them findable and able
    // to survive the next sync.
    zvl::ref<KRIsoSurfaceParameters> parameters = new KRIsoSurfaceParameters;
    parameters->SetID(iID);
    pDisplay->SetComputedParameters(*parameters);
}

std::vector<int> IDs(const KRDisplayIsoSurfacePtrArray& list)
{
    std::vector<int> ids;
    // -99 marks a null entry, distinct from the -1 of an uncomputed object.
    for (int i = 0; i < list.GetSize(); ++i) ids.push_back(list.GetAt(i) ? list.GetAt(i)->GetID() : -99);
    return ids;
}

KRFeatureExtractionResult* ResultWithScalars(const std::vector<double>& values)
{
    KRFeatureExtractionResult* pResult = new KRFeatureExtractionResult;
    KRDataPartScalarResult* pData = new KRDataPartScalarResult;
    KRRealArray afValues;
    for (double f : values) afValues.AddGrow(f);
    // afValues ends with this function, so the result needs its own copy; the range is computed
    // once that copy is there.
    pData->CopyResults(afValues);
    pData->RecomputeMinMax();
    pResult->pDataScl = pData;
    return pResult;
}

} // namespace

TEST(DisplayFeatureLists, SyncKeepsComputedObjectsByIdAndDropsTheRest)
{
    KRDisplayIsoSurfacePtrArray list;
    struct Step
    {
        const char* name;
        std::vector<int> ids;
    };
    // The temporary lives until the end of this statement, so its array is valid during the sync
    // but not after it.
    list.SyncWithParameterArray(ParameterList({1, 2, 3}).array);
    for (int i = 0; i < 3; ++i) Compute(list[i], i + 1);
    // Addresses tell a moved object from a new one that was given the same id.
    KRDisplayIsoSurface* pOne = list[0];
    KRDisplayIsoSurface* pThree = list[2];

    // Reversed: the objects move.
    list.SyncWithParameterArray(ParameterList({3, 2, 1}).array);
    EXPECT_EQ((std::vector<int>{3, 2, 1}), IDs(list));
    EXPECT_EQ(pThree, list[0]);
    EXPECT_EQ(pOne, list[2]);

    // A new id between two: one new, uncomputed object there.
    list.SyncWithParameterArray(ParameterList({3, 7, 2, 1}).array);
    EXPECT_EQ((std::vector<int>{3, -1, 2, 1}), IDs(list));
    EXPECT_EQ(pThree, list[0]);

    // The uncomputed object matches nothing and is replaced; 3 goes.
    KRDisplayIsoSurface* pUncomputed = list[1];
    list.SyncWithParameterArray(ParameterList({7, 2, 1}).array);
    EXPECT_EQ(3, list.GetSize());
    EXPECT_EQ(-1, list[0]->GetID());
    EXPECT_EQ((std::vector<int>{-1, 2, 1}), IDs(list));
    (void)pUncomputed;
    EXPECT_EQ(pOne, list[2]);
    // Id 1 sits at index 2. A start of 3, one past the end, is allowed and finds nothing, while a
    // negative start is refused even on the empty list below.
    EXPECT_EQ(2, list.Find(1, 0));
    EXPECT_EQ(-1, list.Find(1, 3));

    list.SyncWithParameterArray(ParameterList({}).array);
    EXPECT_EQ(0, list.GetSize());
    asserttest::expectAssertRefused([&] { list.Find(1, -1); }, "iStart >= 0", nullptr,
                                    asserttest::MessagePlace::Anywhere);
}

TEST(DisplayFeatureLists, FramesOwnTheirListsAndFindById)
{
    KRFrame frame;
    EXPECT_EQ(0, frame.GetNumCutPlanes());
    EXPECT_EQ(0, frame.GetNumIsoVolumes());
    ParameterList parameters({4, 5});
    frame.GetIsoSurfaceList()->SyncWithParameterArray(parameters.array);
    // Only the second object is computed, so 4 is not found although a parameter record with that
    // id was synced.
    Compute(frame.GetIsoSurface(1), 5);
    EXPECT_EQ(2, frame.GetNumIsoSurfaces());
    EXPECT_EQ(1, frame.FindIsoSurface(5));
    EXPECT_EQ(-1, frame.FindIsoSurface(4));
    // Cut planes are searched in their own list, so isosurface 5 does not turn up there.
    EXPECT_EQ(-1, frame.FindCutPlane(5));
}

TEST(DisplayFeatureObjects, NewObjectsAreUncomputedAndEmpty)
{
    KRDisplayCutPlane plane;
    EXPECT_EQ(-1, plane.GetID());
    EXPECT_EQ(0, plane.GetNumFeatureExtractionResults());
    EXPECT_EQ(nullptr, plane.GetGrid());
    EXPECT_FALSE(plane.GetBoundingBox().IsValid());
    zvl::ref<zvl::ModelBasicList> model = new zvl::ModelBasicList;
    plane.AppendVisiblePartsToModel(model.p());
    EXPECT_EQ(0u, model->partCount());
    // A default-constructed record has a negative id. It is refused, which keeps -1 free to mean
    // uncomputed.
    KRCutPlaneParameters negative;
    asserttest::expectAssertRefused([&] { plane.SetComputedParameters(negative); }, "parameters.GetID() >= 0",
                                    nullptr, asserttest::MessagePlace::Anywhere);
}

TEST(DisplayFeatureObjects, ScalarRangeOnlyForTheMappedResult)
{
    KRDisplayIsoSurface surface;
    zvl::ref<KRIsoSurfaceParameters> parameters = new KRIsoSurfaceParameters;
    parameters->SetID(2);
    parameters->SetMapScalarID(KRResultID(6, -1));
    surface.SetComputedParameters(*parameters);
    surface.AddFeatureExtractionResults(ResultWithScalars({1.0, 4.0}));
    surface.AddFeatureExtractionResults(nullptr);
    surface.AddFeatureExtractionResults(ResultWithScalars({-2.0, 3.0}));
    KRRealMinMax range;
    // The ranges 1 to 4 and -2 to 3 merge into -2 to 4; the null result between them is passed
    // over.
    ASSERT_TRUE(surface.GetScalarMinMax(KRResultID(6, -1), &range));
    EXPECT_EQ(-2.0, range.min);
    EXPECT_EQ(4.0, range.max);
    // An unmapped id returns false and also invalidates the range, so values from the previous
    // call do not linger.
    EXPECT_FALSE(surface.GetScalarMinMax(KRResultID(7, -1), &range));
    EXPECT_FALSE(range.IsValid(false));
    EXPECT_FALSE(surface.GetVectorMinMax(KRResultID(6, -1), &range));
    surface.ClearAll();
    EXPECT_EQ(0, surface.GetNumFeatureExtractionResults());
    EXPECT_EQ(2, surface.GetID());
}

TEST(DisplayFeatureObjects, CutPlaneVectorRangeFallsBackToTheGrid)
{
    KRDisplayCutPlane plane;
    KRCutPlaneParameters parameters;
    parameters.SetID(1);
    parameters.SetMapVectorID(KRResultID(3, -1));
    parameters.SetVersion(5);
    plane.SetComputedParameters(parameters);
    KRCutPlaneGrid* pGrid = new KRCutPlaneGrid(2, 2, false, true);
    KRVectorArray* paVectors = pGrid->GetVectors();
    ASSERT_NE(nullptr, paVectors);
    // The lengths are 5, 1 and 2, and the DBL_MAX entry is left out, which gives the range 1 to 5.
    paVectors->Set(0, KRVector(3, 4, 0));
    paVectors->Set(1, KRVector(0, 1, 0));
    paVectors->Set(2, KRVector(DBL_MAX, 0, 0));
    paVectors->Set(3, KRVector(0, 0, 2));
    plane.SetGrid(pGrid);
    KRRealMinMax range;
    // No extraction results were added, so the range can come only from the grid.
    ASSERT_TRUE(plane.GetVectorMinMax(KRResultID(3, -1), &range));
    EXPECT_EQ(1.0, range.min);
    EXPECT_EQ(5.0, range.max);
    EXPECT_FALSE(plane.GetVectorMinMax(KRResultID(4, -1), &range));
    plane.ClearAll();
    EXPECT_EQ(nullptr, plane.GetGrid());
    // ClearAll takes the version from 5 back to 0 but keeps the id.
    EXPECT_EQ(0, plane.GetComputedParameters().GetVersion());
    EXPECT_EQ(1, plane.GetID());
}

// UpdateZvlParts is not called, so there is no part to append, and without a mapped scalar there
// is no range either.
TEST(DisplayFeatureObjects, CutSurfaceAppendsItsBuiltPartsOnly)
{
    KRDisplayCutSurface surface;
    zvl::ref<zvl::ModelBasicList> model = new zvl::ModelBasicList;
    surface.AppendVisiblePartsToModel(model.p());
    EXPECT_EQ(0u, model->partCount());
    KRRealMinMax range;
    EXPECT_FALSE(surface.GetScalarMinMax(KRResultID(1, -1), &range));
}
