#pragma once

// Standard Base64 text (the alphabet A-Z a-z 0-9 + /, '=' padding to a
// multiple of four characters, no line breaks) of a run of bytes.

#include <cstddef>
#include <string>

namespace zvl {

class Base64
{
public:
    Base64() = delete;

    static std::string encode(const unsigned char* data, size_t size);
};

} // namespace zvl
