#pragma once

// A scene model as the views see it: a named collection of drawable parts
// with a part enable mask and a bounding box.

#include "zvlBoundingBox.h"
#include "zvlObject.h"

#include <string>
#include <vector>

namespace zvl {

class HitItemCollection;
class Part;
class RayIntersectSpec;

class Model : public Object
{
public:
    Model();
    ~Model() override;

    void setName(const std::string& name) { m_name = name; }
    const std::string& name() const { return m_name; }

    // Only parts whose enable mask shares a bit with it are drawn and picked.
    void setPartEnableMask(unsigned int mask) { m_partEnableMask = mask; }
    unsigned int partEnableMask() const { return m_partEnableMask; }

    // Appends every part of the model in order.
    virtual void allParts(std::vector<Part*>* parts) = 0;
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
