#pragma once

// How a situation turns a model and a view into property sets and back. The
// situation never interprets property sets itself: the property builder
// captures them and the property applier applies them. They reach the
// situation through this interface, so that the situation's storage and
// bookkeeping stand on their own and the two tools plug in where they are
// built. Without an exchange installed, capturing adds no sets and applying
// applies none; the situation's own steps (copying, the model
// spec's clean-up) run all the same.

namespace qln {

class ImageResources;
class PropertySetCollection;

namespace vis {
class View;
}

namespace ug {

class UnstructGridModel;

class SituationPropertyExchange
{
public:
    virtual ~SituationPropertyExchange() = default;

    // Append the sets describing the model (the view) to the collection.
    virtual void addFromModel(PropertySetCollection* collection, ImageResources* images,
                              const UnstructGridModel& model) = 0;
    virtual void addFromView(PropertySetCollection* collection, ImageResources* images,
                             const qln::vis::View& view) = 0;
    // Apply the collection to the model (the view), in collection order.
    virtual void applyToModel(PropertySetCollection* collection, ImageResources* images, UnstructGridModel* model) = 0;
    virtual void applyToView(PropertySetCollection* collection, ImageResources* images, qln::vis::View* view) = 0;
};

// The process-wide exchange (not owned; null uninstalls); the previous one
// is returned, so a caller can put it back.
SituationPropertyExchange* setSituationPropertyExchange(SituationPropertyExchange* exchange);
SituationPropertyExchange* situationPropertyExchange();

} // namespace ug
} // namespace qln
