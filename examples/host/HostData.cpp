// The data side of the grid API: the result-calculator plug-in loaded before
// any source opens, the native file's source with its directory and every
// kind of info record, a state built by hand from the data containers into a
// memory source, a host reader behind a reader source, a merged source,
// element and node sets, the results queries and a custom result.

#include "Host.h"

#include "qlnExpExportDataSourceKRFx.h"

#include "qlnUgCustomResultFunction.h"
#include "qlnUgCustomResultGenerator.h"
#include "qlnUgDataElementSet.h"
#include "qlnUgDataElementSetBuilder.h"
#include "qlnUgDataElementSetItem.h"
#include "qlnUgDataElements.h"
#include "qlnUgDataGeometry.h"
#include "qlnUgDataNodeSet.h"
#include "qlnUgDataNodeSetItem.h"
#include "qlnUgDataNodes.h"
#include "qlnUgDataPart.h"
#include "qlnUgDataPartDisplacement.h"
#include "qlnUgDataPartScalar.h"
#include "qlnUgDataPartSymmetricTensor.h"
#include "qlnUgDataPartVector.h"
#include "qlnUgDataPartVisibility.h"
#include "qlnUgDataReader.h"
#include "qlnUgDataResultDisplacement.h"
#include "qlnUgDataResultGroup.h"
#include "qlnUgDataResultScalar.h"
#include "qlnUgDataResultSymmetricTensor.h"
#include "qlnUgDataResultTransformation.h"
#include "qlnUgDataResultVector.h"
#include "qlnUgDataResultVisibility.h"
#include "qlnUgDataSourceDirectory.h"
#include "qlnUgDataSourceInterface.h"
#include "qlnUgDataSourceKRF.h"
#include "qlnUgDataSourceKRFx.h"
#include "qlnUgDataSourceMemory.h"
#include "qlnUgDataSourceMerged.h"
#include "qlnUgDataSourceReader.h"
#include "qlnUgDataState.h"
#include "qlnUgDataStateSpec.h"
#include "qlnUgElement.h"
#include "qlnUgElementsQuery.h"
#include "qlnUgEnums.h"
#include "qlnUgError.h"
#include "qlnUgModelSpec.h"
#include "qlnUgPartInfo.h"
#include "qlnUgResultCalculatorParams.h"
#include "qlnUgResultInfo.h"
#include "qlnUgResultsQuery.h"
#include "qlnUgResultsQueryItem.h"
#include "qlnUgResultsQueryResult.h"
#include "qlnUgResultsQueryResultPosition.h"
#include "qlnUgSectionCategoryInfo.h"
#include "qlnUgSectionGroupInfo.h"
#include "qlnUgSectionInfo.h"
#include "qlnUgSetInfo.h"
#include "qlnUgSimulationInfo.h"
#include "qlnUgStateGroupInfo.h"
#include "qlnUgStateInfo.h"
#include "qlnUgUnstructGridModel.h"

#include "qlnImage.h"
#include "qlnImageResources.h"
#include "qlnMat4d.h"
#include "qlnPropertySetCollection.h"
#include "qlnPtrRef.h"
#include "qlnSymmetricTensor.h"

#include <cmath>
#include <cstdio>
#include <vector>

namespace host {
namespace {

using namespace qln::ug;

// A host's own reader: one geometry of one quad (part 10) whose corners
// rise with the state id, and a per-node scalar "Height" (id 1) that is
// the corner's z.
class QuadReader : public DataReader
{
public:
    // Accepts whatever non-empty name it gets and reads nothing from disk, so opening "quad"
    // succeeds without a file of that name. An empty name sets ERR_FILE_NOT_FOUND and returns
    // false. useReaderSource depends on both outcomes.
    bool open(const qln::Str& filename, Error* error) override
    {
        if (filename.isEmpty())
        {
            Error::safeSetErrorCode(error, Error::ERR_FILE_NOT_FOUND);
            return false;
        }
        return true;
    }
    // open acquires nothing, so there is nothing to release.
    void close() override {}
    // The answer 1 is why the read methods can ignore their geometry index and why the part info
    // is filed under index 0.
    size_t geometryCount() override { return 1; }
    // Lists what the reader can deliver. The ids filed here must agree with the read methods:
    // states 1 and 2, part 10 and scalar result 1.
    bool initializeDirectory(DataSourceDirectory* directory, Error* /*error*/) override
    {
        directory->addStateInfo(StateInfo(1, "First", StateInfo::TIME, 0.5));
        // The state id doubles as the height of the quad's far edge, so state 2 puts that edge at
        // z = 2. The reference value 1.0 is a separate number, which useInfoRecords looks up
        // again.
        directory->addStateInfo(StateInfo(2, "Second", StateInfo::TIME, 1.0));
        // Same id as the DataPart that readGeometry builds. If the two differ, the name and the
        // material no longer belong to the part that is drawn.
        PartInfo part(10, "Quad");
        part.setPartData("material", "steel");
        directory->setPartInfo(0, part);
        // PER_NODE matches the four values readScalarResult hands out for the four corners.
        directory->setScalarResultInfo(ResultInfo(SCALAR, 1, "Height", PER_NODE));
        // Groups and states share one id space.
        StateGroupInfo group(10, "Both");
        // Both members are states filed above; useInfoRecords expects a count of 2 and finds id 2
        // in the group.
        group.addStateId(1);
        group.addStateId(2);
        directory->setStateGroupInfo(group);
        directory->setSetInfo(SetInfo(4, "Top", "The upper edge"));
        return true;
    }
    // Builds the quad afresh for each call, its shape depending on the state id alone. It fills
    // the geometry it is given and has no failing path, so an id outside 1 and 2 would also yield
    // a quad.
    bool readGeometry(int stateId, size_t /*geometryIndex*/, DataGeometry* geometry, Error* /*error*/) override
    {
        // Created with false, and no node ids are set; handMadeState passes true and then sets
        // them.
        qln::PtrRef<DataNodes> nodes = new DataNodes(false);
        const double z = stateId;
        // Node order matters twice: the element below indexes these positions, and
        // readScalarResult lists its values in the same order. In state 2 the corners are (0,0,0),
        // (1,0,0), (1,1,2) and (0,1,2).
        nodes->setNodes({qln::Vec3d(0, 0, 0), qln::Vec3d(1, 0, 0), qln::Vec3d(1, 1, z), qln::Vec3d(0, 1, z)});
        qln::PtrRef<DataElements> elements = new DataElements(false, 0);
        // The indices walk round the edge of the quad. Swapping two neighbours, such as 0, 2, 1,
        // 3, would make the outline cross itself.
        elements->addElement(Element::QUADS, std::vector<unsigned int>{0, 1, 2, 3});
        qln::PtrRef<DataPart> part = new DataPart(10);
        part->setNodes(nodes.p());
        part->setElements(elements.p());
        geometry->addPart(part.p());
        return true;
    }
    // Returns the z of each corner, computed from the state id instead of being read from the
    // geometry. A change to the corners in readGeometry therefore has to be repeated here.
    bool readScalarResult(int stateId, size_t /*geometryIndex*/, int resultId, DataResultScalar* result,
                          Error* /*error*/) override
    {
        // An unknown result is refused through the return value alone; the error object stays
        // untouched.
        if (resultId != 1) return false;
        qln::PtrRef<DataPartScalar> values = new DataPartScalar;
        // The first two corners lie at z = 0, the last two at the state's height. State 2 gives 0,
        // 0, 2, 2, which is where the maximum of 2 checked in useReaderSource comes from.
        values->setValues(std::vector<double>{0, 0, double(stateId), double(stateId)});
        // One block of values is added because readGeometry adds one part.
        result->addPart(values.p());
        return true;
    }
};

// Twice the argument, item by item.
class Twice : public CustomResultFunction
{
public:
    // Declares one input with one component and an output with one component. computeItem relies
    // on this when it indexes inputs[0][0] and output[0] without looking at the sizes.
    Twice()
    {
        setInputDimensions({1});
        setOutputDimension(1);
    }
    // Works on a single item and keeps no state between calls. An x value of 2 on a node becomes
    // 4; returning true reports that a value was written.
    bool computeItem(const std::vector<const double*>& inputs, double* output) override
    {
        output[0] = 2.0 * inputs[0][0];
        return true;
    }
};

// A state of one geometry with one part (id 1) of two unit cubes side by
// side along x (element 0 from x = 0 to 1, element 1 from 1 to 2), built
// from the data containers, with a result of every kind.
qln::PtrRef<DataState> handMadeState(int stateId)
{
    // Node x + 3 y + 6 z at (x, y, z), x from 0 to 2, y and z 0 or 1.
    std::vector<qln::Vec3d> corners;
    // Runs parallel to corners: entry i is the id of node i.
    std::vector<int> ids;
    // x runs fastest, then y, then z. That nesting is what makes a node's position in the list
    // equal x + 3 y + 6 z, and the cube connectivity below is written against those positions.
    for (int z = 0; z < 2; ++z)
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 3; ++x)
            {
                corners.push_back(qln::Vec3d(x, y, z));
                // The id is the position plus 101, so that ids and indices cannot be mistaken for
                // each other. Node (2, 0, 0) has index 2 and id 103, the pair checked in
                // useHandMadeData; node (1, 1, 1) has index 10 and id 111.
                ids.push_back(101 + x + 3 * y + 6 * z);
            }
    qln::PtrRef<DataNodes> nodes = new DataNodes(true);
    nodes->setNodes(corners);
    nodes->setNodeIds(ids);
    // Passed true because ids are set below, and 1 for the one user property; the reader's quad,
    // which has neither, passes false and 0.
    qln::PtrRef<DataElements> elements = new DataElements(true, 1);
    // Eight node indices per cube: the face at z = 0 in a loop, then the face at z = 1 in the same
    // sequence. For the first cube 0, 1, 4, 3 is (0,0), (1,0), (1,1), (0,1) in x and y, and adding
    // 6 to each gives the upper face. The second cube is the first shifted by one node in x, so
    // both share nodes 1, 4, 7 and 10.
    const unsigned int cubes[] = {0, 1, 4, 3, 6, 7, 10, 9, 1, 2, 5, 4, 7, 8, 11, 10};
    // The last argument is the length of the index array, 2 elements of 8 nodes. It has to follow
    // any change to the array.
    elements->addElements(Element::HEXAHEDRONS, 2, cubes, 16);
    // Ids start at 1 while indices start at 0, so id 2 is found at index 1 later.
    elements->setElementId(0, 1);
    elements->setElementId(1, 2);
    // useHandMadeData reads the 7 back with the same first two arguments.
    elements->setUserProperty(0, 1, 7);
    qln::PtrRef<DataPart> part = new DataPart(1);
    part->setNodes(nodes.p());
    part->setElements(elements.p());
    qln::PtrRef<DataGeometry> geometry = new DataGeometry;
    geometry->addPart(part.p());

    // The state is made for one geometry, which goes into slot 0 on the next line.
    qln::PtrRef<DataState> state = new DataState(stateId, 1);
    state->setGeometry(0, geometry.p());
    // The result group is asked for by geometry, so the geometry is put into the state before this
    // call.
    DataResultGroup* results = state->results(geometry.p());

    // Scalar 1: the node's x; vector 1: (1, 0, 0) everywhere.
    qln::PtrRef<DataResultScalar> scalar = new DataResultScalar(1, PER_NODE);
    // Values carry no node ids; they are matched to nodes by position, so the list must have
    // twelve entries in the order of corners.
    qln::PtrRef<DataPartScalar> scalarPart = new DataPartScalar;
    std::vector<double> xs;
    // Gives 0, 1, 2 four times over, hence the range of 0 to 2 that useHandMadeData expects.
    for (const qln::Vec3d& corner : corners) xs.push_back(corner.x());
    scalarPart->setValues(xs);
    scalar->addPart(scalarPart.p());
    results->addScalar(scalar.p());

    qln::PtrRef<DataResultVector> vector = new DataResultVector(1, PER_NODE);
    qln::PtrRef<DataPartVector> vectorPart = new DataPartVector;
    // Sized from corners so that the count follows the node list. Each vector has length 1, which
    // the magnitude check relies on.
    vectorPart->setValues(std::vector<qln::Vec3d>(corners.size(), qln::Vec3d(1, 0, 0)));
    vector->addPart(vectorPart.p());
    results->addVector(vector.p());

    qln::PtrRef<DataResultDisplacement> displacement = new DataResultDisplacement(1);
    qln::PtrRef<DataPartDisplacement> displacementPart = new DataPartDisplacement;
    // The same shift of 0.5 along z for each node, so it does not matter which node the later
    // check reads.
    displacementPart->setValues(std::vector<qln::Vec3d>(corners.size(), qln::Vec3d(0, 0, 0.5)));
    displacement->addPart(displacementPart.p());
    results->addDisplacement(displacement.p());

    // Per element, unlike the scalar and the vector, so it takes two values, one for each cube,
    // instead of twelve.
    qln::PtrRef<DataResultSymmetricTensor> tensor = new DataResultSymmetricTensor(1, PER_ELEMENT);
    qln::PtrRef<DataPartSymmetricTensor> tensorPart = new DataPartSymmetricTensor;
    // Unequal leading components keep the von Mises value above zero: with 4, 5 and 6 as the
    // normal stresses it is the square root of 3, about 1.73. Three equal normal stresses without
    // shear would give 0 and fail the later check.
    tensorPart->setValues({qln::SymmetricTensor(1, 2, 3, 0, 0, 0), qln::SymmetricTensor(4, 5, 6, 0, 0, 0)});
    tensor->addPart(tensorPart.p());
    results->addSymmetricTensor(tensor.p());

    qln::PtrRef<DataResultTransformation> transformation = new DataResultTransformation;
    // One matrix for the one part; the later check expects a part count of 1.
    transformation->addPart(qln::Mat4d());
    results->setTransformation(transformation.p());

    qln::PtrRef<DataResultVisibility> visibility = new DataResultVisibility;
    qln::PtrRef<DataPartVisibility> visibilityPart = new DataPartVisibility;
    // Two flags for the two cubes, both visible.
    visibilityPart->setValues(std::vector<bool>{true, true});
    visibility->addPart(visibilityPart.p());
    results->setVisibility(visibility.p());
    return state;
}

// The info records as values, then as a host reader's directory files them.
void useInfoRecords(Run& run, const DataSourceDirectory& directory)
{
    // These first records stand alone: they are built, compared and dropped without touching the
    // directory.
    SimulationInfo simulation;
    simulation.setTitle("Plate");
    simulation.setType(STRUCTURAL_SIMULATION);
    simulation.setSolutionType(STATIC_SOLUTION);
    run.check(simulation.title() == qln::Str("Plate") && simulation.type() == STRUCTURAL_SIMULATION,
              "a simulation info keeps its title and type");
    // The ids chain the three records together: the section names its category, and the group
    // lists its sections. Taking them from category.id() and section.id() keeps the links right if
    // a number changes.
    SectionCategoryInfo category(1, "Shell");
    SectionInfo section(10, "Top", category.id());
    SectionGroupInfo sections(1, "Layers", {section.id()});
    run.check(section.categoryId() == 1 && sections.sectionIds() == std::vector<int>{10} &&
                  SectionInfo(section) == section && SectionCategoryInfo(category) == category &&
                  SectionGroupInfo(sections) == sections,
              "the section records keep and copy what they were given");

    // From here on the directory must be the one QuadReader::initializeDirectory filled, because
    // the ids 10, 4 and 10 are the ones filed there. The group and the part may both be number 10,
    // as each kind has its own lookup.
    const StateGroupInfo group = directory.findStateGroupInfo(10);
    const SetInfo set = directory.findSetInfo(4);
    const PartInfo part = directory.findPartInfo(0, 10);
    run.check(group.stateCount() == 2 && group.hasStateId(2) && set.isValid() && set.name() == qln::Str("Top") &&
                  part.partDataValue("material") == qln::Str("steel") &&
                  directory.findStateInfo(2).referenceValue() == 1.0 &&
                  directory.findScalarResultInfo(1).name() == qln::Str("Height"),
              "a reader's directory files its info records");
}

// Takes the states of handMadeState through a memory source, step by step. A failed check is
// recorded but does not end the function, so later steps still run on whatever the earlier ones
// left.
void useHandMadeData(Run& run)
{
    qln::PtrRef<DataSourceMemory> memory = new DataSourceMemory(7, 1);
    // The second state is not even built if the first one is refused.
    run.check(memory->addState(handMadeState(1).p()) && memory->addState(handMadeState(2).p()),
              "a memory source takes hand-made states");
    // The directory has to be brought up to date before the custom result below, which takes the
    // front of its scalar list; on an empty list that would be undefined.
    memory->updateDirectoryFromStates();
    run.check(memory->updateAllDerivedResults(), "a memory source derives its results");
    // Index 0 is the state added first, the one with id 1. The pointers taken from it point into
    // the source, so memory has to outlive them.
    const DataState* state = memory->state(0);
    const DataPart* part = state->findPart(0, 1);
    // The part is tested before it is used, and the rest of the chain is skipped if it is null. Id
    // 103 at index 2 and element id 2 at index 1 come from the numbering in handMadeState.
    run.check(part && part->nodes()->nodeIndex(103) == 2 && part->elements()->elementIndex(2) == 1 &&
                  part->elements()->userProperty(0, 1) == 7 &&
                  Element::nodesPerElement(part->elements()->elementType(0)) == 8 &&
                  Element::isVolumeElement(part->elements()->singleElementType()),
              "the data containers find nodes and elements by id");

    const DataResultGroup* results = state->resultsFirstGeometry();
    const DataPartScalar* scalar = results->scalar(0)->part(0);
    double min = 0;
    double max = 0;
    // The range must be found first; min and max count only when valueRange returned true, as the
    // order of the tests ensures.
    run.check(scalar->valueRange(&min, &max) && min == 0 && max == 2, "a scalar part knows its range");
    run.check(results->vector(0)->part(0)->value(0).length() == 1 &&
                  results->displacement(0)->part(0)->value(3).z() == 0.5 &&
                  results->symmetricTensor(0)->part(0)->value(1).vonMises() > 0 &&
                  results->transformation()->partCount() == 1 && results->visibility()->part(0)->value(1),
              "every kind of result reads back");

    // Derived results, computed from the hand-made ones.
    qln::PtrRef<DataResultScalar> magnitude = new DataResultScalar(90, PER_NODE);
    run.check(results->vector(0)->deriveScalar(MAGNITUDE, magnitude.p()) && magnitude->part(0)->value(0) == 1,
              "a vector result derives its magnitude");
    // PER_ELEMENT, because the tensor it is derived from is given per element.
    qln::PtrRef<DataResultScalar> vonMises = new DataResultScalar(91, PER_ELEMENT);
    run.check(results->symmetricTensor(0)->deriveScalar(VON_MISES, vonMises.p()) && vonMises->partCount() == 1,
              "a tensor result derives its von Mises stress");
    qln::PtrRef<DataResultVector> moved = new DataResultVector(92, PER_NODE);
    // Unlike the two calls above, this one also takes the geometry that the displacement belongs
    // to.
    run.check(results->displacement(0)->deriveVector(DISPLACEMENT_VECTOR, moved.p(), state->firstGeometry()),
              "a displacement derives its vector");

    // Element and node sets over the hand-made part.
    DataElementSetBuilder builder(1);
    // The unique additions trust the caller; addItem looks first.
    builder.addUniqueItems(1, 1, {0});
    builder.addUniqueItem(DataElementSetItem(1, 1, 1));
    // The second cube is already in the builder, so this addition changes nothing, and the set
    // ends with two items, not three.
    builder.addItem(DataElementSetItem(1, 1, 1));
    qln::PtrRef<DataElementSet> both = builder.createSet();
    qln::PtrRef<DataElementSet> first = new DataElementSet(2);
    first->addItem(DataElementSetItem(1, 1, 0));
    // A copy under its own id. Subtracting from it leaves both with its two items, which the check
    // below confirms.
    qln::PtrRef<DataElementSet> second = new DataElementSet(*both, 3);
    // {cube 0, cube 1} minus {cube 0} leaves cube 1 as item 0.
    second->subtract(*first);
    run.check(both->itemCount() == 2 && second->item(0) == DataElementSetItem(1, 1, 1),
              "element sets build, copy and subtract");
    memory->addElementSet(both.p());
    // The lookup goes by set id: id 1 is at index 0, as the first set added.
    run.check(memory->elementSetIndex(1) == 0, "a source keeps element sets");
    qln::PtrRef<DataNodeSet> nodes = new DataNodeSet(1);
    nodes->addItems(1, 1, {0, 1, 2});
    qln::PtrRef<DataNodeSet> corner = new DataNodeSet(2);
    corner->addItem(DataNodeSetItem(1, 1, 2));
    // Changes nodes in place: {0, 1, 2} cut with {2} leaves node 2.
    nodes->intersect(*corner);
    run.check(nodes->itemCount() == 1 && nodes->item(0).nodeIndex() == 2, "node sets intersect");

    // Geometry questions about the part.
    ElementsQuery elements(part->elements(), part->nodes());
    // Both cubes have edges of length 1, so the volume is 1. The second runs from x = 1 to 2,
    // which puts its centroid at 1.5. The tolerance absorbs rounding in the computed values.
    run.check(std::fabs(elements.elementVolume(0) - 1.0) < 1e-12 && elements.elementCoordinates(1).size() == 8 &&
                  std::fabs(elements.elementCentroid(1).x() - 1.5) < 1e-12,
              "the elements query measures elements");

    // A custom result: twice the scalar, as the directory lists it.
    qln::PtrRef<CustomResultGenerator> generator = new CustomResultGenerator(1);
    generator->setArgumentType(0, SCALAR);
    generator->setFunction(new Twice);
    std::vector<ResultInfo> arguments{memory->directory()->scalarResultInfos().front()};
    // Ties together the pieces: the id 50, which differs from the hand-made scalar's id 1, the
    // argument to read and the generator that holds the function.
    const ResultInfo twice(SCALAR, 50, "Twice", PER_NODE, arguments, generator.p());
    // Listed in the directory before it is computed for a state.
    memory->directory()->setCustomResultInfo(twice);
    // Computes for the state with id 1, which is index 0 in the source. The count of 2 is the
    // hand-made scalar plus this result; state 2 is not computed here.
    run.check(memory->computeCustomResult(1, twice) && memory->state(0)->resultsFirstGeometry()->scalarCount() == 2,
              "a custom result computes into the state");

    std::printf("memory source: %zu states, %zu scalar results, custom \"%s\"\n", memory->stateCount(),
                memory->directory()->scalarResultInfos().size(), twice.name().c_str());
}

// Drives QuadReader from the outside: the source calls the reader's methods, and the checks
// compare what comes back with the numbers the reader makes up.
void useReaderSource(Run& run)
{
    qln::PtrRef<QuadReader> reader = new QuadReader;
    qln::PtrRef<DataSourceReader> source = new DataSourceReader(3, reader.p());
    Error error;
    // The refusal comes from QuadReader::open, whose error code must arrive here unchanged. The
    // same source is then opened again with a usable name.
    run.check(!source->open("", &error) && error.errorCode() == Error::ERR_FILE_NOT_FOUND,
              "a reader's refusal reaches the caller's error");
    run.check(source->open("quad", &error), "a reader source opens over a host reader");
    DataStateSpec spec;
    // Names the one result the reader delivers; another id would meet the refusal in
    // readScalarResult.
    spec.setScalarResultIds({1});
    run.check(source->loadState(2, spec, &error), "a reader source loads a state");
    double min = 0;
    double max = 0;
    // The maximum equals the state id, so asking state 2 also shows that the id reached the reader
    // correctly.
    run.check(source->scalarRange(2, 1, &min, &max) && max == 2, "a reader source knows a result's range");
    // Has to follow the successful open, since the directory is filled by the reader's
    // initializeDirectory.
    useInfoRecords(run, *source->directory());
    std::printf("reader source: %zu states, state 2 loaded\n", source->directory()->stateInfos().size());
}

} // namespace

// Builds a memory source with the one hand-made state of id 1. It takes no Run and reports
// nothing: if the state is refused, the caller gets a source without it and with its directory not
// updated.
qln::PtrRef<DataSourceMemory> makeCubesSource()
{
    qln::PtrRef<DataSourceMemory> memory = new DataSourceMemory(20, 1);
    if (memory->addState(handMadeState(1).p())) memory->updateDirectoryFromStates();
    return memory;
}

// Returns a model showing the given states of the sample, coloured by one scalar. Failures go to
// run and not to the caller, who receives a model even if the file did not open.
qln::PtrRef<UnstructGridModel> sampleModel(Run& run, const std::vector<int>& stateIds)
{
    qln::PtrRef<DataSourceKRF> source = new DataSourceKRF(1);
    Error error;
    run.check(source->open(qln::Str(run.krfFile.c_str()), &error), "the sample opens for a model");
    qln::PtrRef<UnstructGridModel> model = new UnstructGridModel;
    // The states and results named in the specification below are ids within this source.
    model->setDataSource(source.p());
    model->modelSpec().setStateIds(stateIds);
    // The same result id that useGridData queries, so the sample must contain scalar 5.
    model->modelSpec().setFringesResultId(5);
    // The specification must be complete by now, because the update works from it.
    run.check(model->updateVisualization(UnstructGridModel::FULL_UPDATE, nullptr, &error), "the sample's model updates");
    return model;
}

// Runs the grid data steps in a fixed order: plug-in, native file, KRFx copy with calculated
// results, queries, merging. The last two calls make their own sources and do not depend on the
// files opened here.
void useGridData(Run& run)
{
    // Plug-ins come first: a source takes the registered calculators when it
    // opens.
    run.check(DataSourceInterface::supportsResultCalculatorPlugins(), "result-calculator plug-ins are supported");
    run.check(DataSourceInterface::loadResultCalculatorPlugin(qln::Str(run.plugin.c_str())),
              "the example plug-in loads");

    const qln::Str file(run.krfFile.c_str());
    run.check(DataSourceKRF::isKRFFile(file) && !DataSourceKRF::fileContentsInfo(file).isEmpty(),
              "the sample is a native file");
    qln::PtrRef<DataSourceKRF> source = new DataSourceKRF(1);
    Error error;
    run.check(source->open(file, &error) && source->isOpen(), "the sample opens");
    // The sample stores no view properties: nothing is added.
    qln::PtrRef<qln::PropertySetCollection> properties = new qln::PropertySetCollection;
    qln::PtrRef<qln::ImageResources> images = new qln::ImageResources;
    // Here false is the expected answer, and both collections must still be empty afterwards.
    run.check(!source->fileProperties(properties.p(), images.p()) && properties->count() == 0 && images->count() == 0,
              "the sample has no view properties");

    // The zipped form of the sample, whose source hands its database the
    // plug-ins' calculators.
    const qln::Str zipped = run.path("plate.krfx");
    // Writes from the source opened above, so that open has to come first.
    qln::exp::ExportDataSourceKRFx writer(source.p());
    run.check(writer.write(zipped), "the sample is written as a KRFx file");
    qln::PtrRef<DataSourceKRFx> krfx = new DataSourceKRFx(2);
    run.check(krfx->open(zipped, &error), "the KRFx file opens");
    // The database made the plug-in's calculator when it opened (under the
    // id string the plug-in chose); the host makes a second one of its own.
    const DataSourceDirectory* directory = krfx->directory();
    // Kept as values, not references, so these records stay usable while calculators are added to
    // and removed from the directory below.
    const ResultInfo pressure = directory->scalarResultInfos().front();
    const ResultInfo scaled = directory->findScalarResultInfo(qln::Str("SCALED"));
    run.check(scaled.isValid() && scaled.resultCalculatorId() == qln::Str("example.scaled"),
              "the plug-in's result is listed");
    qln::Str refusal;
    // The new result appears in the directory already held; the file is not opened again before
    // the lookup that follows.
    run.check(krfx->createResultCalculator("example.scaled", "", "TRIPLED", &refusal),
              "the plug-in's calculator makes a second result");
    const ResultInfo tripled = directory->findScalarResultInfo(qln::Str("TRIPLED"));
    ResultCalculatorParams params;
    // The second calculator starts with a factor of 2. Reading the parameters first also fills
    // params, so the next step changes one entry and hands the set back.
    run.check(krfx->getResultCalculatorParams("example.scaled", "TRIPLED", &params) && params.value("factor") == 2.0,
              "the plug-in calculator reports its factor");
    params.setValue("factor", 3.0);
    // Has to happen before loadState, so that the loaded values are computed with 3 and not 2.
    run.check(krfx->setResultCalculatorParams("example.scaled", "TRIPLED", params),
              "the plug-in calculator takes another factor");
    DataStateSpec spec;
    // The pressure is requested along with the two calculated results because the check below
    // compares them with it.
    spec.setScalarResultIds({pressure.id(), scaled.id(), tripled.id()});
    run.check(krfx->loadState(1, spec, &error), "a state loads with the plug-in's results");
    // Calculated results live in the loaded state, not in the file.
    const DataResultGroup* loaded = krfx->state(krfx->stateIndex(1))->resultsFirstGeometry();
    // Results are found by id and not by an assumed position in the group.
    const DataResultScalar* pressureValues = loaded->scalar(loaded->scalarIndex(pressure.id()));
    const DataResultScalar* scaledValues = loaded->scalar(loaded->scalarIndex(scaled.id()));
    const DataResultScalar* tripledValues = loaded->scalar(loaded->scalarIndex(tripled.id()));
    // The pointers are tested before they are read. The comparison is exact, with no tolerance, so
    // the plug-in has to arrive at the very same doubles: a pressure of 1000 must give 2000 and
    // 3000.
    run.check(pressureValues && scaledValues && tripledValues &&
                  scaledValues->part(0)->value(0) == 2.0 * pressureValues->part(0)->value(0) &&
                  tripledValues->part(0)->value(0) == 3.0 * pressureValues->part(0)->value(0),
              "the plug-in computes its results");
    std::printf("plug-in results \"%s\" and \"%s\" of \"%s\"\n", scaled.idString().c_str(),
                tripled.idString().c_str(), scaled.name().c_str());
    // The result pointers above belong to this state and must not be used from here on.
    krfx->discardState(1);
    // A lookup of a missing result returns an info that is not valid, which is how the removal
    // shows. The plug-in's own result SCALED is left alone.
    run.check(krfx->deleteResultCalculator("example.scaled", "TRIPLED") &&
                  !directory->findScalarResultInfo(qln::Str("TRIPLED")).isValid(),
              "the host's plug-in result goes with its calculator");

    // Results queries of the file.
    DataStateSpec pressureOnly;
    pressureOnly.setScalarResultIds({5});
    // Back to the native source: it needs a loaded state of its own, as the one above belonged to
    // the KRFx source.
    run.check(source->loadState(1, pressureOnly, &error), "a state of the sample loads");
    ResultsQuery query(source.p());
    std::vector<ResultsQueryItem> items{ResultsQueryItem(0, 1)};
    std::vector<ResultsQueryResult> values;
    // The size is tested before values[0] is read, so an empty answer fails the check instead of
    // reading past the end.
    run.check(query.scalars(5, 1, 0, &items, &values) && values.size() == 1 &&
                  std::fabs(values[0].scalar() - 1000.12) < 1e-3,
              "a scalar query reads a node's value");
    ResultsQueryResultPosition lowest;
    ResultsQueryResultPosition highest;
    // The minimum is compared exactly and the maximum within 0.001. The positions also carry the
    // part where the value was found.
    run.check(query.minimumAndMaximumScalar(5, 1, 0, &lowest, &highest) && lowest.scalar() == 1000 &&
                  std::fabs(highest.scalar() - 1000.62) < 1e-3 && highest.partId() > 0,
              "a query finds a result's extremes and where they are");

    // A second source of the same file merged with the first.
    qln::PtrRef<DataSourceKRF> again = new DataSourceKRF(3);
    run.check(again->open(file, &error), "the sample opens again");
    qln::PtrRef<DataSourceMerged> merged = new DataSourceMerged(10, source.p());
    // append is reached only when the two sources are compatible. They are two separate sources
    // over one file, so their meshes agree.
    run.check(DataSourceMerged::areDataSourcesCompatible(source.p(), again.p()) && merged->append(again.p()),
              "two sources of the same mesh merge");

    useHandMadeData(run);
    useReaderSource(run);
}

} // namespace host
