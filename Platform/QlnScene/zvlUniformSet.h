#pragma once

// An ordered set of uniforms with at most one per name: setting a uniform
// whose name is already there replaces it in its place.

#include "zvlObject.h"
#include "zvlRef.h"
#include "zvlUniform.h"

#include <cstddef>
#include <vector>

namespace zvl {

class UniformSet : public Object
{
public:
    UniformSet();
    ~UniformSet() override;

    void setUniform(Uniform* uniform);
    // Sets every uniform of the other set (shared, not copied) as setUniform does.
    void setUniformsFromUniformSet(const UniformSet& other);
    void removeAllUniforms() { m_uniforms.clear(); }

    size_t count() const { return m_uniforms.size(); }
    // Null past the end (reported).
    const Uniform* uniform(size_t index) const;
    // Null when no uniform has the name.
    const Uniform* uniformByName(const char* name) const;

private:
    std::vector<ref<Uniform>> m_uniforms;
};

} // namespace zvl
