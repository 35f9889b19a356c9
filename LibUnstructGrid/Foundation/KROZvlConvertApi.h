#pragma once

// KRZvlConvertApi: the one place where the engine's value types meet the
// framework types of qlnbase. Every function takes one value and returns a new
// value of the other side; nothing keeps state.

#include <string>
#include <vector>

class KRString;
class KRVector;
class KRVectorFloat;
class KRMatrix4;
class KRPlane;
class KRBox;
class KRByteColor;
class KRRGBColor;
class KRVectorArray;
class KRIntArray;
class KRRealArray;

namespace zvl {
class String;
template <typename T> class Vector3;
template <typename T> class Matrix4;
class BoundingBox;
class Plane;
class Color3f;
class Color3ub;
template <typename T> class Array;
template <typename T> class ref;
} // namespace zvl

class KRZvlConvertApi
{
public:
    KRZvlConvertApi() = delete;

    // Strings. A null engine string gives an empty framework string.
    static zvl::String toString(KRString const& str);
    static KRString toKRString(zvl::String const& str);
    // Every byte becomes one wide character of the same signed value (bytes
    // 128 to 255 become negative); nothing is decoded.
    static std::wstring toStdWString(std::string const& str);
    // The text as UTF-8 bytes (up to a first 0 character), for libraries that
    // take names and paths in UTF-8.
    static std::string toUtf8StdString(KRString const& str);

    // Vectors
    static zvl::Vector3<double> toVec3d(KRVector const& v);
    static zvl::Vector3<double> toVec3d(KRVectorFloat const& v);
    static zvl::Vector3<float> toVec3f(KRVector const& v);
    static zvl::Vector3<float> toVec3f(KRVectorFloat const& v);
    static KRVector toKRVector(zvl::Vector3<double> const& v);
    static KRVector toKRVector(zvl::Vector3<float> const& v);

    // Matrices. Column k of the framework matrix is the engine matrix's k-th
    // group of four values; both directions are exact.
    static zvl::Matrix4<double> toMat4d(KRMatrix4 const& m);
    static KRMatrix4 toKRMatrix4(zvl::Matrix4<double> const& m);

    // Boxes. An invalid (reset) box on either side gives the other side's
    // empty box; a valid one adds its minimum and then its maximum corner.
    static zvl::BoundingBox toBoundingBox(KRBox const& box);
    static KRBox toKRBox(zvl::BoundingBox const& box);

    // Planes: the coefficients A, B, C, D of A·x + B·y + C·z + D = 0.
    static zvl::Plane toPlane(KRPlane const& plane);
    static KRPlane toKRPlane(zvl::Plane const& plane);

    // Colours. Bytes become floats by the framework's conversion, floats
    // become bytes by the engine's.
    static zvl::Color3f toColor3f(KRByteColor const& color);
    static zvl::Color3f toColor3f(KRRGBColor const& color);
    static zvl::Color3ub toColor3ub(KRByteColor const& color);
    static KRByteColor toKRByteColor(zvl::Color3f const& color);

    // Arrays. The framework arrays are always allocated, so an empty source
    // gives an empty, non-null array.
    static zvl::ref<zvl::Array<zvl::Vector3<float>>> toVec3fArray(KRVectorArray const& array);
    static KRIntArray toKRIntArray(std::vector<int> const& values);
    static zvl::ref<zvl::Array<float>> toFloatArray(KRRealArray const& array);
};
