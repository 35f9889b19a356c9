#pragma once

// The values of the VTK peer's load and write tests (shared/peers/vtk_load.py
// N): (N + 1)^3 nodes on the unit cube, x running fastest, and per state k a
// node scalar s_k = |p - c| (1 + k/10) and a node vector v_k = (p - c)(1 + k/10)
// about the centre c, all float32 as numpy makes them. The float arithmetic
// below gives the peer's arrays bit for bit (checked against numpy for N =
// 100, states 0, 3 and 9): a coordinate is numpy.linspace's i * (1 / N) in
// double rounded to float, the last one exactly 1; the factor is 1 + k/10 in
// double rounded to float; d = p - 0.5, the scalar the square root of
// (dx dx + dy dy) + dz dz, each step in float.

#include <cmath>

namespace krbench {

inline float PeerCoordinate(int iCells, int i)
{
    return i == iCells ? 1.0f : static_cast<float>(i * (1.0 / iCells));
}

inline float PeerStateFactor(int iState)
{
    return static_cast<float>(1 + iState / 10.0);
}

// The position of node iNode of the grid of iCells^3 cells.
inline void PeerNodePosition(int iCells, int iNode, float* pfPosition)
{
    const int m = iCells + 1;
    pfPosition[0] = PeerCoordinate(iCells, iNode % m);
    pfPosition[1] = PeerCoordinate(iCells, (iNode / m) % m);
    pfPosition[2] = PeerCoordinate(iCells, iNode / (m * m));
}

// The scalar and the vector of a state (its factor) at a node position.
inline void PeerNodeResults(const float* pfPosition, float fFactor, float* pfScalar, float* pfVector)
{
    const float d[3] = {pfPosition[0] - 0.5f, pfPosition[1] - 0.5f, pfPosition[2] - 0.5f};
    *pfScalar = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]) * fFactor;
    for (int c = 0; c < 3; ++c) pfVector[c] = d[c] * fFactor;
}

} // namespace krbench
