#pragma once

// A scene model as the views see it: a named collection of drawable parts
// with a part enable mask and a bounding box.

#include "zvlBoundingBox.h"
#include "zvlCollection.h"
#include "zvlObject.h"

#include <string>

namespace zvl {

class Camera;
class CullSettings;
class HitItemCollection;
class Part;
class PartRenderHintCollection;
class RayIntersectSpec;

class Model : public Object
{
public:
    Model();
    ~Model() override;

    void setName(const std::string& name) { m_name = name; }
    // The name given; a model may make its own.
    virtual std::string name() const { return m_name; }

    // Only parts whose enable mask shares a bit with it are drawn and picked.
    void setPartEnableMask(unsigned int mask) { m_partEnableMask = mask; }
    unsigned int partEnableMask() const { return m_partEnableMask; }

    // Appends the parts a view should draw (enable mask shared with the
    // given mask and the model's) in order.
    virtual void findVisibleParts(PartRenderHintCollection* hints, const Camera& camera,
                                  const CullSettings& cullSettings, unsigned int enableMask) = 0;
    // Appends every part of the model in order.
    virtual void allParts(Collection<Part>* parts) = 0;
    virtual void updateBoundingBoxesRecursive() = 0;
    virtual BoundingBox boundingBox() const = 0;
    // Appends the hits of the request's ray; true when it added any. A model
    // that cannot be picked answers false.
    virtual bool rayIntersect(const RayIntersectSpec& spec, HitItemCollection* hitItems);

private:
    std::string m_name;
    unsigned int m_partEnableMask = 0xFFFFFFFFu;
};

} // namespace zvl
