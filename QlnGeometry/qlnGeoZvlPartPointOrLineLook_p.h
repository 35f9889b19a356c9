#pragma once

// The unlit look the point and polyline drawables share: a colour or a
// texture, halo (white, two pixels larger) and eye lift, from the render
// class's settings; the size state is the kind's own.

#include "zvlOpenGLCapabilities.h"
#include "zvlRef.h"

namespace zvl {
class Effect;
class Part;
class RenderState;
class ShaderProgram;
}

namespace qln {
namespace geo {

class PartSettings;

// Builds the effect for `part` (its transform and halo hint are set here)
// and answers the size the kind's size state gets (its size effect, or 1,
// plus 2 for halo). `sizeEffectType` is the effect kind code of the size.
zvl::ref<zvl::Effect> geoPointOrLineLook(zvl::Part* part, PartSettings* settings,
                                         const zvl::OpenGLCapabilities& capabilities, int sizeEffectType,
                                         zvl::ShaderProgram* colorProgram, zvl::ShaderProgram* textureProgram,
                                         zvl::RenderState* clipPlanes, unsigned int* size);

} // namespace geo
} // namespace qln
