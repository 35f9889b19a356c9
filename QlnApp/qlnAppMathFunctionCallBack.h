#pragma once

// A host's own function of one value, applied to every defined value of a
// result by createMathFunctionResult. The host derives from it and
// implements evaluate; the name given at construction names the new result
// ("<name>(<result>)"). The result does not own its callback: the host
// keeps it alive for as long as the result can be computed. An exception
// thrown by evaluate leaves that one value undefined.

#include "qlnStr.h"

namespace qln {
namespace app {

class MathFunctionCallBack
{
public:
    explicit MathFunctionCallBack(const qln::Str& functionName) : m_functionName(functionName) {}

    virtual double evaluate(double value) = 0;
    virtual ~MathFunctionCallBack() = default;

    const qln::Str& functionName() const { return m_functionName; }

protected:
    MathFunctionCallBack(const MathFunctionCallBack&) = default;
    MathFunctionCallBack& operator=(const MathFunctionCallBack&) = default;

private:
    qln::Str m_functionName;
};

} // namespace app
} // namespace qln
