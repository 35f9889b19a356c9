/*
 * Creates the shared snippet provider on first use and returns it to every caller.
 */
#include "zvlShaderSourceProvider.h"

#include "zvlRef.h"

namespace zvl {

ShaderSourceProvider::ShaderSourceProvider() = default;

ShaderSourceProvider::~ShaderSourceProvider() = default;

ShaderSourceProvider* ShaderSourceProvider::instance()
{
    // The static reference keeps the provider alive until the process ends, so callers may use the
    // raw pointer without owning it.
    static const ref<ShaderSourceProvider> s_provider = new ShaderSourceProvider;
    return s_provider.p();
}

} // namespace zvl
