// Mirror copies of a frame's render parts. A copy is a shallow copy of its
// part (drawable and effect shared, nothing of the render data copied) with
// a new transform: the pass's placement times the part's own local matrix,
// under the part's parent transform when it has one. Sweep 0 places the
// passes; with a master plane, sweep 1 places the original and every pass
// once more across the master plane. A placement that reflects reverses the
// winding of the triangles, so such a copy gets an effect of its own that
// takes clockwise faces as front faces (one per source part and call,
// shared by that part's reflected copies); the source effect is left as it
// is.

#include "DisplayModel/KROFrame.h"

#include "Foundation/KROMatrix4.h"
#include "DisplayModel/KROMirrorHandler.h"
#include "Foundation/KROZvlConvertApi.h"
#include "zvlAssert.h"
#include "zvlEffect.h"
#include "zvlPart.h"
#include "zvlRenderStateFrontFace.h"
#include "zvlTransform.h"

#include <vector>

namespace {

// The effect of a reflected copy: the source's program, uniforms and render
// states, and the given clockwise front face.
zvl::ref<zvl::Effect> KRFrameMirrorReflectedEffect(const zvl::Effect* pSource, zvl::RenderStateFrontFace* pFrontFace)
{
    zvl::ref<zvl::Effect> effect = new zvl::Effect;
    if (pSource)
    {
        effect->setShaderProgram(pSource->shaderProgram());
        effect->setUniformsFromUniformSet(pSource->uniformSet());
        for (int t = 0; t <= zvl::RenderState::FRONT_FACE; ++t)
        {
            const zvl::RenderState* pState = pSource->renderState(static_cast<zvl::RenderState::Type>(t));
            if (pState)
                effect->setRenderState(const_cast<zvl::RenderState*>(pState));
        }
    }
    effect->setRenderState(pFrontFace);
    return effect;
}

} // namespace

void KRFrame::BuildMirrorZvlModel(const KRMirrorHandler& handler, zvl::Collection<zvl::Part>* pParts,
                                  zvl::ModelBasicList* pModel)
{
    ZVL_ASSERT_RETURN(pParts && pModel, );
    const int nPassCount = handler.GetNumPasses() + 1;
    KRMatrix4 master;
    const bool bMaster = handler.GetMasterPlaneMatrix(&master);
    const zvl::Mat4d masterMatrix = KRZvlConvertApi::toMat4d(master);
    const int nSweeps = bMaster ? 2 : 1;
    const size_t nParts = pParts->size();
    // The views ask for the copies on every request: a part's reflected
    // copies share one reflected effect, and all of them one front-face
    // state, made once per call.
    zvl::ref<zvl::RenderStateFrontFace> frontFaceCW = new zvl::RenderStateFrontFace(zvl::RenderStateFrontFace::CW);
    std::vector<zvl::ref<zvl::Effect>> reflectedEffects;
    for (int iSweep = 0; iSweep < nSweeps; ++iSweep)
    {
        for (int j = iSweep == 0 ? 1 : 0; j < nPassCount; ++j)
        {
            zvl::Mat4d placement = iSweep == 1 ? masterMatrix : zvl::Mat4d();
            bool bReflected = false;
            if (j > 0)
            {
                KRMatrix4 pass;
                handler.GetTransformationMatrix(j - 1, &pass);
                placement = placement * KRZvlConvertApi::toMat4d(pass);
                bReflected = handler.IsPassReflected(j - 1);
            }
            if (iSweep == 1)
                bReflected = !bReflected;

            for (size_t i = 0; i < nParts; ++i)
            {
                const zvl::Part* pSource = pParts->at(i);
                ZVL_ASSERT(pSource);
                if (!pSource)
                    continue;
                zvl::ref<zvl::Part> copy = pSource->shallowCopy();
                const zvl::Transform* pSourceTransform = pSource->transform();
                const zvl::Mat4d local = pSourceTransform ? pSourceTransform->localTransform() : zvl::Mat4d();
                zvl::Transform* pParent = pSourceTransform ? pSourceTransform->parent() : nullptr;
                zvl::ref<zvl::Transform> transform = new zvl::Transform;
                transform->setLocalTransform(placement * local);
                if (pParent)
                {
                    pParent->addChild(transform.p());
                    transform->updateWorldTransform();
                }
                copy->setTransform(transform.p());
                if (bReflected)
                {
                    if (reflectedEffects.empty())
                        reflectedEffects.resize(nParts);
                    if (reflectedEffects[i].isNull())
                        reflectedEffects[i] = KRFrameMirrorReflectedEffect(pSource->effect(), frontFaceCW.p());
                    copy->setEffect(reflectedEffects[i].p());
                }
                pModel->addPart(copy.p());
            }
        }
    }
}
