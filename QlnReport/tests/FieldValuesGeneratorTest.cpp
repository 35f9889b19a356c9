// The field values of a model built in memory: a bar of unit hexahedra
// along x (nodes at x = 0..n, y and z 0 or 1) in a first part and a part of
// nodes only, scalar 1 = x times the state id per node, vector 2 = (x, 1, 0)
// and displacement 3 = (0, 0, x / 10), two states, cutting planes, an
// isosurface and an isovolume. The whole map is compared with a table of
// every key; the variants of the database and of the model each change the
// keys the table names.

#include "qlnRepFieldValuesGenerator.h"

#include "ReportTestSupport.h"

#include "qlnUgCuttingPlane.h"
#include "qlnUgDataElements.h"
#include "qlnUgDataGeometry.h"
#include "qlnUgDataNodes.h"
#include "qlnUgDataPart.h"
#include "qlnUgDataPartDisplacement.h"
#include "qlnUgDataPartScalar.h"
#include "qlnUgDataPartVector.h"
#include "qlnUgDataResultDisplacement.h"
#include "qlnUgDataResultGroup.h"
#include "qlnUgDataResultScalar.h"
#include "qlnUgDataResultVector.h"
#include "qlnUgDataSourceDirectory.h"
#include "qlnUgDataSourceMemory.h"
#include "qlnUgDataState.h"
#include "qlnUgElement.h"
#include "qlnUgIsosurface.h"
#include "qlnUgIsovolume.h"
#include "qlnUgModelSpec.h"
#include "qlnUgResultInfo.h"
#include "qlnUgStateInfo.h"
#include "qlnUgUnstructGridComponent.h"
#include "qlnUgUnstructGridModel.h"

#include "qlnInstance.h"
#include "qlnPtrRef.h"
#include "qlnStr.h"

#include "Database/KRODataFEMSimulationInfo.h"
#include "Database/KRODatabase.h"
#include "Database/KRODatabaseMetaData.h"
#include "DisplayModel/KROFrameSet.h"
#include "Foundation/KROStringArray.h"

#include "zvlAssert.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

using qln::PtrRef;
using qln::Str;
using qln::rep::FieldValuesGenerator;

namespace {

using Values = std::map<std::string, std::string>;

// Turns the generator's Str map into standard strings, which the tests can compare and print.
Values FieldTestValues(qln::ug::UnstructGridModel* model)
{
    Values out;
    for (const auto& entry : FieldValuesGenerator::getFieldValuesFromModel(model))
        out[entry.first.toStdString()] = entry.second.toStdString();
    return out;
}

// The keys whose values differ, one line each: "key: actual / expected"
// ("<none>" for a missing key); empty when the maps are equal.
std::string FieldTestDiff(const Values& actual, const Values& expected)
{
    std::string out;
    Values keys = actual;
    keys.insert(expected.begin(), expected.end());
    for (const auto& key : keys)
    {
        const auto a = actual.find(key.first);
        const auto e = expected.find(key.first);
        const std::string av = a == actual.end() ? "<none>" : a->second;
        const std::string ev = e == expected.end() ? "<none>" : e->second;
        if (av != ev) out += key.first + ": " + av + " / " + ev + "\n";
    }
    return out;
}

// Sets up the grid component once for the whole test program; later calls return at the first
// line. It returns void because ASSERT_TRUE can be used only in such a function.
void FieldTestInitializeGrid()
{
    if (qln::ug::UnstructGridComponent::isInitialized()) return;
    // The action for failed assertions is saved before the instance is made and put back after
    // initialize(), so the set-up leaves the tests with the action they had.
    const zvl::Assert::FailedAction action = zvl::Assert::failedAssertAction();
    // Static, so the instance outlives this call and stays in place for the tests that follow.
    static qln::Instance instance{qln::InitializationOptions(), qln::Instance::CURRENT_VERSION};
    ASSERT_TRUE(qln::ug::UnstructGridComponent::initialize(&instance));
    zvl::Assert::setFailedAssertAction(action);
}

// Builds one state with its geometry and results. Both states of the model get the same shape;
// only the scalar depends on the id, so a range that covers both states can be told from the range
// of one.
PtrRef<qln::ug::DataState> FieldTestState(int id, unsigned int hexCount)
{
    using namespace qln::ug;
    PtrRef<DataState> state = new DataState(id, 1);
    PtrRef<DataGeometry> geometry = new DataGeometry;
    PtrRef<DataPart> bar = new DataPart(10);
    PtrRef<DataNodes> nodes = new DataNodes(false);
    // Filled in step, one entry for each node of the bar, since the results are mapped per node.
    // The displaced list holds final positions, not offsets.
    std::vector<qln::Vec3d> positions, vectors, displaced;
    std::vector<double> scalars;
    // Four nodes for each cross-section, one section more than there are hexahedra: 3 hexahedra
    // give 16 nodes.
    for (unsigned int n = 0; n < 4 * (hexCount + 1); ++n)
    {
        // Integer division on purpose: it numbers the cross-section. Node 7 gets x = 1, y = 3 / 2
        // = 1 and z = 1; node 6 differs only in z = 0.
        const double x = n / 4;
        const qln::Vec3d position(x, (n % 4) / 2, n % 2);
        positions.push_back(position);
        scalars.push_back(x * id);
        vectors.push_back(qln::Vec3d(x, 1, 0));
        // Here x is a double, so x / 10 keeps its fraction. The end of the bar at x = 3 rises by
        // 0.3, which takes the top from z = 1 to 1.3, the upper limit the expected boxes show.
        displaced.push_back(position + qln::Vec3d(0, 0, x / 10));
    }
    nodes->setNodes(positions);
    PtrRef<DataElements> elements = new DataElements(false, 0);
    for (unsigned int h = 0; h < hexCount; ++h)
    {
        const unsigned int b = 4 * h;
        // The four corners with z = 0 go round the face first, then the four above them in the
        // same order. For h = 0 this is 0, 4, 6, 2 and then 1, 5, 7, 3. A change to the node
        // numbering above must be matched here, or the elements come out twisted.
        elements->addElement(Element::HEXAHEDRONS, {b, b + 4, b + 6, b + 2, b + 1, b + 5, b + 7, b + 3});
    }
    bar->setNodes(nodes.p());
    bar->setElements(elements.p());
    geometry->addPart(bar.p());
    // Nodes without elements: they count, and add no element.
    PtrRef<DataPart> loose = new DataPart(20);
    PtrRef<DataNodes> looseNodes = new DataNodes(false);
    // With the 16 nodes of the bar these two make the 18 of FRAME_NUM_NODES, and the part itself
    // makes CASE_NUM_PARTS 2.
    looseNodes->setNodes(std::vector<qln::Vec3d>{qln::Vec3d(0, 0, 0), qln::Vec3d(1, 0, 0)});
    loose->setNodes(looseNodes.p());
    geometry->addPart(loose.p());
    state->setGeometry(0, geometry.p());

    // Each result below gets one set of values, as long as the node list of the bar. None is added
    // for the part of loose nodes.
    DataResultGroup* results = state->results(geometry.p());
    PtrRef<DataResultScalar> scalar = new DataResultScalar(1, PER_NODE);
    PtrRef<DataPartScalar> scalarValues = new DataPartScalar;
    scalarValues->setValues(scalars);
    scalar->addPart(scalarValues.p());
    results->addScalar(scalar.p());
    PtrRef<DataResultVector> vector = new DataResultVector(2, PER_NODE);
    PtrRef<DataPartVector> vectorValues = new DataPartVector;
    vectorValues->setValues(vectors);
    vector->addPart(vectorValues.p());
    results->addVector(vector.p());
    PtrRef<DataResultDisplacement> displacement = new DataResultDisplacement(3);
    PtrRef<DataPartDisplacement> displacementValues = new DataPartDisplacement;
    displacementValues->setValues(displaced);
    displacement->addPart(displacementValues.p());
    results->addDisplacement(displacement.p());
    return state;
}

// The bar of three hexahedra in states 1 and 2, updated, showing the first.
struct FieldTestModel
{
    explicit FieldTestModel(bool withFeatures = true)
        : source(new qln::ug::DataSourceMemory(21, 1)), model(new qln::ug::UnstructGridModel)
    {
        FieldTestInitializeGrid();
        // EXPECT_TRUE and not ASSERT_TRUE, which cannot be used in a constructor.
        for (int id : {1, 2}) EXPECT_TRUE(source->addState(FieldTestState(id, 3).p()));
        source->updateDirectoryFromStates();
        qln::ug::DataSourceDirectory* directory = source->directory();
        // Only state 1 gets a name and a reference value. State 2 keeps what the directory made of
        // it, which the "second frame" case expects as "State Id: 2" with value 0 and type 3.
        directory->setStateInfo(qln::ug::StateInfo(1, Str("Load 1"), qln::ug::StateInfo::TIME, 0.25));
        directory->setScalarResultInfo(qln::ug::ResultInfo(qln::ug::SCALAR, 1, Str("Stress"), qln::ug::PER_NODE));
        directory->setVectorResultInfo(qln::ug::ResultInfo(qln::ug::VECTOR, 2, Str("Velocity"), qln::ug::PER_NODE));
        directory->setDisplacementResultInfo(
            qln::ug::ResultInfo(qln::ug::DISPLACEMENT, 3, Str("Deformation"), qln::ug::PER_NODE));
        // Known to the directory, held by no state: its range is unknown.
        directory->setScalarResultInfo(
            qln::ug::ResultInfo(qln::ug::SCALAR, 5, Str("Strain"), qln::ug::PER_ELEMENT_NODE));
        model->setDataSource(source.p());
        // A reference to the model's own specification, so the settings below, and the one made
        // after the update, act on the model directly.
        qln::ug::ModelSpec& spec = model->modelSpec();
        spec.setStateIds({1, 2});
        spec.setFringesResultId(1);
        spec.setVectorResultIds({2});
        spec.setDisplacementResultId(3);
        // The features must be in the model before the full update, so that it covers them as
        // well.
        if (withFeatures) addFeatures();
        EXPECT_TRUE(model->updateVisualization(qln::ug::UnstructGridModel::FULL_UPDATE, nullptr, nullptr));
        // 7 is no result of the directory (an update would refuse it).
        spec.setVectorResultIds({2, 7});
        // File names and simulation data are written straight into the database behind the model,
        // because the generator reads them from there.
        KRDatabase* database = model->internal_krFrameSet()->GetDatabase();
        KRStringArray files;
        // The quotes and backslashes are there to be treated differently by two keys:
        // DATABASE_PATH drops the quotes and turns to forward slashes, "C:/runs/bar/", while
        // DATABASE_FILENAME keeps the text as it is. The second name has no directory; the path
        // comes from the first.
        files.AddGrow(KRString(L"C:\\runs\\\"bar\"\\bar.krf"));
        files.AddGrow(KRString(L"bar-results.krf"));
        database->SetFilenames(files);
        KRDataFEMSimulationInfo& info = database->GetMetaData()->GetSimulationInfo();
        info.SetTitle(KRString(L"Bar"));
        info.SetDescription(KRString(L"Three hexahedra"));
        info.SetSourceFilename(KRString(L"bar.inp"));
        // The table of keys expects these two values as "Fluid" and "Frequency response".
        info.SetType(static_cast<KRFEMSimulationType>(4));
        info.SetSolutionType(static_cast<KRFEMSolutionType>(6));
    }
    // The features differ in what they map, so that optional keys are seen both present and
    // absent.
    void addFeatures()
    {
        PtrRef<qln::ug::CuttingPlane> mapped = new qln::ug::CuttingPlane;
        mapped->setPoint(qln::Vec3d(1.5, 0.5, 0.25));
        mapped->setNormal(qln::Vec3d(1, 0, 0));
        mapped->setMapScalarResultId(1);
        mapped->setMapVectorResultId(2);
        model->addCuttingPlane(mapped.p());
        // Maps no result, so the table has a position and a normal for CUTPLANE2 but no names.
        PtrRef<qln::ug::CuttingPlane> plain = new qln::ug::CuttingPlane;
        plain->setPoint(qln::Vec3d(0, 0, 0.5));
        plain->setNormal(qln::Vec3d(0, 0, 1));
        model->addCuttingPlane(plain.p());
        PtrRef<qln::ug::Isosurface> surface = new qln::ug::Isosurface;
        surface->setIsoScalarResultId(1);
        surface->setIsoValue(2.5);
        surface->setMapVectorResultId(2);
        model->addIsosurface(surface.p());
        PtrRef<qln::ug::Isovolume> volume = new qln::ug::Isovolume;
        volume->setIsoScalarResultId(1);
        volume->setMinimumIsoValue(1);
        volume->setMaximumIsoValue(2);
        // Result 5 is known to the directory but held by no state. Its name is still expected, so
        // the name must come from the directory and not from the data.
        volume->setMapScalarResultId(5);
        model->addIsovolume(volume.p());
    }
    PtrRef<qln::ug::DataSourceMemory> source;
    PtrRef<qln::ug::UnstructGridModel> model;
};

// Every key of the model above, in the generator's order.
const Values& FieldTestAllKeys()
{
    // Built once and shared; FieldTestExpected() changes a copy. The ranges cover both states
    // although the first is shown: the scalar reaches 3 * 2 = 6, not the 3 of state 1. Vector
    // lengths run from 1 at x = 0 to the square root of 10, 3.16228, at x = 3. The scalar count of
    // 2 includes Strain, which no state holds, while vector 7, unknown to the directory, leaves
    // the vector count at 1.
    static const Values s_values = {
        {"DATABASE_NAME", ""},
        {"DATABASE_PATH", "C:/runs/bar/"},
        {"DATABASE_FILENAME", "C:\\runs\\\"bar\"\\bar.krf, bar-results.krf"},
        {"DATABASE_NUM_STATES", "2"},
        {"DATABASE_NUM_SCALARS", "2"},
        {"DATABASE_NUM_VECTORS", "1"},
        {"DATABASE_NUM_DISPLACEMENTS", "1"},
        {"DATABASE_TITLE", "Bar"},
        {"DATABASE_DESCRIPTION", "Three hexahedra"},
        {"DATABASE_SIMULATION_FILENAME", "bar.inp"},
        {"DATABASE_SIMULATION_TYPE", "Fluid"},
        {"DATABASE_SOLUTION_TYPE", "Frequency response"},
        {"CASE_BOUNDING_BOX_MIN", "(0, 0, 0)"},
        {"CASE_BOUNDING_BOX_MAX", "(3, 1, 1.3)"},
        {"CASE_NUM_PARTS", "2"},
        {"FRAME_BOUNDING_BOX_MIN", "(0, 0, 0)"},
        {"FRAME_BOUNDING_BOX_MAX", "(3, 1, 1.3)"},
        {"FRAME_NUM_ELEMENTS", "3"},
        {"FRAME_NUM_NODES", "18"},
        {"FRAME_TIMESTEP", "Load 1"},
        {"FRAME_TIMESTEP_REF_VALUE", "0.25"},
        {"FRAME_TIMESTEP_REF_TYPE", "0"},
        {"SCALAR_RESULT_NAME", "Stress"},
        {"SCALAR_RESULT_ID", "1"},
        {"SCALAR_RESULT_MAPPING", "Node"},
        {"SCALAR_RESULT_MIN", "0"},
        {"SCALAR_RESULT_MAX", "6"},
        {"VECTOR1_RESULT_NAME", "Velocity"},
        {"VECTOR1_RESULT_ID", "2"},
        {"VECTOR1_RESULT_MAPPING", "Node"},
        {"VECTOR1_RESULT_MIN", "1"},
        {"VECTOR1_RESULT_MAX", "3.16228"},
        // Not in the directory: the invalid record, and no range.
        {"VECTOR2_RESULT_NAME", ""},
        {"VECTOR2_RESULT_ID", "-1"},
        {"VECTOR2_RESULT_MAPPING", "Other"},
        {"DISPLACEMENT_RESULT_NAME", "Deformation"},
        {"DISPLACEMENT_RESULT_ID", "3"},
        {"DISPLACEMENT_RESULT_MIN", "0"},
        {"DISPLACEMENT_RESULT_MAX", "0.3"},
        {"CUTPLANE1_POSITION", "(1.5, 0.5, 0.25)"},
        {"CUTPLANE1_NORMAL", "(1, 0, 0)"},
        {"CUTPLANE1_SCALAR_NAME", "Stress"},
        {"CUTPLANE1_VECTOR_NAME", "Velocity"},
        {"CUTPLANE2_POSITION", "(0, 0, 0.5)"},
        {"CUTPLANE2_NORMAL", "(0, 0, 1)"},
        {"ISOSURFACE1_ISO_VALUE", "2.5"},
        // The result the iso value belongs to, also without a mapped scalar.
        {"ISOSURFACE1_ISO_SCALAR_NAME", "Stress"},
        {"ISOSURFACE1_MAP_VECTOR_NAME", "Velocity"},
        {"ISOVOLUME1_ISO_VALUE_MIN", "1"},
        {"ISOVOLUME1_ISO_VALUE_MAX", "2"},
        {"ISOVOLUME1_ISO_SCALAR_NAME", "Stress"},
        {"ISOVOLUME1_MAP_SCALAR_NAME", "Strain"},
    };
    return s_values;
}

// The table with the changes applied: a value of "-" removes the key.
Values FieldTestExpected(const Values& changes)
{
    // A copy, so that one case cannot alter the shared table for the next.
    Values expected = FieldTestAllKeys();
    for (const auto& change : changes)
    {
        // Only "-" removes a key. An empty string is a real expectation: the key must be there
        // with no text. A key the table lacks is added.
        if (change.second == "-")
            expected.erase(change.first);
        else
            expected[change.first] = change.second;
    }
    return expected;
}

// Comparing the difference with an empty string, rather than the maps with each other, makes a
// failure print just the keys that are wrong.
TEST(FieldValuesGeneratorTest, GivesEveryKeyOfTheModel)
{
    FieldTestModel bar;
    EXPECT_EQ(FieldTestDiff(FieldTestValues(bar.model.p()), FieldTestAllKeys()), "");
    // Nothing is kept between calls.
    EXPECT_EQ(FieldTestDiff(FieldTestValues(bar.model.p()), FieldTestAllKeys()), "");
}

TEST(FieldValuesGeneratorTest, NullModelGivesNoKey)
{
    // Calls the generator directly, without a model or the grid set-up that FieldTestModel would
    // bring.
    EXPECT_TRUE(FieldValuesGenerator::getFieldValuesFromModel(nullptr).empty());
}

// Covers the type names at both ends of their lists and beyond, and the way the path is cut from
// the first file name. Only the database changes between cases, so the model is not updated again.
TEST(FieldValuesGeneratorTest, DatabaseVariants)
{
    const struct
    {
        // Printed when the case fails, since all cases share one EXPECT_EQ.
        const char* what;
        int simulationType;
        int solutionType;
        std::vector<std::wstring> files;
        // Only the differences from the full table. A type outside its list drops the key, while
        // an empty file list keeps both file keys with empty text. In the last case the name ends
        // in a separator, so all of "x\y\" counts as path and becomes "x/y/".
        Values changes;
    } cases[] = {
        {"first types", 0, 0, {L"/data/run/a.krf"},
         {{"DATABASE_SIMULATION_TYPE", "Structural"}, {"DATABASE_SOLUTION_TYPE", "Static"},
          {"DATABASE_PATH", "/data/run/"}, {"DATABASE_FILENAME", "/data/run/a.krf"}}},
        {"last types", 7, 11, {L"a.krf", L"b.krf"},
         {{"DATABASE_SIMULATION_TYPE", "Other"}, {"DATABASE_SOLUTION_TYPE", "Other"}, {"DATABASE_PATH", ""},
          {"DATABASE_FILENAME", "a.krf, b.krf"}}},
        {"types past the lists", 8, 12, {},
         {{"DATABASE_SIMULATION_TYPE", "-"}, {"DATABASE_SOLUTION_TYPE", "-"}, {"DATABASE_PATH", ""},
          {"DATABASE_FILENAME", ""}}},
        {"negative types", -1, -1, {L"x\\y\\"},
         {{"DATABASE_SIMULATION_TYPE", "-"}, {"DATABASE_SOLUTION_TYPE", "-"}, {"DATABASE_PATH", "x/y/"},
          {"DATABASE_FILENAME", "x\\y\\"}}},
    };
    // One model serves all the cases. This works because each case sets both types and the whole
    // file list again, so nothing of the case before shows through.
    FieldTestModel bar;
    KRDatabase* database = bar.model->internal_krFrameSet()->GetDatabase();
    for (const auto& c : cases)
    {
        KRDataFEMSimulationInfo& info = database->GetMetaData()->GetSimulationInfo();
        info.SetType(static_cast<KRFEMSimulationType>(c.simulationType));
        info.SetSolutionType(static_cast<KRFEMSolutionType>(c.solutionType));
        KRStringArray files;
        for (const std::wstring& file : c.files) files.AddGrow(KRString(file.c_str()));
        database->SetFilenames(files);
        EXPECT_EQ(FieldTestDiff(FieldTestValues(bar.model.p()), FieldTestExpected(c.changes)), "") << c.what;
    }
}

// Changes the model, its specification or its features and checks which keys follow. No case
// updates the model after its change, so the specification is expected to be read as it stands at
// the call.
TEST(FieldValuesGeneratorTest, ModelVariants)
{
    // The keys that need a current frame, each marked for removal. The database, result and
    // feature keys are not among them.
    const Values noFrame = {{"CASE_NUM_PARTS", "-"},          {"FRAME_BOUNDING_BOX_MIN", "-"},
                            {"FRAME_BOUNDING_BOX_MAX", "-"},  {"FRAME_NUM_ELEMENTS", "-"},
                            {"FRAME_NUM_NODES", "-"},         {"FRAME_TIMESTEP", "-"},
                            {"FRAME_TIMESTEP_REF_VALUE", "-"}, {"FRAME_TIMESTEP_REF_TYPE", "-"}};
    struct Case
    {
        const char* what;
        // Applied to a fresh model before the values are taken.
        std::function<void(FieldTestModel&)> change;
        Values changes;
    };
    Values cleared = noFrame;
    // Without frames no range is known either, and the boxes are empty.
    for (const char* key : {"SCALAR_RESULT_MIN", "SCALAR_RESULT_MAX", "VECTOR1_RESULT_MIN", "VECTOR1_RESULT_MAX",
                            "DISPLACEMENT_RESULT_MIN", "DISPLACEMENT_RESULT_MAX"})
        cleared[key] = "-";
    // The case boxes are not removed but replaced. An empty box has its minimum at the largest
    // double and its maximum at the lowest, so any point added to it would set both; with six
    // digits they print as 1.79769e+308 and its negative.
    cleared["CASE_BOUNDING_BOX_MIN"] = "(1.79769e+308, 1.79769e+308, 1.79769e+308)";
    cleared["CASE_BOUNDING_BOX_MAX"] = "(-1.79769e+308, -1.79769e+308, -1.79769e+308)";
    // An entry lists only what its change affects, so any other key that moves fails the case as
    // well. In "second frame" just the three time step keys differ: both states have the same
    // geometry, and the ranges already cover both.
    const Case cases[] = {
        {"second frame", [](FieldTestModel& m) { m.model->setCurrentFrameIndex(1); },
         {{"FRAME_TIMESTEP", "State Id: 2"}, {"FRAME_TIMESTEP_REF_VALUE", "0"}, {"FRAME_TIMESTEP_REF_TYPE", "3"}}},
        {"no frames", [](FieldTestModel& m) { m.model->clearVisualization(); }, cleared},
        {"no results shown",
         [](FieldTestModel& m) {
             // An id of -1 stands for no result. All keys of the shown results go, but the names
             // at the cutting planes and iso features stay, as those have result ids of their own.
             m.model->modelSpec().setFringesResultId(-1);
             m.model->modelSpec().setVectorResultIds({});
             m.model->modelSpec().setDisplacementResultId(-1);
         },
         {{"SCALAR_RESULT_NAME", "-"},         {"SCALAR_RESULT_ID", "-"},        {"SCALAR_RESULT_MAPPING", "-"},
          {"SCALAR_RESULT_MIN", "-"},          {"SCALAR_RESULT_MAX", "-"},       {"VECTOR1_RESULT_NAME", "-"},
          {"VECTOR1_RESULT_ID", "-"},          {"VECTOR1_RESULT_MAPPING", "-"}, {"VECTOR1_RESULT_MIN", "-"},
          {"VECTOR1_RESULT_MAX", "-"},         {"VECTOR2_RESULT_NAME", "-"},    {"VECTOR2_RESULT_ID", "-"},
          {"VECTOR2_RESULT_MAPPING", "-"},     {"DISPLACEMENT_RESULT_NAME", "-"}, {"DISPLACEMENT_RESULT_ID", "-"},
          {"DISPLACEMENT_RESULT_MIN", "-"},    {"DISPLACEMENT_RESULT_MAX", "-"}}},
        // Held by no frame: the range keys are left out.
        {"fringes of a result no state holds, mapped per element node",
         [](FieldTestModel& m) { m.model->modelSpec().setFringesResultId(5); },
         {{"SCALAR_RESULT_NAME", "Strain"},
          {"SCALAR_RESULT_ID", "5"},
          {"SCALAR_RESULT_MAPPING", "Element Node"},
          {"SCALAR_RESULT_MIN", "-"},
          {"SCALAR_RESULT_MAX", "-"}}},
        {"vectors in the other order", [](FieldTestModel& m) { m.model->modelSpec().setVectorResultIds({7, 2}); },
         {{"VECTOR1_RESULT_NAME", ""},
          {"VECTOR1_RESULT_ID", "-1"},
          {"VECTOR1_RESULT_MAPPING", "Other"},
          {"VECTOR1_RESULT_MIN", "-"},
          {"VECTOR1_RESULT_MAX", "-"},
          {"VECTOR2_RESULT_NAME", "Velocity"},
          {"VECTOR2_RESULT_ID", "2"},
          {"VECTOR2_RESULT_MAPPING", "Node"},
          {"VECTOR2_RESULT_MIN", "1"},
          {"VECTOR2_RESULT_MAX", "3.16228"}}},
        {"no features",
         [](FieldTestModel& m) {
             // With the lists empty no numbered feature key may be left, and the keys of the shown
             // results must not change.
             m.model->removeAllCuttingPlanes();
             m.model->removeAllIsosurfaces();
             m.model->removeAllIsovolumes();
         },
         {{"CUTPLANE1_POSITION", "-"},          {"CUTPLANE1_NORMAL", "-"},
          {"CUTPLANE1_SCALAR_NAME", "-"},       {"CUTPLANE1_VECTOR_NAME", "-"},
          {"CUTPLANE2_POSITION", "-"},          {"CUTPLANE2_NORMAL", "-"},
          {"ISOSURFACE1_ISO_VALUE", "-"},       {"ISOSURFACE1_ISO_SCALAR_NAME", "-"},
          {"ISOSURFACE1_MAP_VECTOR_NAME", "-"}, {"ISOVOLUME1_ISO_VALUE_MIN", "-"},
          {"ISOVOLUME1_ISO_VALUE_MAX", "-"},    {"ISOVOLUME1_ISO_SCALAR_NAME", "-"},
          {"ISOVOLUME1_MAP_SCALAR_NAME", "-"}}},
        // An iso result the directory does not know gives the empty name.
        {"an isosurface on an unknown result", [](FieldTestModel& m) { m.model->isosurface(0)->setIsoScalarResultId(9); },
         {{"ISOSURFACE1_ISO_SCALAR_NAME", ""}}},
    };
    for (const Case& c : cases)
    {
        // Made anew for each case, because a change such as clearVisualization() would carry over
        // into the next one.
        FieldTestModel bar;
        c.change(bar);
        EXPECT_EQ(FieldTestDiff(FieldTestValues(bar.model.p()), FieldTestExpected(c.changes)), "") << c.what;
    }
}

// Without a data source there is no directory to look names up in. Positions, normals and iso
// values are still given, as they come from the features themselves.
TEST(FieldValuesGeneratorTest, ModelWithoutSourceGivesTheKeysThatNeedNoDirectory)
{
    // Needed here because this test builds its model without FieldTestModel, whose constructor
    // does this for the others.
    FieldTestInitializeGrid();
    PtrRef<qln::ug::UnstructGridModel> model(new qln::ug::UnstructGridModel);
    PtrRef<qln::ug::Isosurface> surface = new qln::ug::Isosurface;
    surface->setIsoScalarResultId(1);
    surface->setIsoValue(-0.5);
    model->addIsosurface(surface.p());
    PtrRef<qln::ug::CuttingPlane> plane = new qln::ug::CuttingPlane;
    plane->setPoint(qln::Vec3d(1, 2, 3));
    plane->setNormal(qln::Vec3d(0, 1, 0));
    // Mapped on purpose: CUTPLANE1_SCALAR_NAME must be left out all the same. The iso scalar set
    // above likewise gives no name key, unlike an unknown result in an existing directory, which
    // gives an empty name.
    plane->setMapScalarResultId(1);
    model->addCuttingPlane(plane.p());
    // Asks for fringes, yet no SCALAR_RESULT key is expected.
    model->modelSpec().setFringesResultId(1);
    // Written out in full instead of as changes to the table, since so few keys remain. The model
    // was never updated, so the case boxes are the empty ones.
    const Values expected = {
        {"CASE_BOUNDING_BOX_MIN", "(1.79769e+308, 1.79769e+308, 1.79769e+308)"},
        {"CASE_BOUNDING_BOX_MAX", "(-1.79769e+308, -1.79769e+308, -1.79769e+308)"},
        {"CUTPLANE1_POSITION", "(1, 2, 3)"},
        {"CUTPLANE1_NORMAL", "(0, 1, 0)"},
        {"ISOSURFACE1_ISO_VALUE", "-0.5"},
    };
    EXPECT_EQ(FieldTestDiff(FieldTestValues(model.p()), expected), "");
}

} // namespace
