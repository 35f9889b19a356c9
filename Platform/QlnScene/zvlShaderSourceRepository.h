#pragma once

// The scene library's repository of numbered shader snippets. Programs are
// put together from snippet numbers; the stand-in knows the numbers only.

namespace zvl {

class ShaderSourceRepository
{
public:
    // A snippet number; the numbers and what each snippet does are the
    // scene library's.
    enum ShaderIdent : int
    {
    };
};

} // namespace zvl
