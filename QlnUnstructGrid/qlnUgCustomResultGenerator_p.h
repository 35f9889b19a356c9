#pragma once

#include "qlnUgCustomResultFunction.h"
#include "qlnUgCustomResultGenerator.h"

#include "qlnPtrRef.h"

#include <limits>
#include <vector>

namespace qln {
namespace ug {

class CustomResultGeneratorPrivate
{
public:
    size_t argumentCount = std::numeric_limits<size_t>::max();
    std::vector<ResultType> argumentTypes;
    qln::PtrRef<CustomResultFunction> function;
    // Displacement arguments reach the function as the displacement of
    // each node, d = displaced position - the node's position (what a
    // displacement's components are), not as the displaced positions a
    // displacement result holds; a displacement output's d is stored as the
    // displaced position, position + d. Set for the result operators'
    // generators; the default generation of others hands the stored
    // values.
    bool displacementOffsets = false;
};

class DataPart;

// The node positions of a part when it has one node per item of count, else
// null: a displacement of the part is told from its displaced positions by
// them.
const double* ugCustomNodePositions(const DataPart* part, size_t count);
// d[v] = displaced[v] - nodes[v] for v below values (three a node): the
// displacements of displaced positions.
void ugCustomDisplacements(const double* displaced, const double* nodes, size_t values, double* d);
// displacements[v] += nodes[v] for v below values: displacements made the
// displaced positions a displacement result holds.
void ugCustomDisplace(double* displacements, const double* nodes, size_t values);

// The library's own access to a generator's private object.
class CustomResultGeneratorAccess
{
public:
    static CustomResultGeneratorPrivate& privateOf(CustomResultGenerator& generator) { return *generator.m_pimpl; }
};

} // namespace ug
} // namespace qln
