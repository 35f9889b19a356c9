#pragma once

// Moves one group of particle traces (its seed points, the vector field
// that carries the particles, the scalar mapped onto the traces, the style
// with its sizes, the colour, visibility and clipping) between a property
// set of class type "particle_trace_group" and a trace group of the model.
// A set describes one whole group, so the handler has no context.

#include "qlnPimplPointerHolder.h"
#include "qlnStr.h"
#include "qlnVariant.h"

namespace qln {
class PropertySet;
namespace ug {

class ParticleTraceGroup;
class ParticleTraceGroupPropertyHandlerPrivate;

class ParticleTraceGroupPropertyHandler
{
public:
    enum PropertyKey : int
    {
        VISIBLE = 0,
        SEED_POINTS = 1,
        VECTOR_RESULT_ID = 2,
        MAP_SCALAR_RESULT_ID = 3,
        VISUALIZATION_STYLE = 4,
        COLOR = 5,
        RADIUS_SCALE_MODE = 6,
        RADIUS_SCALE_FACTOR = 7,
        POINT_SAMPLING_NUM_PULSES = 8,
        COMET_LENGTH = 9,
        RIBBON_RELATIVE_WIDTH = 10,
        RIBBON_RELATIVE_THICKNESS = 11,
        ARROW_LENGTH = 12,
        IGNORE_CLIPPING = 13
    };

    explicit ParticleTraceGroupPropertyHandler(qln::PropertySet* propSet);
    ~ParticleTraceGroupPropertyHandler();

    static qln::Str propertySetClassType();
    static bool isValidPropertySet(const qln::PropertySet& propSet);

    qln::Variant propertyValue(PropertyKey key) const;
    void setPropertyValue(PropertyKey key, const qln::Variant& data);

    void applyToParticleTraceGroup(ParticleTraceGroup* group) const;
    void buildProperties(const ParticleTraceGroup& group);

    qln::internal::PimplPointerHolder<ParticleTraceGroupPropertyHandlerPrivate> m_pimpl;

private:
    ParticleTraceGroupPropertyHandler(const ParticleTraceGroupPropertyHandler&) = delete;
    ParticleTraceGroupPropertyHandler& operator=(const ParticleTraceGroupPropertyHandler&) = delete;
};

} // namespace ug
} // namespace qln
