#pragma once

// Moves one isosurface (its iso result and value, the results mapped onto
// it and its look) between a property set of class type "isosurface" and
// an isosurface of the model. A set describes one whole isosurface, so the
// handler has no context.

#include "qlnPimplPointerHolder.h"
#include "qlnStr.h"
#include "qlnVariant.h"

namespace qln {
class PropertySet;
namespace ug {

class Isosurface;
class IsosurfacePropertyHandlerPrivate;

class IsosurfacePropertyHandler
{
public:
    enum PropertyKey : int
    {
        VISIBLE = 0,
        ISO_VALUE = 1,
        ISO_SCALAR_RESULT_ID = 2,
        MAP_SCALAR_RESULT_ID = 3,
        MAP_VECTOR_RESULT_ID = 4,
        SURFACE_VISIBLE = 5,
        SURFACE_COLOR = 6,
        COMPUTE_FROM_VISIBLE_PARTS = 7,
        DRAW_STYLE = 8,
        OPACITY = 9,
        SPECULAR_INTENSITY = 10
    };

    explicit IsosurfacePropertyHandler(qln::PropertySet* propSet);
    ~IsosurfacePropertyHandler();

    static qln::Str propertySetClassType();
    static bool isValidPropertySet(const qln::PropertySet& propSet);

    qln::Variant propertyValue(PropertyKey key) const;
    void setPropertyValue(PropertyKey key, const qln::Variant& data);

    void applyToIsosurface(Isosurface* isosurface) const;
    void buildProperties(const Isosurface& isosurface);

    qln::internal::PimplPointerHolder<IsosurfacePropertyHandlerPrivate> m_pimpl;

private:
    IsosurfacePropertyHandler(const IsosurfacePropertyHandler&) = delete;
    IsosurfacePropertyHandler& operator=(const IsosurfacePropertyHandler&) = delete;
};

} // namespace ug
} // namespace qln
