#pragma once

// Puts a collection of property sets into effect: on a model (model spec,
// mirroring, scalar, vector and part settings, colour mappers, legends,
// cutting planes, isosurfaces, isovolumes, particle trace groups), on a
// view (camera, clipping planes, background, halo colour), on a logo
// overlay image, and as plain values of the first "viewer" set that the
// host reads. The inverse of PropertyBuilder. Applying never fails as a
// whole: a set that cannot be placed is skipped with a warning on
// "qln.comp.UnstructGrid" and the pass goes on. The collection is shared,
// not copied: every call walks it anew, in index order.

#include "qlnPimplPointerHolder.h"
#include "qlnStr.h"
#include "qlnVisOverlayItem.h"

namespace qln {

class ImageResources;
class PropertySetCollection;

namespace vis {
class OverlayImage;
class View;
}

namespace ug {

class PropertyApplierKRFxPrivate;
class UnstructGridModel;

class PropertyApplierKRFx
{
public:
    // The collection must be given (a null one is misuse; every call then
    // does nothing and the getters give their defaults); the image
    // resources may be null.
    PropertyApplierKRFx(qln::PropertySetCollection* collection, qln::ImageResources* imageResources);
    ~PropertyApplierKRFx();

    // Applies every model-side set in collection order. Feature sets add a
    // new feature each; nothing is removed from the model first.
    void applyToModel(UnstructGridModel* model);
    // Applies the camera, clipping plane, background and halo colour sets;
    // the last camera or background set wins, every clipping plane set
    // adds a plane.
    void applyToView(qln::vis::View* view);
    // Applies the first "overlay_image" set to the image and gives its
    // layout corner and direction (where the pointers are not null); false,
    // nothing written, without such a set.
    [[nodiscard]] bool logoOverlayImage(qln::vis::OverlayImage* image, qln::vis::OverlayItem::LayoutCorner* corner,
                                        qln::vis::OverlayItem::LayoutDirection* direction) const;

    // The values of the first "viewer" set; without one the defaults named.
    qln::Str viewTitle() const;                          // empty
    double defaultFramesPerSecond() const;               // the largest double
    int firstFrameDelay() const;                         // -1
    int lastFrameDelay() const;                          // -1
    int numberOfParticleTraceAnimationSteps() const;     // -1
    bool hasStartAnimation() const;                      // false
    int animatedCuttingPlaneIndex() const;               // -1
    int animatedCuttingPlaneFrameCount() const;          // -1
    double animatedCuttingPlaneDistancePerFrame() const; // the largest double

    qln::internal::PimplPointerHolder<PropertyApplierKRFxPrivate> m_pimpl;

private:
    PropertyApplierKRFx(const PropertyApplierKRFx&) = delete;
    PropertyApplierKRFx& operator=(const PropertyApplierKRFx&) = delete;
};

} // namespace ug
} // namespace qln
