#pragma once

// Moves a view's background (one colour, or a top and a bottom colour
// graded between) between a property set of class type "background" and a
// background. The handler has no context.

#include "qlnPimplPointerHolder.h"
#include "qlnStr.h"
#include "qlnVariant.h"

namespace qln {
class PropertySet;
namespace vis {
class Background;
}
namespace ug {

class BackgroundPropertyHandlerPrivate;

class BackgroundPropertyHandler
{
public:
    enum PropertyKey : int
    {
        SINGLE_BACKGROUND_COLOR = 0,
        TOP_BACKGROUND_COLOR = 1,
        BOTTOM_BACKGROUND_COLOR = 2
    };

    explicit BackgroundPropertyHandler(qln::PropertySet* propSet);
    ~BackgroundPropertyHandler();

    static qln::Str propertySetClassType();
    static bool isValidPropertySet(const qln::PropertySet& propSet);

    qln::Variant propertyValue(PropertyKey key) const;
    void setPropertyValue(PropertyKey key, const qln::Variant& data);

    void applyToBackground(qln::vis::Background* background) const;
    void buildProperties(const qln::vis::Background& background);

    qln::internal::PimplPointerHolder<BackgroundPropertyHandlerPrivate> m_pimpl;

private:
    BackgroundPropertyHandler(const BackgroundPropertyHandler&) = delete;
    BackgroundPropertyHandler& operator=(const BackgroundPropertyHandler&) = delete;
};

} // namespace ug
} // namespace qln
