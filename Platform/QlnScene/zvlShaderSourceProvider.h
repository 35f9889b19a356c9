#pragma once

// Where program generators take their snippets from. One process-wide
// provider serves every generator.

#include "zvlObject.h"

namespace zvl {

class ShaderSourceProvider : public Object
{
public:
    ShaderSourceProvider();
    ~ShaderSourceProvider() override;

    static ShaderSourceProvider* instance();
};

} // namespace zvl
