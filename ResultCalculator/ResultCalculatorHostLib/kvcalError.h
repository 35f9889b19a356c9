#pragma once

// The error text a calculator may set when it refuses to initialize.

#include "KVCResultCalculatorPlugin.h"

namespace kvcal {

class Error : public KVCError
{
public:
    Error() = default;

    void setError(const KVCString& errorText) override { m_errorText = errorText; }
    KVCString errorString() const { return m_errorText; }

private:
    KVCString m_errorText;
};

} // namespace kvcal
