#pragma once

// The host's init options for one calculator: the init string the host
// chose and the id string of the result the calculator is to make.

#include "KVCResultCalculatorPlugin.h"

namespace kvcal {

class InitOptions : public KVCInitOptions
{
public:
    InitOptions() = default;

    void setOptions(const KVCString& initString, const KVCString& resultIdString)
    {
        m_initString = initString;
        m_resultIdString = resultIdString;
    }

    const KVCString& initString() const override { return m_initString; }
    const KVCString& resultIdString() const override { return m_resultIdString; }

private:
    KVCString m_initString;
    KVCString m_resultIdString;
};

} // namespace kvcal
