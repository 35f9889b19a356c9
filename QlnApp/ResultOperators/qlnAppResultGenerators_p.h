#pragma once

// Generators of custom results that are no per-item formula: each computes
// the whole output from its one argument, part by part over every geometry
// of a state.
//
// NodeToElementResultGenerator: an element's value is the unweighted mean
// of the values of the entries of its node list (a node listed twice
// counts twice); an element with an empty node list has the undefined
// value.
// ElementToNodeResultGenerator: a node's value is the unweighted mean of
// the values of the elements of its own part that list it; a node no
// element lists has 0.
// MinMaxAvgValueResultGenerator: every component of every item holds the
// minimum, maximum or average of all defined values of the argument (every
// component of every item counts as one value), of its part or of the whole
// state.
//
// Undefined values enter the two means like any other value. The result
// operators make these generators; they are internal to the library.

#include "qlnUgCustomResultGenerator.h"

#include <cstddef>
#include <vector>

namespace qln {
namespace app {

class WholeResultWalk;

class NodeToElementResultGenerator : public qln::ug::CustomResultGenerator
{
public:
    explicit NodeToElementResultGenerator(size_t argCount) : qln::ug::CustomResultGenerator(argCount) {}
    ~NodeToElementResultGenerator() override;

    [[nodiscard]] bool generate(const qln::ug::DataSource* dataSource, const qln::ug::ResultInfo& result,
                                const std::vector<qln::ug::ResultInfo>& arguments,
                                qln::ug::DataState* state) const override;

private:
    friend class WholeResultWalk;
};

class ElementToNodeResultGenerator : public qln::ug::CustomResultGenerator
{
public:
    explicit ElementToNodeResultGenerator(size_t argCount) : qln::ug::CustomResultGenerator(argCount) {}
    ~ElementToNodeResultGenerator() override;

    [[nodiscard]] bool generate(const qln::ug::DataSource* dataSource, const qln::ug::ResultInfo& result,
                                const std::vector<qln::ug::ResultInfo>& arguments,
                                qln::ug::DataState* state) const override;

private:
    friend class WholeResultWalk;
};

class MinMaxAvgValueResultGenerator : public qln::ug::CustomResultGenerator
{
public:
    enum Operation
    {
        MINIMUM = 0,
        MAXIMUM = 1,
        AVERAGE = 2
    };

    // operation: 0 minimum, 1 maximum, 2 average; perPart: one value per
    // part instead of one for the whole state.
    MinMaxAvgValueResultGenerator(size_t argCount, int operation, bool perPart)
        : qln::ug::CustomResultGenerator(argCount), m_operation(operation), m_perPart(perPart)
    {
    }
    ~MinMaxAvgValueResultGenerator() override;

    [[nodiscard]] bool generate(const qln::ug::DataSource* dataSource, const qln::ug::ResultInfo& result,
                                const std::vector<qln::ug::ResultInfo>& arguments,
                                qln::ug::DataState* state) const override;

    int operation() const { return m_operation; }
    bool perPart() const { return m_perPart; }

private:
    friend class WholeResultWalk;

    int m_operation;
    bool m_perPart;
};

} // namespace app
} // namespace qln
