#pragma once

// A model of drawable parts in the order added, with a cached bounding box
// that updateBoundingBoxesRecursive() brings up to date from the parts.

#include "zvlModel.h"
#include "zvlRef.h"

#include <cstddef>
#include <vector>

namespace zvl {

class Camera;
class CullSettings;

class ModelBasicList : public Model
{
public:
    ModelBasicList();
    ~ModelBasicList() override;

    void addPart(Part* part);
    // Removes the part's first entry; reported when it is not there.
    void removePart(Part* part);
    void removeAllParts();

    size_t partCount() const { return m_parts.size(); }
    // Null (reported) past the end.
    Part* part(size_t index);
    const Part* part(size_t index) const;

    // Whether picking and drawing consider the part: headless, only the
    // enable mask decides (the camera and cull settings are the scene
    // library's business).
    bool partVisible(const Part* part, const Camera* camera, const CullSettings* cullSettings, unsigned int enableMask) const;

    void findVisibleParts(PartRenderHintCollection* hints, const Camera& camera, const CullSettings& cullSettings,
                          unsigned int enableMask) override;
    void allParts(Collection<Part>* parts) override;
    void updateBoundingBoxesRecursive() override;
    BoundingBox boundingBox() const override { return m_boundingBox; }
    // Tests every visible part (enable mask shared with the request's and
    // the model's) against the request's ray and adds each part's hit; the
    // caller picks the nearest.
    bool rayIntersect(const RayIntersectSpec& spec, HitItemCollection* hitItems) override;

private:
    std::vector<ref<Part>> m_parts;
    BoundingBox m_boundingBox;
};

} // namespace zvl
