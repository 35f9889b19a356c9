// A situation applied to a model and a view: the property exchange sees a
// copy of the collection, the spec keeps only ids its data source
// knows and falls back to the first state, and capturing appends the
// model's sets before the view's.

#include "UgModelTestSupport.h"

#include "Situations/qlnUgSituationExchange_p.h"
#include "qlnUgModelSpec.h"
#include "qlnUgSituation.h"

#include "qlnImageResources.h"
#include "qlnPropertySet.h"
#include "qlnPropertySetCollection.h"
#include "qlnVisView.h"

using qln::ug::Situation;

namespace {

// Records what it is asked and adds one set per capture call.
class UgRecordingExchange : public qln::ug::SituationPropertyExchange
{
public:
    // Installs itself on construction and keeps the exchange it replaces, which the destructor
    // puts back. Instances must therefore be destroyed in reverse order of creation, as scopes do.
    UgRecordingExchange() : m_previous(qln::ug::setSituationPropertyExchange(this)) {}
    ~UgRecordingExchange() override { qln::ug::setSituationPropertyExchange(m_previous); }

    void addFromModel(qln::PropertySetCollection* collection, qln::ImageResources* images,
                      const qln::ug::UnstructGridModel&) override
    {
        calls.push_back("model");
        // The image is a marker: addFromView records how many images it finds, which shows whether
        // both calls of a capture share one resource object.
        images->addImageResource("texture", new qln::Image(1, 1));
        collection->addPropertySet(new qln::PropertySet("model_spec"));
    }
    void addFromView(qln::PropertySetCollection* collection, qln::ImageResources* images,
                     const qln::vis::View&) override
    {
        calls.push_back("view:" + std::to_string(images->count()));
        collection->addPropertySet(new qln::PropertySet("camera"));
    }
    void applyToModel(qln::PropertySetCollection* collection, qln::ImageResources* images,
                      qln::ug::UnstructGridModel*) override
    {
        // Counts are taken before the scribble below, so they describe what the situation handed
        // over.
        calls.push_back("apply model:" + std::to_string(collection->count()) + ":" + std::to_string(images->count()));
        // Holding a reference keeps the copy alive after the update returns. Its address can then
        // be compared with the situation's own collection without the memory having been reused.
        applied.push_back(collection);
        // A deliberate change to the argument: if the situation passed its own collection, the
        // count would grow from 4 to 5.
        collection->addPropertySet(new qln::PropertySet("scribbled"));
    }
    void applyToView(qln::PropertySetCollection* collection, qln::ImageResources* images, qln::vis::View*) override
    {
        calls.push_back("apply view:" + std::to_string(collection->count()) + ":" + std::to_string(images->count()));
        applied.push_back(collection);
        collection->addPropertySet(new qln::PropertySet("scribbled"));
    }

    std::vector<std::string> calls;
    std::vector<qln::PtrRef<qln::PropertySetCollection>> applied;

private:
    qln::ug::SituationPropertyExchange* m_previous;
};

} // namespace

TEST(UgSituationModel, CaptureAppendsModelThenViewAndUpdatesApplyACopy)
{
    // Must be installed before the first capture, since capturing and updating go through the
    // exchange set at that moment.
    UgRecordingExchange exchange;
    ugtest::UgReaderModel model;
    qln::PtrRef<qln::vis::View> view = new qln::vis::View;
    qln::PtrRef<Situation> situation = new Situation;
    situation->capture(*model.model, *view);
    situation->capture(*model.model, *view);
    // The second "view:1" is the telling one: image resources kept across captures would give
    // "view:2".
    EXPECT_EQ((std::vector<std::string>{"model", "view:1", "model", "view:1"}), exchange.calls)
        << "each capture has its own image resources";
    ASSERT_EQ(4u, situation->propertyCollection()->count()) << "capturing twice doubles the sets";
    EXPECT_EQ("camera", situation->propertyCollection()->propertySet(3)->classType().toStdString());

    exchange.calls.clear();
    situation->updateModel(model.model.p());
    situation->updateView(view.p());
    // The view still sees 4 sets although updateModel's copy was scribbled on just before, so each
    // update works on a fresh copy.
    EXPECT_EQ((std::vector<std::string>{"apply model:4:0", "apply view:4:0"}), exchange.calls)
        << "applied with empty image resources";
    ASSERT_EQ(2u, exchange.applied.size());
    EXPECT_NE(exchange.applied[0].p(), situation->propertyCollection());
    EXPECT_EQ(4u, situation->propertyCollection()->count()) << "the situation's collection is left as it was";
}

TEST(UgSituationModel, UpdateFallsBackToTheFirstStateOnlyWhenThereIsOne)
{
    {
        // The directory holds states 4, 5 and 6. Of the ids 99 and 5 only 5 is known and stays;
        // with 99 alone nothing is left, and the first state, 4, takes its place.
        ugtest::UgReaderModel model({4, 5, 6});
        model.model->modelSpec().setStateIds({99, 5});
        qln::PtrRef<Situation> situation = new Situation;
        situation->updateModel(model.model.p());
        EXPECT_EQ(std::vector<int>{5}, model.model->modelSpec().stateIds()) << "known ids stay";
        model.model->modelSpec().setStateIds({99});
        situation->updateModel(model.model.p());
        EXPECT_EQ(std::vector<int>{4}, model.model->modelSpec().stateIds()) << "the first state of the directory";
    }
    {
        // The vector type is spelled out to ask for a directory with no states at all.
        ugtest::UgReaderModel model(std::vector<int>{});
        model.model->modelSpec().setStateIds({99});
        qln::PtrRef<Situation> situation = new Situation;
        situation->updateModel(model.model.p());
        EXPECT_TRUE(model.model->modelSpec().stateIds().empty()) << "no state to fall back on";
    }
    qln::PtrRef<qln::ug::UnstructGridModel> sourceless = new qln::ug::UnstructGridModel;
    qln::PtrRef<Situation> situation = new Situation;
    situation->updateModel(sourceless.p());
    EXPECT_TRUE(sourceless->modelSpec().stateIds().empty()) << "without a data source nothing is read";

    // From here on failed checks are recorded and execution continues, so both null calls can be
    // made and examined afterwards.
    ugtest::ContinueAndRecord misuse;
    situation->updateModel(nullptr);
    situation->updateView(nullptr);
    EXPECT_UG_CHECK(misuse, "model", "");
    EXPECT_UG_CHECK(misuse, "view", "");
}
