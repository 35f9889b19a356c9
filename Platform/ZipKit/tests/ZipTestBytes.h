#pragma once

// Bytes the zip kit's tests write: random ones, which no deflater makes
// smaller, from a seed.

#include <cstddef>
#include <random>
#include <string>

inline std::string ZipStreamRandomBytes(size_t uCount, unsigned uSeed)
{
    std::mt19937 random(uSeed);
    std::string bytes(uCount, '\0');
    for (char& c : bytes) c = static_cast<char>(random() & 0xFF);
    return bytes;
}
