/*
 * Converts single values, strings and arrays between the engine's types and the zvl framework's
 * types. Each function reads its argument and builds a separate result, so calls need no order and
 * share no state. Where both sides could convert a number, the work is left to a type's own
 * constructor, and the UTF-8 conversion goes through the framework string. Boxes and arrays treat
 * an invalid or empty source as a case of its own, leaving the result empty.
 */
#include "Foundation/KROZvlConvertApi.h"

#include "Foundation/KROBoundingBox.h"
#include "Foundation/KROColor.h"
#include "Foundation/KROIntArray.h"
#include "Foundation/KROMatrix4.h"
#include "Foundation/KROPlane.h"
#include "Foundation/KRORealArray.h"
#include "Foundation/KROString.h"
#include "Foundation/KROVector.h"
#include "Foundation/KROVectorArray.h"

#include "zvlArray.h"
#include "zvlAssert.h"
#include "zvlBoundingBox.h"
#include "zvlColor3.h"
#include "zvlMatrix4.h"
#include "zvlPlane.h"
#include "zvlRef.h"
#include "zvlString.h"
#include "zvlVector3.h"

#include <climits>

zvl::String KRZvlConvertApi::toString(KRString const& str)
{
    return zvl::String(~str);
}

KRString KRZvlConvertApi::toKRString(zvl::String const& str)
{
    // Only a zero-terminated pointer is passed on, without the length, so text behind an embedded
    // 0 character is not carried over.
    return KRString(str.c_str());
}

std::string KRZvlConvertApi::toUtf8StdString(KRString const& str)
{
    // The UTF-8 buffer belongs to a temporary that lives to the end of this statement; std::string
    // has copied the bytes by then.
    return std::string(toString(str).toUtf8().ptr());
}

std::wstring KRZvlConvertApi::toStdWString(std::string const& str)
{
    std::wstring result(str.size(), L'\0');
    // Whether plain char is signed depends on the platform, so the cast to signed char fixes the
    // result: byte 233 becomes -23 everywhere before it is widened, while ASCII bytes keep their
    // value.
    for (size_t i = 0; i < str.size(); ++i)
        result[i] = static_cast<wchar_t>(static_cast<signed char>(str[i]));
    return result;
}

zvl::Vector3<double> KRZvlConvertApi::toVec3d(KRVector const& v)
{
    return zvl::Vector3<double>(v.x, v.y, v.z);
}

zvl::Vector3<double> KRZvlConvertApi::toVec3d(KRVectorFloat const& v)
{
    return zvl::Vector3<double>(v.x, v.y, v.z);
}

zvl::Vector3<float> KRZvlConvertApi::toVec3f(KRVector const& v)
{
    // Narrowing rounds to float precision, so large coordinates lose detail: 16777217 becomes
    // 16777216.
    return zvl::Vector3<float>(static_cast<float>(v.x), static_cast<float>(v.y), static_cast<float>(v.z));
}

zvl::Vector3<float> KRZvlConvertApi::toVec3f(KRVectorFloat const& v)
{
    return zvl::Vector3<float>(v.x, v.y, v.z);
}

KRVector KRZvlConvertApi::toKRVector(zvl::Vector3<double> const& v)
{
    return KRVector(v.x(), v.y(), v.z());
}

KRVector KRZvlConvertApi::toKRVector(zvl::Vector3<float> const& v)
{
    return KRVector(v.x(), v.y(), v.z());
}

zvl::Matrix4<double> KRZvlConvertApi::toMat4d(KRMatrix4 const& m)
{
    zvl::Matrix4<double> result;
    for (int c = 0; c < 4; ++c)
    {
        // m[c] is the c-th group of four values and is used as a column, while setRowCol takes the
        // row first. The value m[3][0] therefore lands in row 0, column 3; swapping the indices
        // would transpose the matrix.
        double const* pfColumn = m[c];
        for (int r = 0; r < 4; ++r)
            result.setRowCol(r, c, pfColumn[r]);
    }
    return result;
}

KRMatrix4 KRZvlConvertApi::toKRMatrix4(zvl::Matrix4<double> const& m)
{
    KRMatrix4 result;
    for (int c = 0; c < 4; ++c)
    {
        // Uses the same pairing of group and column as toMat4d, so a matrix converted there and
        // back is unchanged.
        double* pfColumn = result[c];
        for (int r = 0; r < 4; ++r)
            pfColumn[r] = m.rowCol(r, c);
    }
    return result;
}

zvl::BoundingBox KRZvlConvertApi::toBoundingBox(KRBox const& box)
{
    zvl::BoundingBox result;
    // The corners of an invalid box are no real points; adding them would turn an empty box into
    // one with an extent.
    if (box.IsValid())
    {
        result.add(toVec3d(box.m_min));
        result.add(toVec3d(box.m_max));
    }
    return result;
}

KRBox KRZvlConvertApi::toKRBox(zvl::BoundingBox const& box)
{
    KRBox result;
    // Puts the box into its empty state first, so that an invalid source returns an empty box and
    // a valid one is built from its two corners alone.
    result.Reset();
    if (box.isValid())
    {
        result.Add(toKRVector(box.min()));
        result.Add(toKRVector(box.max()));
    }
    return result;
}

zvl::Plane KRZvlConvertApi::toPlane(KRPlane const& plane)
{
    return zvl::Plane(plane.A, plane.B, plane.C, plane.D);
}

KRPlane KRZvlConvertApi::toKRPlane(zvl::Plane const& plane)
{
    return KRPlane(plane.A(), plane.B(), plane.C(), plane.D());
}

zvl::Color3f KRZvlConvertApi::toColor3f(KRByteColor const& color)
{
    // Goes through the byte colour type so that the framework does the scaling from bytes to
    // floats.
    return zvl::Color3f(zvl::Color3ub(color.r, color.g, color.b));
}

zvl::Color3f KRZvlConvertApi::toColor3f(KRRGBColor const& color)
{
    return zvl::Color3f(color.r, color.g, color.b);
}

zvl::Color3ub KRZvlConvertApi::toColor3ub(KRByteColor const& color)
{
    return zvl::Color3ub(color.r, color.g, color.b);
}

KRByteColor KRZvlConvertApi::toKRByteColor(zvl::Color3f const& color)
{
    // Goes through the engine's float colour, whose conversion to bytes decides the rounding.
    return KRByteColor(KRRGBColor(color.r(), color.g(), color.b()));
}

zvl::ref<zvl::Array<zvl::Vector3<float>>> KRZvlConvertApi::toVec3fArray(KRVectorArray const& array)
{
    zvl::ref<zvl::Array<zvl::Vector3<float>>> result = new zvl::Array<zvl::Vector3<float>>;
    const int iNumItems = array.GetNumItems();
    if (iNumItems > 0)
    {
        // Written through the buffer: millions of points, no check per one.
        result->resize(static_cast<size_t>(iNumItems));
        KRVector const* pSource = array.GetDataPtr();
        // Taken after the resize, which may allocate a new buffer, and valid through the loop
        // because the size does not change again.
        zvl::Vector3<float>* pOut = result->ptr();
        for (int i = 0; i < iNumItems; ++i)
            pOut[i].set(static_cast<float>(pSource[i].x), static_cast<float>(pSource[i].y),
                        static_cast<float>(pSource[i].z));
    }
    return result;
}

KRIntArray KRZvlConvertApi::toKRIntArray(std::vector<int> const& values)
{
    KRIntArray result;
    // Engine arrays count in int; a longer vector cannot be held.
    ZVL_ASSERT_RETURN(values.size() <= static_cast<size_t>(INT_MAX), result);
    // data() of an empty vector may be null, so the copy is made only when there are values.
    if (!values.empty())
        result.CopyData(values.data(), static_cast<int>(values.size()), 0);
    return result;
}

zvl::ref<zvl::Array<float>> KRZvlConvertApi::toFloatArray(KRRealArray const& array)
{
    zvl::ref<zvl::Array<float>> result = new zvl::Array<float>;
    const int iNumItems = array.GetNumItems();
    if (iNumItems > 0)
    {
        // The array must have its full size before the loop, since set() writes to existing
        // elements by index. Each double is rounded to float on the way.
        result->resize(static_cast<size_t>(iNumItems));
        double const* pfSource = array.GetDataPtr();
        for (int i = 0; i < iNumItems; ++i)
            result->set(static_cast<size_t>(i), static_cast<float>(pfSource[i]));
    }
    return result;
}
