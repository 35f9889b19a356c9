// The results facade over the two-geometry KRFx model: the current lists
// filtered by the shown state, their order, the lookups and their checks,
// loading on demand, and adding and removing custom results.

#include "AppMemoryModel.h"
#include "AppTestSupport.h"

#include "qlnAppModels.h"
#include "qlnAppParts.h"
#include "qlnAppResults.h"
#include "qlnAppStates.h"

#include "qlnUgCustomResultFunction.h"
#include "qlnUgCustomResultGenerator.h"
#include "qlnUgDataPartScalar.h"
#include "qlnUgDataResultScalar.h"
#include "qlnUgDataSource.h"
#include "qlnUgDataSourceDirectory.h"
#include "qlnUgModelSpec.h"

using qln::app::Models;
using qln::app::Parts;
using qln::app::Results;
using qln::app::States;
using qln::ug::ResultInfo;

namespace {

// The fixture joins the singletons the tests share: open() makes a model current through Models
// and, when asked, shows a state and picks a part, and Results then answers from those settings.
// Tests set the facade's answers against the directory that open() returns, which is not filtered
// by the shown state. custom() only builds an info; nothing is registered until a test passes it
// to Results::add().
class AppResults : public apptest::AppFacadeTest
{
protected:
    // The KRFx model, opened; updated (state 1 shown, part 0 current) when
    // asked.
    qln::ug::DataSourceDirectory* open(const char* name, bool update)
    {
        qln::ug::UnstructGridModel* model = Models::instance()->open(qln::Str(apptest::krfxFile(name)), nullptr);
        // The check is not fatal because gtest's ASSERT macros need a function that returns void.
        // A model that did not open shows up as the null return below, on which a caller can stop
        // with its own ASSERT_NE.
        EXPECT_NE(nullptr, model);
        // Without the update no state is shown. The list test depends on that to see the
        // directory's whole lists before it updates the model itself.
        if (update)
        {
            EXPECT_TRUE(apptest::updateCurrentModel());
            Parts::instance()->setCurrentIndex(0);
        }
        return model ? model->dataSource()->directory() : nullptr;
    }

    // A custom scalar over the arguments (the function is never run here).
    ResultInfo custom(const char* name, std::vector<ResultInfo> arguments)
    {
        // The generator is sized from the same vector that the info takes as its arguments, so the
        // two counts agree: for custom("C", {a, b}) both are 2. An argument may itself be a custom
        // info, which is how chains of dependants are built.
        qln::PtrRef<qln::ug::CustomResultGenerator> generator = new qln::ug::CustomResultGenerator(arguments.size());
        generator->setFunction(m_function.p());
        return ResultInfo(qln::ug::SCALAR, qln::Str(name), qln::ug::PER_NODE, arguments, generator.p());
    }

    // One function object serves all the custom results of a test. The fixture's reference keeps
    // it alive until the test ends, while the generators are handed a plain pointer.
    qln::PtrRef<qln::ug::CustomResultFunction> m_function = new qln::ug::CustomResultFunction;
};

} // namespace

// No model is opened here. Each of the five count calls reports the same message, so the total of
// five is taken before the two data lookups run, and the record is cleared before the add and
// remove calls, which are expected to report nothing.
TEST_F(AppResults, WithoutModelEveryListIsEmptyAfterItsCheck)
{
    // The recorder has to exist before the calls: failed checks are collected in it and the calls
    // carry on to their fallback values, which are what the test compares.
    ugtest::ContinueAndRecord misuse;
    EXPECT_EQ(0u, Results::instance()->count());
    EXPECT_EQ(0u, Results::instance()->scalarCount());
    EXPECT_EQ(0u, Results::instance()->vectorCount());
    EXPECT_EQ(0u, Results::instance()->displacementCount());
    EXPECT_EQ(0u, Results::instance()->tensorCount());
    EXPECT_EQ(5u, apptest::countOf(misuse, "There are no results, cannot return any.")) << misuse.all();
    EXPECT_EQ(nullptr, Results::instance()->currentDataResultScalar(ResultInfo(qln::ug::SCALAR, 1, "T", qln::ug::PER_NODE)));
    EXPECT_EQ(nullptr, Results::instance()->currentDataPartScalar(ResultInfo(qln::ug::SCALAR, 1, "T", qln::ug::PER_NODE)));
    misuse.clear();
    // The argument is written out by hand, as there is no directory to take a real one from.
    const ResultInfo info = custom("Lonely", {ResultInfo(qln::ug::SCALAR, 1, "T", qln::ug::PER_NODE)});
    Results::instance()->add(info);
    Results::instance()->remove(info);
    Results::instance()->removeAll();
    EXPECT_EQ(0u, misuse.count()) << misuse.all();
}

// In the combined list scalars come first, then vectors, tensors and displacements, so a kind
// starts at the sum of the sizes before it. With 3 scalars, 1 vector and 1 tensor, for example,
// the vector is at 3, the tensor at 4 and the first displacement at 5.
TEST_F(AppResults, TheListsFollowTheShownStateInTheirKindOrder)
{
    qln::ug::DataSourceDirectory* dir = open("app-res-lists.krfx", false);
    ASSERT_NE(nullptr, dir);
    Results* results = Results::instance();
    // No state shown: the directory's whole lists.
    EXPECT_EQ(dir->scalarResultInfos().size(), results->scalarCount());
    const size_t scalars = dir->scalarResultInfos().size();
    const size_t vectors = dir->vectorResultInfos().size();
    const size_t tensors = dir->symmetricTensorResultInfos().size();
    const size_t displacements = dir->displacementResultInfos().size();
    // This one is fatal because the positions below are sums of these sizes; if the total
    // disagreed, they would point at the wrong entries.
    ASSERT_EQ(scalars + vectors + tensors + displacements, results->count());
    EXPECT_EQ(dir->vectorResultInfos()[0], results->resultInfo(scalars));
    EXPECT_EQ(dir->symmetricTensorResultInfos()[0], results->resultInfo(scalars + vectors));
    EXPECT_EQ(dir->displacementResultInfos()[0], results->resultInfo(scalars + vectors + tensors));
    EXPECT_EQ(qln::Str("Stress"), results->tensorInfo(0).name());
    EXPECT_EQ(qln::Str("Displacement"), results->displacementInfo(0).name());
    EXPECT_EQ(nullptr, results->currentDataResultScalar(results->scalarInfo(0))) << "no state shown";

    // State 2 has no Pressure: neither counted nor found.
    ASSERT_TRUE(apptest::updateCurrentModel());
    // The index counts from 0, so 1 shows state 2.
    States::instance()->setCurrentIndex(1);
    // The size was taken from the directory before a state was shown. One less means that a single
    // scalar dropped out of the current list, while the directory goes on holding them all.
    EXPECT_EQ(scalars - 1, results->scalarCount());
    ugtest::ContinueAndRecord misuse;
    EXPECT_FALSE(results->scalarInfo(qln::Str("Pressure")).isValid());
    EXPECT_TRUE(misuse.has("foundInfo.isValid()", "Wildcard Pressure not found")) << misuse.all();
    // Here the info comes from the directory by its id, so the index search is tried without the
    // name lookup that has just failed.
    EXPECT_EQ(qln::UNDEFINED_SIZE_T, results->indexOf(dir->findScalarResultInfo(2)));
}

// The first half checks that lookups by position, by info and by pattern agree with one another.
// The table then runs one failing call per row, and the last block counts the checks that a single
// wrong call sets off.
TEST_F(AppResults, LookupsByPositionEqualityAndPattern)
{
    qln::ug::DataSourceDirectory* dir = open("app-res-lookups.krfx", true);
    ASSERT_NE(nullptr, dir);
    Results* results = Results::instance();
    const ResultInfo temperature = results->scalarInfo(qln::Str("Temp*"));
    ASSERT_TRUE(temperature.isValid());
    EXPECT_EQ(temperature, results->resultInfo(qln::Str("Temperature")));
    // Scalars lead the combined list, so a scalar has the same index there as in the scalar list.
    // For the other kinds the two differ by the sizes of the kinds before them.
    EXPECT_EQ(results->scalarIndexOf(temperature), results->indexOf(temperature));
    EXPECT_EQ(temperature, results->scalarInfo(results->scalarIndexOf(temperature)));
    // A bare star is accepted because the model has a single vector. A pattern must match exactly
    // one name: "*e*" in the table below matches more than one scalar and is refused.
    const ResultInfo velocity = results->vectorInfo(qln::Str("*"));
    EXPECT_EQ(qln::Str("Velocity"), velocity.name());
    EXPECT_EQ(0u, results->vectorIndexOf(velocity));
    EXPECT_EQ(0u, results->tensorIndexOf(results->tensorInfo(0)));
    EXPECT_EQ(0u, results->displacementIndexOf(results->displacementInfo(0)));

    // A row holds the call, the condition text its failed check must carry and the message that
    // goes with it. A null message stands for a check without a text of its own, for which the
    // loop passes an empty one.
    struct Case
    {
        const char* what;
        std::function<void()> call;
        const char* condition;
        const char* message;
    };
    // The lambdas check the fallback value as well, which is an invalid info, UNDEFINED_SIZE_T or
    // null depending on the call. They capture the locals above by reference, so the table must
    // stay inside this test. A position one past the end is the count itself, such as 1 for the
    // single vector.
    const Case cases[] = {
        {"two names match", [&] { EXPECT_FALSE(results->scalarInfo(qln::Str("*e*")).isValid()); }, "foundCount < 2",
         "Found multiple results sharing the given pattern."},
        {"two names match a data result", [&] { EXPECT_EQ(nullptr, results->currentDataResultScalar(qln::Str("*e*"))); },
         "foundCount < 2", "Found multiple results sharing the given pattern."},
        {"no name matches", [&] { EXPECT_FALSE(results->resultInfo(qln::Str("Nothing")).isValid()); },
         "foundInfo.isValid()", "Wildcard Nothing not found"},
        {"position past the end", [&] { EXPECT_FALSE(results->resultInfo(results->count()).isValid()); },
         "index < count()", nullptr},
        {"scalar past the end", [&] { EXPECT_FALSE(results->scalarInfo(results->scalarCount()).isValid()); },
         "index < scalarCount()", nullptr},
        {"vector past the end", [&] { EXPECT_FALSE(results->vectorInfo(size_t(1)).isValid()); },
         "index < vectorCount()", nullptr},
        {"tensor past the end", [&] { EXPECT_FALSE(results->tensorInfo(size_t(1)).isValid()); },
         "index < tensorCount()", nullptr},
        {"displacement past the end", [&] { EXPECT_FALSE(results->displacementInfo(size_t(1)).isValid()); },
         "index < displacementCount()", nullptr},
        {"scalar index of a vector",
         [&] { EXPECT_EQ(qln::UNDEFINED_SIZE_T, results->scalarIndexOf(velocity)); }, "info.type() == SCALAR",
         "Given result is not a scalar, cannot return its index"},
        {"tensor index of a scalar",
         [&] { EXPECT_EQ(qln::UNDEFINED_SIZE_T, results->tensorIndexOf(temperature)); },
         "info.type() == SYMMETRIC_TENSOR", "Given result is not a tensor, cannot return its index"},
        {"scalar result by a vector's name",
         [&] { EXPECT_EQ(nullptr, results->currentDataResultScalar(qln::Str("Velocity"))); },
         "scalar.type() == SCALAR", "Cannot return scalar result, given info is not a scalar"},
        {"tensor result of a scalar", [&] { EXPECT_EQ(nullptr, results->currentDataResultTensor(temperature)); },
         "tensor.type() == qln::ug::SYMMETRIC_TENSOR", "Cannot return tensor result, given info is not a tensor"},
        {"private tensor result of a scalar",
         [&] { EXPECT_EQ(nullptr, results->currentDataResultTensor(temperature)); }, "tensor.type() == SYMMETRIC_TENSOR",
         "Cannot return tesnor result, given info is not a tensor"},
        {"vector part of a scalar", [&] { EXPECT_EQ(nullptr, results->currentDataPartVector(temperature)); },
         "vector.type() == qln::ug::VECTOR", "Cannot return vector object, given info is not a vector"},
    };
    for (const Case& c : cases)
    {
        // A recorder per row keeps the failed checks of one call from satisfying the next row.
        ugtest::ContinueAndRecord misuse;
        c.call();
        EXPECT_TRUE(misuse.has(c.condition, c.message ? c.message : "")) << c.what << "\n" << misuse.all();
    }
    // A part result of the wrong kind reports the public, the private part
    // and the private result checks.
    ugtest::ContinueAndRecord misuse;
    EXPECT_EQ(nullptr, results->currentDataPartDisplacement(temperature));
    EXPECT_EQ(3u, misuse.count()) << misuse.all();
    EXPECT_TRUE(misuse.has("displacement.type() == DISPLACEMENT",
                           "Cannot return displacement result part, given info is not a displacement"));
}

TEST_F(AppResults, AResultIsLoadedOnDemandForTheCurrentPart)
{
    open("app-res-load.krfx", true);
    Results* results = Results::instance();
    const ResultInfo temperature = results->scalarInfo(qln::Str("Temperature"));
    // This first request has to load the data. The later ones compare pointers, not values,
    // because only the same object shows that the result was found again and not loaded a second
    // time.
    qln::ug::DataResultScalar* loaded = results->currentDataResultScalar(temperature);
    ASSERT_NE(nullptr, loaded);
    EXPECT_EQ(temperature.id(), loaded->resultId());
    EXPECT_EQ(loaded, results->currentDataResultScalar(qln::Str("Temperature"))) << "found without loading again";
    const qln::ug::DataPartScalar* part = results->currentDataPartScalar(temperature);
    ASSERT_NE(nullptr, part);
    // The count is checked fatally because the next line reads index 7, the last of the 8 values.
    ASSERT_EQ(8u, part->count());
    EXPECT_EQ(107.0, part->value(7));
    EXPECT_EQ(part, results->currentDataPartScalar(qln::Str("Temp*")));
    EXPECT_NE(nullptr, results->currentDataResultVector(qln::Str("Velocity")));
    EXPECT_NE(nullptr, results->currentDataPartTensor(qln::Str("Stress")));
    EXPECT_NE(nullptr, results->currentDataPartDisplacement(results->displacementInfo(0)));
    // Part 2 lies in the second geometry, which has no Temperature loaded yet.
    Parts::instance()->setCurrentIndex(2);
    EXPECT_NE(nullptr, results->currentDataPartScalar(temperature));
}

// The model is put together by hand around a memory source, where open() would read a file. Its
// source and state id are set before it joins Models, so they are in place when the update runs.
TEST_F(AppResults, AMemorySourceLoadsNothingAndAnAbsentResultFailsItsLoad)
{
    qln::PtrRef<qln::ug::DataSourceMemory> source = apptest::memorySource(1, 1, 1);
    // The directory gets an entry for this result but the source gets no data for it. It is
    // therefore a listed scalar whose load has to fail, unlike the scalar at position 0.
    const ResultInfo ghost(qln::ug::SCALAR, 9, "Ghost", qln::ug::PER_ELEMENT);
    source->directory()->setScalarResultInfo(ghost);
    const qln::PtrRef<qln::ug::UnstructGridModel> model = new qln::ug::UnstructGridModel;
    model->setDataSource(source.p());
    model->modelSpec().setStateId(1);
    Models::instance()->add(model.p());
    ASSERT_TRUE(apptest::updateCurrentModel());
    Parts::instance()->setCurrentIndex(0);
    EXPECT_NE(nullptr, Results::instance()->currentDataResultScalar(Results::instance()->scalarInfo(size_t(0))));
    ugtest::ContinueAndRecord misuse;
    EXPECT_EQ(nullptr, Results::instance()->currentDataResultScalar(ghost));
    EXPECT_TRUE(misuse.has("", "Cannot return scalar result part, result loading failed - it may not be available in "
                               "the current state"))
        << misuse.all();
    misuse.clear();
    // In the lookup test a pattern without a match fails a check, but there the list has entries
    // to search. This source has no vectors, so the same kind of miss gives an invalid info
    // quietly.
    EXPECT_FALSE(Results::instance()->vectorInfo(qln::Str("*")).isValid());
    EXPECT_EQ(0u, misuse.count()) << "an empty list answers without a check";
}

// The infos form a chain: A is computed from Temperature, B from A, and C from A and B. Removing A
// must therefore take B and C along, which brings the count from plain + 3 back to plain in one
// call.
TEST_F(AppResults, CustomResultsAreAddedAndRemovedWithTheirDependants)
{
    qln::ug::DataSourceDirectory* dir = open("app-res-custom.krfx", true);
    ASSERT_NE(nullptr, dir);
    Results* results = Results::instance();
    const ResultInfo temperature = results->scalarInfo(qln::Str("Temperature"));
    const size_t plain = results->scalarCount();
    const ResultInfo a = custom("A", {temperature});
    const ResultInfo b = custom("B", {a});
    const ResultInfo c = custom("C", {a, b});
    ugtest::ContinueAndRecord misuse;
    // The three calls cover the ways to name a result: no name given, an empty name, and a name
    // that replaces the info's own. The directory is then asked by id, because C is listed there
    // as "Combined".
    results->add(a);
    results->add(b, qln::Str());
    results->add(c, qln::Str("Combined"));
    EXPECT_EQ(plain + 3, results->scalarCount());
    EXPECT_EQ(qln::Str("B"), dir->findScalarResultInfo(b.id()).name()) << "an empty name keeps the info's";
    EXPECT_EQ(qln::Str("Combined"), dir->findScalarResultInfo(c.id()).name());

    results->remove(a);
    EXPECT_EQ(plain, results->scalarCount());
    EXPECT_EQ(0u, misuse.count()) << misuse.all();
    for (const ResultInfo& info : {a, b, c}) EXPECT_FALSE(dir->findScalarResultInfo(info.id()).isValid());

    // The same infos can be added again after their removal. This time removeAll() has to clear
    // them, and the plain scalars must stay.
    for (const ResultInfo& info : {a, b, c}) results->add(info);
    results->removeAll();
    EXPECT_EQ(plain, results->scalarCount());
    EXPECT_EQ(0u, misuse.count()) << misuse.all();

    // A went with removeAll(), so this second removal finds nothing. It reports that and leaves
    // the count alone, as does the removal of a plain result below.
    results->remove(a);
    EXPECT_TRUE(misuse.has("testInfo.isValid()", "This custom result cannot be found. Nothing has been done."));
    EXPECT_EQ(plain, results->scalarCount());
    misuse.clear();
    results->remove(temperature);
    EXPECT_TRUE(misuse.has("info.isCustom()", "Only custom results can be removed and this isn't one of them."));
    EXPECT_EQ(plain, results->scalarCount());
    misuse.clear();
    results->add(temperature, qln::Str("x"));
    EXPECT_TRUE(misuse.has("info.isCustom()",
                           "Cannot add this result as custom result, there is no function to compute its values"));

    // A base argument of another directory: both base checks fail, and the
    // custom result is registered all the same.
    misuse.clear();
    // The argument's id 99 is not in this directory, so the search for it gives an invalid info,
    // and that info's name is not "Elsewhere" either. One argument thus fails both checks, and
    // they share their message.
    const ResultInfo foreign = custom("Foreign", {ResultInfo(qln::ug::SCALAR, 99, "Elsewhere", qln::ug::PER_NODE)});
    results->add(foreign);
    const char* const baseMessage =
        "Base argument not found in the data source directory. Maybe it was retrieved from another data source.";
    EXPECT_TRUE(misuse.has("testInfo.isValid()", baseMessage)) << misuse.all();
    EXPECT_TRUE(misuse.has("testInfo.name() == baseArgs[i].name()", baseMessage)) << misuse.all();
    EXPECT_TRUE(dir->findScalarResultInfo(foreign.id()).isValid());
}
