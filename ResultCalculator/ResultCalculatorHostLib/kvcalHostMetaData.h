#pragma once

// The host's side of what a calculator is shown: one result (kind and name)
// and the list of results a calculator may pick its inputs from.

#include "KVCResultCalculatorPlugin.h"

#include <cstddef>
#include <vector>

namespace kvcal {

class ResultInfo : public KVCResultInfo
{
public:
    ResultInfo(KVCResultType type, const KVCString& name) : m_type(type), m_name(name) {}
    ResultInfo(const ResultInfo&) = default;
    ResultInfo& operator=(const ResultInfo&) = default;
    // KVCString has no move of its own; a move copies the text.
    ResultInfo(ResultInfo&&) = default;
    ResultInfo& operator=(ResultInfo&&) = default;

    KVCResultType type() const override { return m_type; }
    const KVCString& name() const override { return m_name; }

private:
    KVCResultType m_type;
    KVCString m_name;
};

class HostMetaData : public KVCHostMetaData
{
public:
    HostMetaData() = default;

    void addResultInfo(KVCResultType type, const KVCString& name);

    size_t resultCount() const override { return m_resultInfoArr.size(); }
    // The index must be below resultCount().
    const KVCResultInfo& resultInfo(size_t index) const override;

private:
    std::vector<ResultInfo> m_resultInfoArr;
};

} // namespace kvcal
