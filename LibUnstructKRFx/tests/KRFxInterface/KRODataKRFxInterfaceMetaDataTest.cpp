#include "KRFxModelArchiveSupport.h"

#include "KRODataFEMGeometryInfo.h"
#include "KRODataFEMModelInfo.h"
#include "KRODataKRFxInterface.h"
#include "KRODataResultSectionInfo.h"
#include "KRODataSetInfo.h"
#include "KRODataStateInfo.h"
#include "KRODataTransformationInfo.h"
#include "KRODatabase.h"
#include "KRODatabaseMetaData.h"
#include "KROError.h"
#include "KROProgress.h"
#include "KROStringArray.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <string>
#include <vector>

using namespace krfxtest;

namespace {

// Two geometries per state: parts 1 and 2 in geometry 0 and part 7 in
// geometry 1, over one geometry state shared by three states (the third
// without a reference value), a scalar in two sections, a vector of every
// state, a transformation result and a set.
KRFxModelSpec KRFxMetaModel()
{
    KRFxModelSpec m;
    m.nodes = {{10, 8}};
    m.elements = {{12, 10, {{KRFEM_HEXAHEDRONS, {0, 1, 2, 3, 4, 5, 6, 7}}}}};
    m.geometryStates = {{1, {{{1, 12}, {2, 12}}, {{7, 12}}}}};
    m.geometryInfos = {{{1, "Frame"}, {2, "Bolts", 1, true}}, {{7, "Shell"}}};
    m.states = {{1, "Time 1", 1.0f}, {2, "Time 2", 2.0f}, {3, "Unknown", FLT_MAX, KRFEM_REFERENCE_LOAD_CASE}};
    m.results = {{1, KRFEM_RESTYPE_SCALAR, 4, "Pressure", {{1, {}}, {2, {}}}, 0},
                 {2, KRFEM_RESTYPE_SCALAR, 4, "Pressure 2", {{3, {}}}, 2},
                 {3, KRFEM_RESTYPE_VECTOR, 0, "Velocity", {{-1, {}}}}};
    m.transformations = {{1, 5, "Rotor"}};
    m.sets = {{1, 3, "Welds"}};
    return m;
}

std::vector<int> KRFxIDs(const KRIntArray* paiIDs)
{
    return paiIDs ? KRFxValuesOf(*paiIDs) : std::vector<int>{-999};
}

std::vector<int> KRFxInfoIDs(const KRDataResultInfoINPArray& aInfos)
{
    std::vector<int> ids;
    for (int i = 0; i < aInfos.GetSize(); ++i) ids.push_back(aInfos.GetAt(i)->GetID());
    return ids;
}

// Percentages the run reports.
class KRFxRecordingProgress : public KRProgress
{
public:
    void OnUpdateProgress(int iPctCompl) override { m_aiReported.push_back(iPctCompl); }
    std::vector<int> m_aiReported;
};

} // namespace

TEST(KRDataKRFxInterfaceMetaData, TheDatabaseReadsTheDirectoryInBothForms)
{
    for (const KRFxArchiveForm& form : {KRFX_STORED, KRFX_DEFLATED})
    {
        SCOPED_TRACE(form.pszName);
        const std::string path = KRFxModelArchive("meta-both", form, KRFxMetaModel());
        zvl::ref<KRDatabase> database(new KRDatabase(new KRDataKRFxInterface));
        database->SetID(1);
        KRStringArray asFiles;
        asFiles.AddGrow(K(path));
        database->SetFilenames(asFiles);
        KRError error;
        ASSERT_TRUE(database->Open(nullptr, &error));
        const KRDatabaseMetaData& meta = *database->GetMetaData();

        const KRDataFEMSimulationInfo& simulation = meta.GetSimulationInfo();
        EXPECT_EQ(simulation.GetType(), KRFEM_SIMULATION_STRUCTURAL);
        EXPECT_EQ(simulation.GetSolutionType(), KRFEM_SOLUTION_STATIC);
        EXPECT_EQ(U(simulation.GetTitle()), "Model");
        EXPECT_EQ(U(simulation.GetSourceFilename()), "model.src");
        EXPECT_EQ(U(simulation.GetDescription()), "About the model");

        ASSERT_EQ(meta.GetGeometries().GetSize(), 2);
        ASSERT_EQ(meta.GetModels().GetSize(), 2);
        for (int g = 0; g < 2; ++g)
        {
            EXPECT_EQ(meta.GetModels().GetAt(g)->GetID(), g);
            EXPECT_TRUE(meta.GetModels().GetAt(g)->GetReadFromInterface());
        }
        const KRDataFEMGeometryInfo& first = *meta.GetGeometries().GetAt(0);
        ASSERT_EQ(first.GetParts().GetSize(), 2);
        EXPECT_EQ(first.GetParts().GetAt(0)->GetID(), 1);
        EXPECT_EQ(U(first.GetParts().GetAt(0)->GetName()), "Frame");
        EXPECT_EQ(first.GetParts().GetAt(1)->GetParentId(), 1);
        EXPECT_TRUE(first.GetParts().GetAt(1)->GetBoundaryCondition());
        KRIntArray aiPartIDs;
        meta.GetGeometries().GetAt(1)->GetAllPartIDs(&aiPartIDs);
        EXPECT_EQ(KRFxValuesOf(aiPartIDs), std::vector<int>{7});
        // One geometry state serves all states: one API geometry per index.
        EXPECT_EQ(KRFxValuesOf(first.GetGeometryIDs()), std::vector<int>{0});
        EXPECT_EQ(KRFxValuesOf(meta.GetGeometries().GetAt(1)->GetGeometryIDs()), std::vector<int>{1});

        ASSERT_EQ(meta.GetStates().GetSize(), 3);
        const KRDataStateInfo& third = *meta.GetStates().GetAt(2);
        EXPECT_EQ(third.GetID(), 3);
        EXPECT_EQ(U(third.GetName()), "Unknown");
        EXPECT_EQ(third.GetReferenceValue(), DBL_MAX);
        EXPECT_EQ(third.GetReferenceType(), KRFEM_REFERENCE_LOAD_CASE);
        EXPECT_EQ(meta.GetStates().GetAt(1)->GetReferenceValue(), 2.0);
        EXPECT_EQ(KRFxValuesOf(third.GetGeometryIDs()), (std::vector<int>{0, 1}));
        EXPECT_EQ(KRFxValuesOf(third.GetModelIDs()), (std::vector<int>{0, 1}));

        ASSERT_EQ(meta.GetTransformations().GetSize(), 1);
        EXPECT_EQ(meta.GetTransformations().GetAt(0)->GetID(), 5);
        EXPECT_EQ(U(meta.GetTransformations().GetAt(0)->GetName()), "Rotor");
        ASSERT_EQ(meta.GetSets().GetSize(), 1);
        EXPECT_EQ(meta.GetSets().GetAt(0)->GetID(), 3);
        EXPECT_EQ(U(meta.GetSets().GetAt(0)->GetName()), "Welds");
        EXPECT_EQ(meta.GetSets().GetAt(0)->GetItemType(), KR_ITEM_ELEMENT);
        EXPECT_EQ(meta.GetFeatureExtractionMode(), KR_FEATURES_COMPUTED);

        // The stored results and the derived ones of the vector (a single
        // full-database case).
        EXPECT_EQ(KRFxInfoIDs(meta.GetScalars()), (std::vector<int>{4, 6, 7, 8, 9}));
        EXPECT_EQ(KRFxIDs(meta.GetStates().GetAt(0)->GetScalarResultIDs()), (std::vector<int>{4, 6, 7, 8, 9}));
        EXPECT_EQ(KRFxIDs(third.GetVectorResultIDs()), std::vector<int>{0});
        ASSERT_EQ(const_cast<KRDatabaseMetaData&>(meta).GetResultSections().GetSize(), 2);
        EXPECT_EQ(U(const_cast<KRDatabaseMetaData&>(meta).GetResultSections().GetAt(1)->GetName()), "Section 2");
    }
}

TEST(KRDataKRFxInterfaceMetaData, ReportsSixStepsAndLeavesADatabaseWithoutGeometryEmpty)
{
    KRDataKRFxInterface krfx;
    ASSERT_TRUE(OpenKRFxArchive(krfx, KRFxModelArchive("meta-progress", KRFX_STORED, KRFxMetaModel())));
    zvl::ref<KRDatabaseMetaData> meta(new KRDatabaseMetaData);
    KRFxRecordingProgress progress;
    ASSERT_TRUE(krfx.GetMetaData(meta.p(), &progress, nullptr));
    EXPECT_EQ(progress.m_aiReported, (std::vector<int>{0, 16, 33, 50, 66, 83, 100}));

    KRFxModelSpec bare = KRFxMetaModel();
    bare.geometryStates.clear();
    KRDataKRFxInterface empty;
    ASSERT_TRUE(OpenKRFxArchive(empty, KRFxModelArchive("meta-bare", KRFX_STORED, bare)));
    zvl::ref<KRDatabaseMetaData> none(new KRDatabaseMetaData);
    KRFxRecordingProgress only;
    EXPECT_TRUE(empty.GetMetaData(none.p(), &only, nullptr));
    EXPECT_EQ(only.m_aiReported, std::vector<int>{0});
    EXPECT_EQ(none->GetStates().GetSize(), 0);
    EXPECT_EQ(none->GetScalars().GetSize(), 0);
}
