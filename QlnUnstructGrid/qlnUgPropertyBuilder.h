#pragma once

// Captures the visualization state of a model and a view as property sets,
// appended to a shared collection: the inverse of PropertyApplierKRFx. The
// builder only decides which sets are written, in which order and with
// which context; each set's keys are its handler's business. Images that
// part settings and isovolumes name go into the image resources (when
// given). The builder never clears or reorders the collection.

#include "qlnPimplPointerHolder.h"

namespace qln {

class ImageResources;
class PropertySetCollection;

namespace vis {
class View;
}

namespace ug {

class PropertyBuilderPrivate;
class UnstructGridModel;

class PropertyBuilder
{
public:
    // The collection must be given (a null one is misuse; the builder then
    // adds nothing); the image resources may be null.
    PropertyBuilder(qln::PropertySetCollection* collection, qln::ImageResources* imageResources);
    ~PropertyBuilder();

    // Appends the model spec's three selections, the mirroring (when on),
    // the settings, colour mapper and legend of every scalar result in use
    // that has settings, the settings of every vector result in use that
    // has them, the settings of every part that has them, then every
    // cutting plane, isosurface, isovolume and particle trace group. False
    // only without a collection.
    [[nodiscard]] bool addFromModel(const UnstructGridModel& model);
    // Appends the camera, one set per clipping plane and the background,
    // and writes the halo colour into the collection's first "viewer" set
    // (appending one when there is none). False only without a collection.
    [[nodiscard]] bool addFromView(const qln::vis::View& view);

    qln::internal::PimplPointerHolder<PropertyBuilderPrivate> m_pimpl;

private:
    PropertyBuilder(const PropertyBuilder&) = delete;
    PropertyBuilder& operator=(const PropertyBuilder&) = delete;
};

} // namespace ug
} // namespace qln
