#pragma once

// One item of a results query: a part by its index in the geometry and a
// node (node results) or element (every other mapping) by its index in that
// part. A plain value without a private object.

#include "qlnConstants.h"

#include <cstddef>

namespace qln {
namespace ug {

class ResultsQueryItem
{
public:
    ResultsQueryItem() = default;
    ResultsQueryItem(size_t partIndex, size_t index) : m_partIndex(partIndex), m_index(index) {}

    size_t partIndex() const { return m_partIndex; }
    size_t index() const { return m_index; }

    bool operator==(const ResultsQueryItem& other) const
    {
        return m_partIndex == other.m_partIndex && m_index == other.m_index;
    }

private:
    size_t m_partIndex = qln::UNDEFINED_SIZE_T;
    size_t m_index = qln::UNDEFINED_SIZE_T;
};

} // namespace ug
} // namespace qln
