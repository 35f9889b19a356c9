#pragma once

// What a cutting plane's data query hands out: the triangles, lines and
// vertices of a computed cut with their mapped values, the element and cut
// piece each triangle and line comes from, and the cut's triangles over its
// unsplit vertices. Each reader replaces the target's contents with a copy.

#include "qlnPimplPointerHolder.h"
#include "qlnVector.h"

#include <cstddef>
#include <vector>

namespace qln {
namespace ug {

class CuttingPlaneDataPrivate;

class CuttingPlaneData
{
public:
    CuttingPlaneData();
    ~CuttingPlaneData();

    void allTriangles(std::vector<unsigned int>* triangles) const;
    void allVertices(std::vector<qln::Vec3d>* vertices) const;
    void allScalarResults(std::vector<double>* scalarResult) const;
    void allVectorResults(std::vector<qln::Vec3d>* vectorResult) const;
    void allTrianglesSourceElementIndices(std::vector<size_t>* elementIndices) const;
    // Filled only when all parts were asked for.
    void allTrianglesSourcePartIndices(std::vector<size_t>* partIndices) const;
    void allLines(std::vector<unsigned int>* triangles) const;
    void allLinesSourceElementIndices(std::vector<size_t>* elementIndices) const;
    void allLinesSourcePartIndices(std::vector<size_t>* partIndices) const;
    // The triangles over the vertices before they were split.
    void allOriginalTriangles(std::vector<unsigned int>* triangles, std::vector<qln::Vec3d>* vertices) const;

    qln::internal::PimplPointerHolder<CuttingPlaneDataPrivate> m_pimpl;

private:
    CuttingPlaneData(const CuttingPlaneData&) = delete;
    CuttingPlaneData& operator=(const CuttingPlaneData&) = delete;
};

} // namespace ug
} // namespace qln
