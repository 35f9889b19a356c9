// A situation's capture and update through the builder and the applier: a
// tool made per call, on the collection and images the situation passes,
// as both keep nothing between calls.

#include "Situations/qlnUgSituationPropertyBridge_p.h"

#include "qlnUgPropertyApplierKRFx.h"
#include "qlnUgPropertyBuilder.h"

namespace qln {
namespace ug {

void SituationPropertyBridge::addFromModel(PropertySetCollection* collection, ImageResources* images,
                                           const UnstructGridModel& model)
{
    // False only for a null collection, which the builder has asserted.
    static_cast<void>(PropertyBuilder(collection, images).addFromModel(model));
}

void SituationPropertyBridge::addFromView(PropertySetCollection* collection, ImageResources* images,
                                          const qln::vis::View& view)
{
    static_cast<void>(PropertyBuilder(collection, images).addFromView(view));
}

void SituationPropertyBridge::applyToModel(PropertySetCollection* collection, ImageResources* images,
                                           UnstructGridModel* model)
{
    PropertyApplierKRFx(collection, images).applyToModel(model);
}

void SituationPropertyBridge::applyToView(PropertySetCollection* collection, ImageResources* images,
                                          qln::vis::View* view)
{
    PropertyApplierKRFx(collection, images).applyToView(view);
}

SituationPropertyBridge* SituationPropertyBridge::instance()
{
    static SituationPropertyBridge bridge;
    return &bridge;
}

} // namespace ug
} // namespace qln
