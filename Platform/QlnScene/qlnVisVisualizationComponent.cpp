// The scene library's component entry as far as the kit calls it: the
// version check and the one-time flag. The stand-in keeps no rendering
// state that initialization would have to set up.

#include "qlnVisVisualizationComponent.h"

#include "qlnInstance.h"
#include "zvlAssert.h"

namespace qln {
namespace vis {

namespace {
// Set by the first successful initialize and never cleared.
bool sg_VisualizationComponentInitialized = false;
} // namespace

bool VisualizationComponent::initialize(Instance* instance)
{
    ZVL_ASSERT(instance);
    if (!instance) return false;
    if (!(instance->version() == version()))
    {
        zvl::Assert::handleFailedAssert(__FILE__, __LINE__, "instance->version() == version()",
                                        "Component version mismatch");
    }
    sg_VisualizationComponentInitialized = true;
    return true;
}

bool VisualizationComponent::isInitialized()
{
    return sg_VisualizationComponentInitialized;
}

unsigned int VisualizationComponent::version()
{
    return 3 * 65536 + 11 * 256 + 0;
}

Str VisualizationComponent::versionString()
{
    return Str("3.11.0");
}

} // namespace vis
} // namespace qln
