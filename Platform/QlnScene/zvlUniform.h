#pragma once

// A named shader uniform. Uniforms are looked up by name: a set or a program
// holds at most one per name.

#include "zvlObject.h"

#include <string>

namespace zvl {

class Uniform : public Object
{
public:
    explicit Uniform(const char* name) : m_name(name ? name : "") {}
    ~Uniform() override;

    const std::string& name() const { return m_name; }

private:
    std::string m_name;
};

} // namespace zvl
