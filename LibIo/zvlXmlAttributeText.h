#pragma once

// The typed readings of an attribute's stored text (UTF-8; null when the
// attribute is absent), shared by the elements of a document and the
// elements a streamed reading visits (zvlXmlParser.h), so that both read a
// value the same way. Numbers are read in the C locale; found, when given,
// tells what the matching XmlElement getter tells (zvlXmlElement.h).

#include "zvlString.h"

#include <cstdint>

namespace zvl {

class XmlAttributeText
{
public:
    static bool toBool(const char* text, bool defaultValue, bool* found);
    static String toString(const char* text, const String& defaultValue, bool* found);
    static int toInt(const char* text, int defaultValue, bool* found);
    static int64_t toInt64(const char* text, int64_t defaultValue, bool* found);
    static float toFloat(const char* text, float defaultValue, bool* found);
    static double toDouble(const char* text, double defaultValue, bool* found);
};

} // namespace zvl
