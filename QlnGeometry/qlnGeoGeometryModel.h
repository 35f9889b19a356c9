#pragma once

// A scene model of plain geometry: the host fills it with parts and adds it
// to views like any other model. Changes are only recorded; the model
// rebuilds its display model at update(), which the views trigger before
// rendering and the bounding-box and pick queries trigger on their own.

#include "qlnBoundingBox.h"
#include "qlnMat4d.h"
#include "qlnPimplPointerHolder.h"
#include "qlnPtrRef.h"
#include "qlnRay.h"
#include "qlnStr.h"
#include "qlnVector.h"
#include "qlnVisModel.h"

#include <cstddef>
#include <vector>

namespace qln {
namespace geo {

class GeometryModelPrivate;
class HitItem;
class Part;
class PartHitItems;

class GeometryModel : public vis::Model
{
public:
    GeometryModel();
    ~GeometryModel() override;

    size_t partCount() const;
    // qln::UNDEFINED_SIZE_T when the model does not hold the part.
    size_t partIndex(Part* part) const;
    // Null (reported) for an index at or past partCount().
    Part* part(size_t index);
    const Part* part(size_t index) const;
    Part* partById(int id);
    const Part* partById(int id) const;
    void addPart(Part* part);
    void removePart(Part* part);
    void removeAllParts();
    [[nodiscard]] bool hasPart(Part* part) const;
    // Drawable parts of the display model: render classes, not parts.
    size_t renderedPartCount() const;

    const Mat4d& transformation() const;
    void setTransformation(const Mat4d& matrix);

    virtual void update(bool force);

    BoundingBox boundingBox() override;

    // A short description: parts, render classes, faces and vertices of the
    // display model of the last update (it does not update first).
    Str modelInfo() const override;

    // The picks bring the model up to date first. A ray pick answers the
    // nearest hit of an intersectable part: the ray is in model (world)
    // coordinates, or the one through the centre of window pixel (x, y) of
    // the view's camera. A region pick answers the parts (or their items) a window
    // rectangle selects: wholly inside, or with acceptPartial at least
    // partly; a polygon pick does the same for a window outline. The export writes the display model of
    // the last update.
    [[nodiscard]] bool rayIntersect(const Ray& ray, const vis::View& view, HitItem* hitItem);
    [[nodiscard]] bool rayIntersect(int x, int y, const vis::View& view, HitItem* hitItem);
    [[nodiscard]] bool regionIntersect(int x, int y, unsigned int width, unsigned int height, const vis::View& view,
                                       bool acceptPartial, std::vector<PtrRef<Part>>* parts);
    [[nodiscard]] bool regionIntersectPartItems(int x, int y, unsigned int width, unsigned int height,
                                                const vis::View& view, bool acceptPartial,
                                                std::vector<PartHitItems>* partItems);
    [[nodiscard]] bool polygonIntersect(const std::vector<Vec2f>& polygon, const vis::View& view, bool acceptPartial,
                                        std::vector<PtrRef<Part>>* parts);
    [[nodiscard]] bool internal_exportGeometry(const Str& fileName);

    // Hooks of the views.
    zvl::Model* internal_zvlModel() override;
    void internal_setViewCapabilities(const zvl::OpenGLCapabilities& capabilities, bool forceUpdate) override;
    [[nodiscard]] bool
    internal_canAddToViewWithCapabilities(const zvl::OpenGLCapabilities& capabilities) const override;
    unsigned int internal_detectAndConfigureViewClippingInModel(const vis::View& view,
                                                                zvl::OpenGLContext* context) override;
    void internal_applyViewClippingPlanesBeforeRendering(const zvl::ClipPlaneSet* clipPlaneSet,
                                                         const zvl::Plane* extraPlane) override;
    void internal_applyCameraTransformationToClippingPlanes(const zvl::Camera& camera) override;
    unsigned int internal_preRenderUpdateModel(const vis::View& view, zvl::OpenGLContext* context) override;

    // The component's own side reaches the state through it.
    internal::PimplPointerHolder<GeometryModelPrivate> m_pimpl;

private:
    // Rebuilds through update(), so the views hear of it, when anything is pending.
    void updateIfDirty();
};

} // namespace geo
} // namespace qln
