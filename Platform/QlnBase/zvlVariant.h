#pragma once

// A tagged value of one of the types the property sets carry. The type
// numbers are part of the stored property forms and of the property
// schema's definitions, so they never change. A default-constructed value is
// invalid (type 0). The typed getters convert nothing: asked for another
// type than the one held, they give that type's zero value (an empty text or
// list), so a caller reads only what it has checked with type().

#include "zvlColor3.h"
#include "zvlString.h"
#include "zvlVector3.h"

#include <vector>

namespace zvl {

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
    Variant(const String& value);
    Variant(const char* value);
    Variant(const std::vector<Variant>& value);

    Type type() const { return m_type; }
    bool isValid() const { return m_type != INVALID; }

    int getInt() const;
    unsigned int getUInt() const;
    double getDouble() const;
    float getFloat() const;
    bool getBool() const;
    Vec3d getVec3d() const;
    Color3f getColor3f() const;
    String getString() const;
    std::vector<Variant> getArray() const;
    // The items of an array value without a copy; empty for other types.
    const std::vector<Variant>& arrayItems() const;

    // Same type and same value (arrays item by item); invalid equals invalid.
    bool operator==(const Variant& other) const;
    bool operator!=(const Variant& other) const { return !(*this == other); }

    // "Invalid", "Int", "UInt", "Double", "Float", "Bool", "Vec3d",
    // "Color3f", "String", "Array"; "Unknown" for any other number.
    static const char* typeName(Type type);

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
    String m_string;
    std::vector<Variant> m_array;
};

} // namespace zvl
