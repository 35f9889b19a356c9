#pragma once

// What a calculator tells the host about itself while it initializes: its
// output kind, name and id string and the host indices of its inputs, in
// packing order. Nothing in the plug-in interface sets the thread-safety
// flag, so the host always computes serially.

#include "KVCResultCalculatorPlugin.h"

#include <cstddef>
#include <vector>

namespace kvcal {

class CalculatorMetaData : public KVCCalculatorMetaData
{
public:
    CalculatorMetaData() = default;
    // After the interface's slots.
    virtual ~CalculatorMetaData() = default;

    void setOutputResultType(KVCResultType type) override { m_outputResultType = type; }
    void setOutputResultName(const KVCString& name) override { m_outputResultName = name; }
    void setOutputResultIdString(const KVCString& idString) override { m_outputResultIdString = idString; }
    // Duplicates are kept: an input may be packed twice.
    void addInputResultIndex(size_t index) override { m_inputResultIndices.push_back(index); }

    const std::vector<size_t>& inputResultIndices() const { return m_inputResultIndices; }
    KVCResultType outputResultType() const { return m_outputResultType; }
    const KVCString& outputResultName() const { return m_outputResultName; }
    const KVCString& outputResultIdString() const { return m_outputResultIdString; }
    bool calculateValueIsThreadSafe() const { return m_calculateValueIsThreadSafe; }

private:
    std::vector<size_t> m_inputResultIndices;
    KVCResultType m_outputResultType = KVC_RESULT_SCALAR;
    KVCString m_outputResultName;
    KVCString m_outputResultIdString;
    bool m_calculateValueIsThreadSafe = false;
};

} // namespace kvcal
