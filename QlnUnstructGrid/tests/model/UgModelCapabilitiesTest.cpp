// Rendering capabilities and the shader switch, and the displacement
// settings whose factor lives in the source's database.

#include "UgModelTestSupport.h"

#include "Model/qlnUgDisplacementSettings_p.h"
#include "Model/qlnUgFrameSet_p.h"
#include "qlnUgDisplacementSettings.h"
#include "Model/qlnUgUnstructGridModel_p.h"

#include "Database/KRODataResultInfo.h"
#include "Database/KRODatabase.h"
#include "Database/KRODatabaseMetaData.h"
#include "KROZvlEffectFactorySoftware.h"
#include "KROZvlEffectFactoryStandard.h"

#include "qlnVisView.h"

#include "zvlOpenGLCapabilities.h"

#include <string>
#include <vector>

using namespace qln::ug;
using ugtest::UgReaderModel;

namespace {

// Sets just the two abilities that decide between shaders and fixed function, so a test can ask
// for either, both or neither without a real context.
zvl::OpenGLCapabilities ugCaps(bool shaders, bool fixedFunction)
{
    zvl::OpenGLCapabilities capabilities;
    capabilities.setSupportsShaderBasedPipeline(shaders);
    capabilities.setSupportsFixedFunction(fixedFunction);
    return capabilities;
}

// Gives the tests the private part of the model, which still owns it; the pointer must not be used
// after the model is gone.
UnstructGridModelPrivate* ugPriv(UnstructGridModel* model) { return model->m_pimpl.get(); }

} // namespace

TEST(UgModelCapabilities, TheModelStartsOnDesktopOpenGLOneWithTheFixedFunctionFactories)
{
    qln::PtrRef<UnstructGridModel> model = new UnstructGridModel;
    zvl::OpenGLCapabilities legacy;
    // Built through the same configuring call as a real set of capabilities, so that the
    // comparison covers the whole object and not only the two flags that ugCaps sets.
    legacy.configureDesktopOpenGLSupport(1, 0, true);
    EXPECT_TRUE(ugPriv(model.p())->viewCapabilities() == legacy);
    EXPECT_FALSE(ugPriv(model.p())->useShaderPrograms()) << "the flag is set, the context has no shaders";
    KRFrameSet* fs = model->internal_krFrameSet();
    EXPECT_NE(nullptr, dynamic_cast<const KRZvlEffectFactorySoftware*>(fs->GetEffectFactory()));
    EXPECT_EQ(nullptr, fs->GetShaderProgramFactory());
    // The factory is asked for again after the switch because the frame set may use another one
    // while clipping. The return value is dropped on purpose, as only the factory matters here.
    static_cast<void>(fs->SetViewClippingActive(true, true));
    EXPECT_NE(nullptr, dynamic_cast<const KRZvlEffectFactorySoftware*>(fs->GetEffectFactory())) << "with clipping";
}

TEST(UgModelCapabilities, ShaderCapableViewsGetFourStandardFactories)
{
    // The flag passed to the model turns the highlight off, while the factory reports whether it
    // is on, so the expected value is the negation.
    for (bool highlightOff : {false, true})
    {
        qln::PtrRef<UnstructGridModel> model = new UnstructGridModel;
        model->internal_setViewCapabilities(ugCaps(true, false), highlightOff);
        EXPECT_TRUE(ugPriv(model.p())->useShaderPrograms());
        KRFrameSet* fs = model->internal_krFrameSet();
        for (bool clipping : {false, true})
        {
            static_cast<void>(fs->SetViewClippingActive(clipping, clipping));
            const auto* standard = dynamic_cast<const KRZvlEffectFactoryStandard*>(fs->GetEffectFactory());
            // Stops the test when the factory is of another type, since the pointer is
            // dereferenced a few lines below.
            ASSERT_NE(nullptr, standard) << clipping;
            EXPECT_NE(nullptr, fs->GetShaderProgramFactory()) << clipping;
            EXPECT_EQ(!highlightOff, standard->isBasicHighlightEnabled());
        }
    }
}

TEST(UgModelCapabilities, OnlyAChangeOfCapabilitiesDropsTheFrames)
{
    UgReaderModel m;
    // Two states give two frames, so the frame count shows whether the model kept its frames (2)
    // or dropped them (0).
    m.model->modelSpec().setStateIds({1, 2});
    ASSERT_TRUE(m.update());
    zvl::OpenGLCapabilities legacy;
    legacy.configureDesktopOpenGLSupport(1, 0, true);
    // A new model already has these capabilities and a highlight flag of false, so this call
    // changes nothing and the frames stay.
    m.model->internal_setViewCapabilities(legacy, false);
    EXPECT_EQ(2u, m.model->frameCount()) << "the same capabilities and flag";
    m.model->internal_setViewCapabilities(legacy, true);
    EXPECT_EQ(0u, m.model->frameCount()) << "the highlight flag changed";
    // The frames have to be built again before the next change. With the count already at 0, the
    // check after it would prove nothing.
    ASSERT_TRUE(m.update());
    m.model->internal_setViewCapabilities(ugCaps(true, true), false);
    EXPECT_EQ(0u, m.model->frameCount()) << "the capabilities changed";

    // A view passes its own capabilities when the model joins it.
    ASSERT_TRUE(m.update());
    qln::PtrRef<qln::vis::View> view = new qln::vis::View(ugCaps(true, true));
    ASSERT_TRUE(view->addModel(m.model.p()));
    EXPECT_EQ(2u, m.model->frameCount()) << "the view's capabilities are the model's already";
    view->removeModel(m.model.p());
}

TEST(UgModelCapabilities, TheShaderSwitchRefusesWhatTheContextCannotDo)
{
    // The first two flags describe the context and "use" is the request. A null error means that
    // nothing may be logged, and the last flag is the state expected after the call, whether it
    // was accepted or refused.
    struct Case
    {
        bool shaders, fixedFunction, use;
        bool result;
        const char* error;
        bool usesShadersAfter;
    };
    // The refused requests leave the state as the context dictates: no shaders in the first case,
    // shaders in the second. Only a context that supports both lets the request decide.
    const Case cases[] = {
        {false, true, true, false,
         "setUseShaderPrograms(): Cannot use shader programs, the OpenGL context does not support shaders.", false},
        {true, false, false, false,
         "setUseShaderPrograms(): Cannot disable shader programs, as the OpenGL context does not support fixed "
         "function.",
         true},
        {true, true, false, true, nullptr, false},
        {true, true, true, true, nullptr, true},
    };
    for (const Case& c : cases)
    {
        qln::PtrRef<UnstructGridModel> model = new UnstructGridModel;
        model->internal_setViewCapabilities(ugCaps(c.shaders, c.fixedFunction), false);
        // Created after the capabilities are set, so that just the messages of the switch itself
        // are compared.
        ugtest::UgLogRecorder log;
        EXPECT_EQ(c.result, ugPriv(model.p())->setUseShaderPrograms(c.use));
        EXPECT_EQ(c.error ? std::vector<std::string>{c.error} : std::vector<std::string>(), log.errors());
        EXPECT_EQ(c.usesShadersAfter, ugPriv(model.p())->useShaderPrograms());
        // The effect factory has to follow the switch. A flag that changed while the frame set
        // kept its old factory would pass the check above but not this one.
        const bool standard = dynamic_cast<const KRZvlEffectFactoryStandard*>(
                                      model->internal_krFrameSet()->GetEffectFactory()) != nullptr;
        EXPECT_EQ(c.usesShadersAfter, standard);
    }
}

TEST(UgDisplacementSettings, TheFactorLivesInTheDatabase)
{
    const std::string path = ugtest::ugModelKrfFile("ug-model-displacement", 2);
    qln::PtrRef<DataSourceKRF> source = new DataSourceKRF(5);
    ASSERT_TRUE(source->open(path.c_str(), nullptr));
    qln::PtrRef<UnstructGridModel> model = new UnstructGridModel;
    model->setDataSource(source.p());
    // Asking for existing settings creates none, so the answer is null until displacementSettings
    // has been called for the result. That call creates the object once, and both methods then
    // return the same one.
    EXPECT_EQ(nullptr, model->existingDisplacementSettings(4));
    EXPECT_EQ(nullptr, model->displacementSettings(9)) << "not listed";
    DisplacementSettings* settings = model->displacementSettings(4);
    ASSERT_NE(nullptr, settings);
    EXPECT_EQ(settings, model->existingDisplacementSettings(4));
    EXPECT_DOUBLE_EQ(1.0, settings->scaleFactor()) << "nobody scaled it";

    settings->setScaleFactor(10.0);
    EXPECT_DOUBLE_EQ(10.0, settings->scaleFactor());
    // Reads the factor from the source's database and not through the settings object, which shows
    // where the value is kept.
    EXPECT_DOUBLE_EQ(10.0, source->internal_database()->GetDisplacementScaleFactor(4));
    // Zero, a number very close to zero and the largest finite double are all refused without
    // changing the stored 10.
    for (double ignored : {0.0, 1e-70, 1.7976931348623157e308})
    {
        settings->setScaleFactor(ignored);
        EXPECT_DOUBLE_EQ(10.0, settings->scaleFactor()) << ignored;
    }
    settings->setScaleFactor(-2.0);
    EXPECT_DOUBLE_EQ(-2.0, settings->scaleFactor()) << "a negative factor flips the displacement";

    // Another model over the same source sees the factor, and its own
    // settings object re-applies it.
    qln::PtrRef<UnstructGridModel> other = new UnstructGridModel;
    other->setDataSource(source.p());
    ASSERT_NE(nullptr, other->displacementSettings(4));
    EXPECT_DOUBLE_EQ(-2.0, other->displacementSettings(4)->scaleFactor());
}

TEST(UgDisplacementSettings, TheNamesakeVectorRebuildsTheDisplacedNodes)
{
    // The states model's displacement 4 and vector 3 carry the same values;
    // renamed alike, the vector becomes the companion.
    const std::string path = ugtest::ugModelKrfFile("ug-model-companion", 2);
    qln::PtrRef<DataSourceKRF> source = new DataSourceKRF(5);
    ASSERT_TRUE(source->open(path.c_str(), nullptr));
    KRDatabaseMetaData* meta = source->internal_database()->GetMetaData();
    ASSERT_NE(nullptr, meta->GetDisplacements().GetByID(4));
    ASSERT_NE(nullptr, meta->GetVectors().GetByID(3));
    // The companion is found by its name, so the rename comes before the model gets the source and
    // builds anything from it.
    meta->GetVectors().GetByID(3)->SetName(meta->GetDisplacements().GetByID(4)->GetName());

    qln::PtrRef<UnstructGridModel> model = new UnstructGridModel;
    model->setDataSource(source.p());
    model->modelSpec().setStateId(2);
    model->modelSpec().setDisplacementResultId(4);
    // The vector has to be part of the model's specification; it is the second copy of the
    // displacement values from which the nodes can be moved again.
    model->modelSpec().setVectorResultIds({3});
    ASSERT_TRUE(model->updateVisualization(UnstructGridModel::FULL_UPDATE, nullptr, nullptr));
    const qln::BoundingBox before = model->frameBoundingBox(0);
    model->displacementSettings(4)->setScaleFactor(3.0);
    // Asks for node positions only. The new factor must reach the nodes through this partial
    // update, without another full one.
    ASSERT_TRUE(model->updateVisualization(UnstructGridModel::NODE_POSITIONS, nullptr, nullptr));
    const qln::BoundingBox after = model->frameBoundingBox(0);
    ASSERT_TRUE(before.isValid() && after.isValid());
    // Nodes lie at y 1; the displacement of state 2 at node i is (2, i, 0),
    // so the highest node moves three times as far as before.
    EXPECT_DOUBLE_EQ(3.0 * (before.max().y() - 1.0), after.max().y() - 1.0);
    // In x each node moves by 2 at factor 1 and by 6 at factor 3, so the right edge must move
    // outward as well.
    EXPECT_GT(after.max().x(), before.max().x());
}

// Mended: settings of no model (or of a frame set without database) read 1
// and change nothing, after the check's report.
TEST(UgDisplacementSettings, SettingsOfNoModelReadOneAndChangeNothing)
{
    qln::PtrRef<DisplacementSettings> settings = new DisplacementSettings;
    // Lets the code run on after a failed check and keeps the report, so that the returned values
    // can be tested as well as the check itself.
    ugtest::ContinueAndRecord record;
    EXPECT_DOUBLE_EQ(1.0, settings->scaleFactor());
    settings->setScaleFactor(3.0);
    EXPECT_DOUBLE_EQ(1.0, settings->scaleFactor());
    EXPECT_UG_CHECK(record, "database", "");

    qln::PtrRef<UnstructGridModel> model = new UnstructGridModel;
    // This is the second way to have no database: the frame set is there, but its model was never
    // given a data source.
    settings->m_pimpl->setKRFrameSet(model->internal_krFrameSet());
    // Without clearing, the report from the first half could satisfy the check at the end.
    record.clear();
    EXPECT_DOUBLE_EQ(1.0, settings->scaleFactor());
    EXPECT_UG_CHECK(record, "database", "");
}
