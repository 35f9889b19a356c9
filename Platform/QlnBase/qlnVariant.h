#pragma once

// The public tagged value of a property set. The type numbers are those of
// the framework's variant and of the property schema (0 invalid, 1 int, ...,
// 9 array), since stored property forms carry them, so a value crosses
// between the public and the framework form without a table. A
// default-constructed value is invalid. The typed getters convert nothing:
// asked for another type than the one held, they give that type's zero value
// (an empty text or list), so a caller that must tell the types apart checks
// type() first. An array is a list of variants of any types.

#include "qlnColor.h"
#include "qlnStr.h"
#include "qlnVector.h"

#include <vector>

namespace qln {

class Variant
{
public:
    enum Type : int
    {
        INVALID = 0,
        INT = 1,
        UINT = 2,
        DOUBLE = 3,
        FLOAT = 4,
        BOOL = 5,
        VEC3D = 6,
        COLOR3F = 7,
        STRING = 8,
        ARRAY = 9
    };

    Variant();
    Variant(int value);
    Variant(unsigned int value);
    Variant(double value);
    Variant(float value);
    Variant(bool value);
    Variant(const Vec3d& value);
    Variant(const Color3f& value);
    Variant(const Str& value);
    Variant(const char* utf8);
    Variant(const std::vector<Variant>& value);
    // Takes the list over without copying its items.
    Variant(std::vector<Variant>&& value);

    Type type() const { return m_type; }
    bool isValid() const { return m_type != INVALID; }

    int getInt() const;
    unsigned int getUInt() const;
    double getDouble() const;
    float getFloat() const;
    bool getBool() const;
    Vec3d getVec3d() const;
    Color3f getColor3f() const;
    Str getString() const;
    std::vector<Variant> getArray() const;
    // The items of an array without a copy; empty for every other type.
    const std::vector<Variant>& arrayItems() const { return m_array; }
    // The text without a copy; empty for every other type.
    const Str& stringValue() const { return m_string; }

    // Same type and same value (arrays item by item); invalid equals invalid.
    bool operator==(const Variant& other) const;
    bool operator!=(const Variant& other) const { return !(*this == other); }

private:
    Type m_type;
    union
    {
        int m_int;
        unsigned int m_uint;
        double m_double;
        float m_float;
        bool m_bool;
    };
    Vec3d m_vec3d;
    Color3f m_color;
    Str m_string;
    std::vector<Variant> m_array;
};

} // namespace qln
