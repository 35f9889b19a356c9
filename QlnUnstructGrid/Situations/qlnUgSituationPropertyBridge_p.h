#pragma once

// The property exchange a situation uses unless the host installs another:
// capturing builds the sets with the property builder, updating applies
// them with the property applier.

#include "Situations/qlnUgSituationExchange_p.h"

namespace qln {
namespace ug {

class SituationPropertyBridge : public SituationPropertyExchange
{
public:
    void addFromModel(PropertySetCollection* collection, ImageResources* images, const UnstructGridModel& model) override;
    void addFromView(PropertySetCollection* collection, ImageResources* images, const qln::vis::View& view) override;
    void applyToModel(PropertySetCollection* collection, ImageResources* images, UnstructGridModel* model) override;
    void applyToView(PropertySetCollection* collection, ImageResources* images, qln::vis::View* view) override;

    // The one process-wide bridge.
    static SituationPropertyBridge* instance();
};

} // namespace ug
} // namespace qln
