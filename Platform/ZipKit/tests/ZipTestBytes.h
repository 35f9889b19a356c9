#pragma once

// Bytes the zip kit's tests write: random ones, which no deflater makes
// smaller, from a seed; and the kinds of entries result archives hold, in
// small: a grid's node positions, its hexahedra's node indices, a smooth
// field over its nodes, and an XML document of states.

#include <cmath>
#include <cstddef>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

inline std::string ZipStreamRandomBytes(size_t uCount, unsigned uSeed)
{
    std::mt19937 random(uSeed);
    std::string bytes(uCount, '\0');
    for (char& c : bytes) c = static_cast<char>(random() & 0xFF);
    return bytes;
}

template <class T>
std::string ZipTestBytesOf(const std::vector<T>& values)
{
    return std::string(reinterpret_cast<const char*>(values.data()), values.size() * sizeof(T));
}

// Node positions of a grid of iSide^3 nodes as floats: what the kit's
// archives hold most.
inline std::string ZipTestGridPositions(int iSide)
{
    std::vector<float> values;
    for (int k = 0; k < iSide; ++k)
        for (int j = 0; j < iSide; ++j)
            for (int i = 0; i < iSide; ++i)
                for (const int c : {i, j, k}) values.push_back(static_cast<float>(c) / static_cast<float>(iSide));
    return ZipTestBytesOf(values);
}

// The eight node indices of each hexahedron of that grid, as ints.
inline std::string ZipTestGridConnectivity(int iSide)
{
    const int m = iSide;
    std::vector<int> values;
    for (int k = 0; k + 1 < m; ++k)
        for (int j = 0; j + 1 < m; ++j)
            for (int i = 0; i + 1 < m; ++i)
            {
                const int b = i + m * (j + m * k);
                for (const int d : {0, 1, m + 1, m, m * m, m * m + 1, m * m + m + 1, m * m + m}) values.push_back(b + d);
            }
    return ZipTestBytesOf(values);
}

// The distance of each node of that grid from the grid's middle, as floats.
inline std::string ZipTestGridField(int iSide)
{
    std::vector<float> values;
    const float h = 1.0f / static_cast<float>(iSide);
    for (int k = 0; k < iSide; ++k)
        for (int j = 0; j < iSide; ++j)
            for (int i = 0; i < iSide; ++i)
            {
                const float d[3] = {i * h - 0.5f, j * h - 0.5f, k * h - 0.5f};
                values.push_back(std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]));
            }
    return ZipTestBytesOf(values);
}

// A state list as the zipped result format writes it, of iStates states.
inline std::string ZipTestStateDocument(int iStates)
{
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?>\n"
                       "<StateInfo xmlns=\"http://schemas.qlnkit.org/krfx/1.0\" ID=\"1\">\n";
    char acLine[256];
    for (int s = 1; s <= iStates; ++s)
    {
        std::snprintf(acLine, sizeof(acLine),
                      "\t<State ID=\"%d\" Name=\"Step %d\" RefValue=\"%g\" RefType=\"Time\" ParentID=\"-1\" "
                      "Group=\"false\">\n\t\t<PartFlags />\n\t</State>\n",
                      s, s, 0.5 * s);
        text += acLine;
    }
    return text + "</StateInfo>\n";
}
