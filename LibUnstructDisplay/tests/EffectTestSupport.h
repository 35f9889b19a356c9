#pragma once

#include "../../LibUnstructGrid/tests/Foundation/ExpectAssert.h"
#include "zvlEffect.h"
#include "zvlShaderProgram.h"
#include "zvlUniformFloat.h"
#include "zvlUniformSet.h"

#include <string>
#include <vector>

namespace effecttest {

using krtest::ExpectAssert;

// The float values of the named uniform in a set; empty when it is absent
// (or not a float uniform).
inline std::vector<float> UniformValues(const zvl::UniformSet& set, const char* name)
{
    const zvl::UniformFloat* u = dynamic_cast<const zvl::UniformFloat*>(set.uniformByName(name));
    return u ? u->values() : std::vector<float>();
}

// The uniform names of a set in their order.
inline std::vector<std::string> UniformNames(const zvl::UniformSet& set)
{
    std::vector<std::string> names;
    for (size_t i = 0; i < set.count(); ++i)
        names.push_back(set.uniform(i)->name());
    return names;
}

template <class State>
const State* StateOf(const zvl::Effect& eff, zvl::RenderState::Type type)
{
    return dynamic_cast<const State*>(eff.renderState(type));
}

} // namespace effecttest
