/*
 * Gives a model's optional hooks neutral defaults, so that a subclass overrides just the ones it
 * needs, and keeps the list of views that changes are reported to. Views enter and leave that list
 * themselves; it holds plain pointers without references, so a view has to take itself out before
 * it dies, as View's destructor does.
 */
#include "qlnVisModel.h"

#include "qlnVisView.h"
#include "zvlClipPlaneSet.h"

#include <algorithm>

namespace qln {
namespace vis {

Model::Model() = default;

Model::~Model() = default;

Str Model::modelInfo() const
{
    return Str();
}

zvl::Model* Model::internal_zvlModelForOverlayParts()
{
    return nullptr;
}

zvl::Model* Model::internal_zvlModelForOverlayDetectVisibleParts()
{
    return nullptr;
}

std::vector<OverlayItem*> Model::internal_overlayItems()
{
    return std::vector<OverlayItem*>();
}

void Model::internal_setViewCapabilities(const zvl::OpenGLCapabilities&, bool)
{
}

bool Model::internal_canAddToViewWithCapabilities(const zvl::OpenGLCapabilities&) const
{
    return true;
}

// Zero stands for no change: View::renderWithContext() combines this with the pre-render update's
// status and counts the model when the result is nonzero.
unsigned int Model::internal_detectAndConfigureViewClippingInModel(const View&, zvl::OpenGLContext*)
{
    return 0;
}

void Model::internal_applyViewClippingPlanesBeforeRendering(const zvl::ClipPlaneSet*, const zvl::Plane*)
{
}

void Model::internal_applyCameraTransformationToClippingPlanes(const zvl::Camera&)
{
}

unsigned int Model::internal_preRenderUpdateModel(const View&, zvl::OpenGLContext*)
{
    return 0;
}

void Model::internal_renderInView(const View&, zvl::OpenGLContext*, const zvl::Camera&, bool)
{
}

void Model::notifyObservingViews(int action, const View* view)
{
    m_notifications.push_back(Notification{action, view});
    // No view may join or leave during this loop, since that could invalidate its iterators.
    for (View* observer : m_observingViews) observer->internal_modelChanged(this, action);
}

bool Model::hasAnyObservingViewsWithClipping(const View** firstView, size_t* planeCount) const
{
    for (const View* view : m_observingViews)
    {
        // The view that joined first wins; if none clips, both outputs stay untouched.
        if (view->clipPlanes())
        {
            if (firstView) *firstView = view;
            if (planeCount) *planeCount = view->clipPlanes()->planeCount();
            return true;
        }
    }
    return false;
}

void Model::internal_addObservingView(View* view)
{
    // A second entry would report each change to the same view twice.
    if (std::find(m_observingViews.begin(), m_observingViews.end(), view) == m_observingViews.end())
        m_observingViews.push_back(view);
}

void Model::internal_removeObservingView(View* view)
{
    m_observingViews.erase(std::remove(m_observingViews.begin(), m_observingViews.end(), view), m_observingViews.end());
}

} // namespace vis
} // namespace qln
