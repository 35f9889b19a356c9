/*
 * Copies matrices, text, colours, images, point arrays, boxes and mapping codes between the
 * engine's types and the public ones. The conversions share no state, so they need no order of
 * calls. Those that fill a target through a pointer check the pointer first and return early when
 * it is null. The image conversions leave the target as it was when the source has no pixels,
 * while the array conversions empty it before they look at the source.
 */
#include "qlnUgConvert_p.h"

#include "qlnUgCheck_p.h"

#include "DataModel/KROImage.h"
#include "Foundation/KROVectorArray.h"

#include <cmath>

namespace qln {
namespace ug {

// The engine matrix is indexed column first, so the indices swap: row 0, column 3 is read from
// m[3][0].
qln::Mat4d Convert::toMat4d(const KRMatrix4& m)
{
    qln::Mat4d out;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) out.setRowCol(r, c, m[c][r]);
    return out;
}

KRMatrix4 Convert::toKRMatrix4(const qln::Mat4d& m)
{
    KRMatrix4 out(0.0);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) out[c][r] = m.rowCol(r, c);
    return out;
}

std::wstring Convert::toStdWString(const KRString& s)
{
    return std::wstring(~s);
}

KRString Convert::toKRString(const std::wstring& s)
{
    return KRString(s.c_str());
}

KRString Convert::toKRString(const qln::Str& s)
{
    return toKRString(s.toStdWString());
}

qln::Str Convert::toStr(const KRString& s)
{
    return qln::Str(toStdWString(s));
}

qln::Color3f Convert::toColor3f(const KRByteColor& c)
{
    const KRRGBColor rgb(c);
    return qln::Color3f(rgb.r, rgb.g, rgb.b);
}

KRByteColor Convert::toKRByteColor(const qln::Color3f& c)
{
    // Each component times 255, rounded to the nearest byte with halves away
    // from zero (0.5 gives 128), clamped; NaN gives 0.
    auto toByte = [](float component) {
        const double v = std::round(static_cast<double>(component) * 255.0);
        // Written as a negated test so that NaN, which fails every comparison, ends here; with v
        // <= 0.0 it would reach the next line and become 255.
        if (!(v > 0.0)) return static_cast<unsigned char>(0);
        // The bound has to come before the cast, because converting a double outside the byte's
        // range is undefined.
        return static_cast<unsigned char>(v < 255.0 ? v : 255.0);
    };
    return KRByteColor(toByte(c.r()), toByte(c.g()), toByte(c.b()));
}

void Convert::toKRRGBImage(const qln::Image& image, KRRGBImage* krImage)
{
    if (!QLNUG_CHECK(krImage, nullptr)) return;
    if (image.width() == 0 || image.height() == 0) return;
    const std::vector<uint8_t> rgb = image.getAsRgb();
    // An image too large for the engine's image stays empty.
    static_cast<void>(krImage->SetRGBData(rgb.data(), static_cast<int>(image.width()), static_cast<int>(image.height())));
}

void Convert::toImage(const KRRGBImage& krImage, qln::Image* nqImage)
{
    if (!QLNUG_CHECK(nqImage, nullptr)) return;
    const int width = krImage.GetSize().width;
    const int height = krImage.GetSize().height;
    // The signed sizes are tested before the casts below, where -1 would turn into 4294967295.
    if (width < 1 || height < 1 || !krImage.GetImageDataPtr()) return;
    nqImage->setFromRgb(krImage.GetImageDataPtr(), static_cast<unsigned int>(width), static_cast<unsigned int>(height));
}

void Convert::toKRVectorArray(std::vector<qln::Vec3d> points, KRVectorArray* krVectorArray)
{
    if (!QLNUG_CHECK(krVectorArray, nullptr)) return;
    krVectorArray->Free();
    if (points.empty()) return;
    krVectorArray->Alloc(static_cast<int>(points.size()), -1, true);
    for (size_t i = 0; i < points.size(); ++i) krVectorArray->Set(i, toKRVector(points[i]));
}

void Convert::toStdVectorVec3d(const KRVectorArray& array, std::vector<qln::Vec3d>* nqVec3dArray)
{
    if (!QLNUG_CHECK(nqVec3dArray, nullptr)) return;
    nqVec3dArray->clear();
    const int count = array.GetNumItems();
    // A negative count must not reach the cast, where it would become a huge size and make reserve
    // throw.
    nqVec3dArray->reserve(static_cast<size_t>(count > 0 ? count : 0));
    for (int i = 0; i < count; ++i) nqVec3dArray->push_back(toVec3d(array.Get(static_cast<size_t>(i))));
}

qln::BoundingBox Convert::toBoundingBox(const KRBox& box)
{
    // An invalid engine box becomes a default-constructed box, and its corners are not read.
    if (!box.IsValid()) return qln::BoundingBox();
    return qln::BoundingBox(toVec3d(box.m_min), toVec3d(box.m_max));
}

KRFEMResultMappingType Convert::toKRFEMResultMappingType(ResultMapping mapping)
{
    switch (mapping)
    {
        case PER_NODE: return KRFEM_RESMAPPING_NODES;
        case PER_ELEMENT: return KRFEM_RESMAPPING_ELEMENT;
        case PER_ELEMENT_NODE: return KRFEM_RESMAPPING_ELEMENT_NODES;
        case PER_ELEMENT_SURFACE: return KRFEM_RESMAPPING_ELEMENT_SURFACES;
        default: break;
    }
    // Reached by UNKNOWN_RESULT_MAPPING and by values outside the four cases; no check fails, so a
    // caller that cares must test the result.
    return KRFEM_RESMAPPING_UNKNOWN;
}

ResultMapping Convert::toResultMapping(KRFEMResultMappingType mapping)
{
    switch (mapping)
    {
        case KRFEM_RESMAPPING_NODES: return PER_NODE;
        case KRFEM_RESMAPPING_ELEMENT: return PER_ELEMENT;
        case KRFEM_RESMAPPING_ELEMENT_NODES: return PER_ELEMENT_NODE;
        case KRFEM_RESMAPPING_ELEMENT_SURFACES: return PER_ELEMENT_SURFACE;
        default: break;
    }
    return UNKNOWN_RESULT_MAPPING;
}

} // namespace ug
} // namespace qln
