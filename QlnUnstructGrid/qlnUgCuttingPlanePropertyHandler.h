#pragma once

// Moves one cutting plane (its point and normal, the results mapped onto
// it, the regular vector grid, its surface look, clipping and crinkle cut)
// between a property set of class type "cutting_plane" and a cutting
// plane of the model. A set describes one whole plane, so the handler has
// no context. Two more keywords of the set, "show_vectors" and
// "show_grid_vectors", are read when applying and never written.

#include "qlnPimplPointerHolder.h"
#include "qlnStr.h"
#include "qlnVariant.h"

namespace qln {
class PropertySet;
namespace ug {

class CuttingPlane;
class CuttingPlanePropertyHandlerPrivate;

class CuttingPlanePropertyHandler
{
public:
    enum PropertyKey : int
    {
        VISIBLE = 0,
        POINT = 1,
        NORMAL = 2,
        MAP_SCALAR_RESULT_ID = 3,
        MAP_VECTOR_RESULT_ID = 4,
        VECTOR_GRID_SPACING_MODE = 5,
        VECTOR_GRID_SPACING = 6,
        SURFACE_VISIBLE = 7,
        SURFACE_COLOR = 8,
        CLIP_MODEL = 9,
        COMPUTE_FROM_VISIBLE_PARTS = 10,
        DRAW_STYLE = 11,
        OPACITY = 12,
        SPECULAR_INTENSITY = 13,
        USE_SOURCE_PART_COLOR = 14,
        GRID_LINES_VISIBLE = 15,
        PROJECT_VECTORS_ON_PLANE = 16,
        CRINKLE_CUT_SURFACE = 17
    };

    explicit CuttingPlanePropertyHandler(qln::PropertySet* propSet);
    ~CuttingPlanePropertyHandler();

    static qln::Str propertySetClassType();
    static bool isValidPropertySet(const qln::PropertySet& propSet);

    qln::Variant propertyValue(PropertyKey key) const;
    void setPropertyValue(PropertyKey key, const qln::Variant& data);

    void applyToCuttingPlane(CuttingPlane* plane) const;
    void buildProperties(const CuttingPlane& plane);

    qln::internal::PimplPointerHolder<CuttingPlanePropertyHandlerPrivate> m_pimpl;

private:
    CuttingPlanePropertyHandler(const CuttingPlanePropertyHandler&) = delete;
    CuttingPlanePropertyHandler& operator=(const CuttingPlanePropertyHandler&) = delete;
};

} // namespace ug
} // namespace qln
