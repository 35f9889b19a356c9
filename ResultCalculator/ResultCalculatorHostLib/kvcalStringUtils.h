#pragma once

// Text of a value as a standard output stream writes it: the plug-in host
// builds its log lines from ints, sizes and C strings with it.

#include <sstream>
#include <string>

namespace kvcal {

class StringUtils
{
public:
    template <typename T>
    static std::string toStdString(const T& value)
    {
        std::ostringstream stream;
        stream << value;
        return stream.str();
    }
};

} // namespace kvcal
