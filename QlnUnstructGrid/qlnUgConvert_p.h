/*
 * Declares stateless static conversions that can be called without an object and in any order.
 * Small values come back by value, while images and point arrays are written into an object the
 * caller supplies by pointer. Those filling functions return nothing, so a caller learns whether
 * anything was written only by looking at the target.
 */
#pragma once

// Conversions between the engine's value types and the public core types,
// and the lenient pair of mapping conversions used by the queries.

#include "qlnUgEnums.h"

#include "qlnBoundingBox.h"
#include "qlnColor.h"
#include "qlnImage.h"
#include "qlnMat4d.h"
#include "qlnPlane.h"
#include "qlnStr.h"
#include "qlnVector.h"

#include "Foundation/KROBoundingBox.h"
#include "Foundation/KROColor.h"
#include "Foundation/KROFEMResultTypes.h"
#include "Foundation/KROMatrix4.h"
#include "Foundation/KROPlane.h"
#include "Foundation/KROString.h"
#include "Foundation/KROVector.h"

#include <string>
#include <vector>

// Declaring these two is enough, as they appear below only behind pointers and references.
class KRRGBImage;
class KRVectorArray;

namespace qln {
namespace ug {

class Convert
{
public:
    static qln::Vec3d toVec3d(const KRVector& v) { return qln::Vec3d(v.x, v.y, v.z); }
    static qln::Vec3d toVec3d(const KRVectorFloat& v) { return qln::Vec3d(v.x, v.y, v.z); }
    static KRVector toKRVector(const qln::Vec3d& v) { return KRVector(v.x(), v.y(), v.z()); }

    static qln::Mat4d toMat4d(const KRMatrix4& m);
    static KRMatrix4 toKRMatrix4(const qln::Mat4d& m);

    static std::wstring toStdWString(const KRString& s);
    static KRString toKRString(const std::wstring& s);
    static KRString toKRString(const qln::Str& s);
    static qln::Str toStr(const KRString& s);

    static qln::Color3f toColor3f(const KRByteColor& c);
    // Colours closer than one byte step can merge: 0.5 and 0.501 both become 128.
    static KRByteColor toKRByteColor(const qln::Color3f& c);

    static void toKRRGBImage(const qln::Image& image, KRRGBImage* krImage);
    static void toImage(const KRRGBImage& krImage, qln::Image* nqImage);

    static void toKRVectorArray(std::vector<qln::Vec3d> points, KRVectorArray* krVectorArray);
    static void toStdVectorVec3d(const KRVectorArray& array, std::vector<qln::Vec3d>* nqVec3dArray);

    static qln::BoundingBox toBoundingBox(const KRBox& box);
    // The four coefficients are handed over as they stand, here and in toKRPlane; nothing is
    // normalised.
    static qln::Plane toPlane(const KRPlane& p) { return qln::Plane(p.A, p.B, p.C, p.D); }
    static KRPlane toKRPlane(const qln::Plane& p) { return KRPlane(p.A(), p.B(), p.C(), p.D()); }

    // Lenient: 1 to 4 map to themselves, anything else to 99, silently.
    static KRFEMResultMappingType toKRFEMResultMappingType(ResultMapping mapping);
    // Equally lenient: a code outside the four known mappings silently gives
    // UNKNOWN_RESULT_MAPPING.
    static ResultMapping toResultMapping(KRFEMResultMappingType mapping);
};

} // namespace ug
} // namespace qln
