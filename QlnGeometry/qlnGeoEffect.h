#pragma once

// The render settings of a part: a part's settings hold an ordered list of
// effects. Every kind keeps the values last set (current) apart from the
// values the display model was last built from (applied), so a change marks
// the owning model and the next update consumes it.

#include "qlnColor.h"
#include "qlnPtrRef.h"
#include "qlnRefCountedObject.h"

// The component's default colour, also used for parts without a colour effect.
#define QLN_GEO_DEFAULT_COLOR (qln::Color3f(0.0f, 0.5078125f, 0.640625f))

namespace qln {
namespace geo {

class Effect : public RefCountedObject
{
public:
    // The kind codes type() answers.
    enum Type
    {
        COLOR = 0,
        OPACITY = 1,
        FRONT_AND_BACK_COLOR = 2,
        FRONT_AND_BACK_OPACITY = 3,
        TEXTURE = 4,
        EYE_LIFT = 5,
        POLYGON_OFFSET = 6,
        HALO = 7,
        LIGHTING = 8,
        LINE_WIDTH = 9,
        POINT_SIZE = 10
    };

    ~Effect() override;
    virtual int type() const = 0;
    // A new, unattached effect of the same kind carrying the values its
    // kind's constructor takes; everything else at its default.
    virtual PtrRef<Effect> clone() = 0;
};

} // namespace geo
} // namespace qln
