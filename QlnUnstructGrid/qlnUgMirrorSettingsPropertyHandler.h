#pragma once

// Moves a model's mirroring (on or off, reflective or rotational, the
// number of rotational passes, the first, second and master plane) between
// a property set of class type "mirror_settings" and the model's mirror
// settings. A set asks for mirroring when it holds a positive pass count or
// a master plane with a normal; any other set switches mirroring off. A
// plane travels only as all four of its coefficients.

#include "qlnPimplPointerHolder.h"
#include "qlnStr.h"
#include "qlnVariant.h"

namespace qln {
class PropertySet;
namespace ug {

class MirrorSettings;
class MirrorSettingsPropertyHandlerPrivate;

class MirrorSettingsPropertyHandler
{
public:
    enum PropertyKey : int
    {
        NUM_MIRROR_PASSES = 0,
        PLANE_FIRST_A = 1,
        PLANE_FIRST_B = 2,
        PLANE_FIRST_C = 3,
        PLANE_FIRST_D = 4,
        PLANE_SECOND_A = 5,
        PLANE_SECOND_B = 6,
        PLANE_SECOND_C = 7,
        PLANE_SECOND_D = 8,
        PLANE_MASTER_A = 9,
        PLANE_MASTER_B = 10,
        PLANE_MASTER_C = 11,
        PLANE_MASTER_D = 12,
        REFLECTIVE = 13
    };

    explicit MirrorSettingsPropertyHandler(qln::PropertySet* propSet);
    ~MirrorSettingsPropertyHandler();

    static qln::Str propertySetClassType();
    static bool isValidPropertySet(const qln::PropertySet& propSet);

    qln::Variant propertyValue(PropertyKey key) const;
    void setPropertyValue(PropertyKey key, const qln::Variant& data);

    void applyToMirrorSettings(MirrorSettings* mirrorSettings) const;
    void buildProperties(const MirrorSettings& mirrorSettings);

    qln::internal::PimplPointerHolder<MirrorSettingsPropertyHandlerPrivate> m_pimpl;

private:
    MirrorSettingsPropertyHandler(const MirrorSettingsPropertyHandler&) = delete;
    MirrorSettingsPropertyHandler& operator=(const MirrorSettingsPropertyHandler&) = delete;
};

} // namespace ug
} // namespace qln
