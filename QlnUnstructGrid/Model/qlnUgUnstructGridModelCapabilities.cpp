// The model draws with shader programs when it may and the view's context
// offers them, else with the fixed-function pipeline. The four pairs of
// effect and shader-program factories (without and with clipping, each
// without and with mode-shape animation in the shaders) are rebuilt from
// the capabilities on every change; a change of the view's capabilities
// also drops the frames, which the host then updates again.

#include "Model/qlnUgUnstructGridModel_p.h"

#include "qlnUgCheck_p.h"
#include "qlnUgLog_p.h"

#include "KROZvlEffectFactorySoftware.h"
#include "KROZvlEffectFactoryStandard.h"
#include "KROZvlShaderProgramFactory.h"

#include "zvlShaderSourceProvider.h"

namespace qln {
namespace ug {

void UnstructGridModelPrivate::setViewCapabilities(const zvl::OpenGLCapabilities& capabilities,
                                                   bool basicHighlightOff)
{
    if (capabilities == m_openGLCapabilities && basicHighlightOff == m_basicHighlightOff) return;
    m_openGLCapabilities = capabilities;
    m_basicHighlightOff = basicHighlightOff;
    configureFrameSetFromCapablities();
    static_cast<void>(krFrameSet()->SetNumFrames(0));
}

bool UnstructGridModelPrivate::setUseShaderPrograms(bool use)
{
    if (use && !m_openGLCapabilities.supportsShaderBasedPipeline())
    {
        QLNUG_LOG_ERROR(zvl::String(
                "setUseShaderPrograms(): Cannot use shader programs, the OpenGL context does not support shaders."));
        return false;
    }
    if (!use && !m_openGLCapabilities.supportsFixedFunction())
    {
        QLNUG_LOG_ERROR(zvl::String("setUseShaderPrograms(): Cannot disable shader programs, as the OpenGL context "
                                    "does not support fixed function."));
        return false;
    }
    m_useShaderPrograms = use;
    configureFrameSetFromCapablities();
    return true;
}

bool UnstructGridModelPrivate::useShaderPrograms() const
{
    return m_useShaderPrograms && m_openGLCapabilities.supportsShaderBasedPipeline();
}

void UnstructGridModelPrivate::configureFrameSetFromCapablities()
{
    if (!QLNUG_CHECK_AS(m_krFrameSet.notNull(), "m_krFrameSet.notNull()", nullptr)) return;
    FrameSet* fs = krFrameSet();
    if (useShaderPrograms())
    {
        const float ambient = fs->GetAttributes().GetAmbientIntensity();
        zvl::ref<KRZvlShaderProgramFactory> programs[4];
        zvl::ref<KRZvlEffectFactoryStandard> effects[4];
        for (int i = 0; i < 4; ++i)
        {
            const bool clipping = (i & 1) != 0;
            const bool modeShape = (i & 2) != 0;
            programs[i] = new KRZvlShaderProgramFactory(zvl::ShaderSourceProvider::instance(), clipping, modeShape,
                                                        ambient, m_openGLCapabilities);
            effects[i] = new KRZvlEffectFactoryStandard(programs[i].p());
            effects[i]->enableBasicHighlight(!m_basicHighlightOff);
        }
        fs->ConfigureRenderingCapabilities(m_openGLCapabilities, effects[0].p(), programs[0].p(), effects[1].p(),
                                           programs[1].p(), effects[2].p(), programs[2].p(), effects[3].p(),
                                           programs[3].p());
        return;
    }
    // Whatever the capabilities say, the fixed-function factories serve:
    // there is nothing else to draw with.
    QLNUG_CHECK_AS(m_openGLCapabilities.supportsFixedFunction(), "m_openGLCapabilities.supportsFixedFunction()",
                   nullptr);
    zvl::ref<KRZvlEffectFactorySoftware> plain = new KRZvlEffectFactorySoftware;
    zvl::ref<KRZvlEffectFactorySoftware> clipping = new KRZvlEffectFactorySoftware;
    fs->ConfigureRenderingCapabilities(m_openGLCapabilities, plain.p(), nullptr, clipping.p(), nullptr, nullptr,
                                       nullptr, nullptr, nullptr);
}

} // namespace ug
} // namespace qln
