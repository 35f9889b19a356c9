/*
 * Implements a tagged value: each constructor records a type next to its payload, and later reads
 * go by that tag. Numbers and the bool share one union, while vectors, colours, text and lists
 * have members of their own. The getters and the comparison consult the tag before touching the
 * union, because only the member last written may be read.
 */
#include "qlnVariant.h"

#include <utility>

namespace qln {

Variant::Variant() : m_type(INVALID), m_double(0.0) {}
// The initializer fills the union through m_double; the assignment in the body then makes m_int
// the active member, matching the tag.
Variant::Variant(int value) : m_type(INT), m_double(0.0) { m_int = value; }
Variant::Variant(unsigned int value) : m_type(UINT), m_double(0.0) { m_uint = value; }
Variant::Variant(double value) : m_type(DOUBLE), m_double(value) {}
Variant::Variant(float value) : m_type(FLOAT), m_double(0.0) { m_float = value; }
Variant::Variant(bool value) : m_type(BOOL), m_double(0.0) { m_bool = value; }
Variant::Variant(const Vec3d& value) : m_type(VEC3D), m_double(0.0), m_vec3d(value) {}
Variant::Variant(const Color3f& value) : m_type(COLOR3F), m_double(0.0), m_color(value) {}
Variant::Variant(const Str& value) : m_type(STRING), m_double(0.0), m_string(value) {}
// A null pointer still gives a STRING, holding empty text, since Str turns null into "".
Variant::Variant(const char* utf8) : m_type(STRING), m_double(0.0), m_string(utf8) {}
Variant::Variant(const std::vector<Variant>& value) : m_type(ARRAY), m_double(0.0), m_array(value) {}
// The named parameter is an lvalue, so without std::move the list would be copied.
Variant::Variant(std::vector<Variant>&& value) : m_type(ARRAY), m_double(0.0), m_array(std::move(value)) {}

// Nothing is converted: a variant built from 3u answers 0 here.
int Variant::getInt() const { return m_type == INT ? m_int : 0; }
unsigned int Variant::getUInt() const { return m_type == UINT ? m_uint : 0u; }
double Variant::getDouble() const { return m_type == DOUBLE ? m_double : 0.0; }
float Variant::getFloat() const { return m_type == FLOAT ? m_float : 0.0f; }
bool Variant::getBool() const { return m_type == BOOL ? m_bool : false; }
Vec3d Variant::getVec3d() const { return m_type == VEC3D ? m_vec3d : Vec3d(); }
Color3f Variant::getColor3f() const { return m_type == COLOR3F ? m_color : Color3f(); }
// Every other type keeps its text and its list empty.
Str Variant::getString() const { return m_string; }
std::vector<Variant> Variant::getArray() const { return m_array; }

bool Variant::operator==(const Variant& other) const
{
    // Variant(1) and Variant(1u) differ; past this line both sides hold the same union member.
    if (m_type != other.m_type) return false;
    switch (m_type)
    {
    case INVALID: return true;
    case INT: return m_int == other.m_int;
    case UINT: return m_uint == other.m_uint;
    // A NaN payload makes a variant unequal even to itself.
    case DOUBLE: return m_double == other.m_double;
    case FLOAT: return m_float == other.m_float;
    case BOOL: return m_bool == other.m_bool;
    case VEC3D: return m_vec3d == other.m_vec3d;
    case COLOR3F: return m_color == other.m_color;
    case STRING: return m_string == other.m_string;
    // The vector comparison calls this operator again for each pair of items, so nested lists are
    // compared in depth.
    case ARRAY: return m_array == other.m_array;
    }
    return false;
}

} // namespace qln
