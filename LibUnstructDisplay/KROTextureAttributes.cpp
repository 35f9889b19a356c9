// Texture settings and the projection of vertices to texture coordinates.
//
// The projection runs in one pass over the vertices after their box: the
// scale, the tiling and the image aspect are folded into three doubles and
// two floats first, the result array is sized once, and each vertex costs a
// plane choice and two products. With the nearest plane every vertex picks
// its plane from its own normal; no vertex allocates.

#include "KROTextureAttributes.h"

#include "DataModel/KROImage.h"
#include "Foundation/KROMath.h"
#include "zvlArray.h"
#include "zvlAssert.h"
#include "zvlVector2.h"
#include "zvlVector3.h"

#include <cmath>

KRTextureAttributes::KRTextureAttributes()
    : m_bEnabled(false), m_bEnvironmentMapping(false), m_bDecal(false), m_bFilterNearest(false),
      m_wrapMode(KR_TEXTURE_WM_REPEAT), m_fTileFactor(0.0f), m_plane(KR_TEXTURE_PLANE_XY), m_bKeepTextureAspect(false),
      m_modelScale(0.0, 0.0, 0.0), m_bAutoModelScale(false), m_bAutoCoordinateBox(false), m_imageScale(0.0f, 0.0f),
      m_bAutoImageScale(false)
{}

KRTextureAttributes::KRTextureAttributes(const KRTextureAttributes& other) = default;
KRTextureAttributes& KRTextureAttributes::operator=(const KRTextureAttributes& other) = default;
KRTextureAttributes::~KRTextureAttributes() = default;

void KRTextureAttributes::SetDefaults()
{
    Enable(false);
    SetEnvironmentMapping(false);
    SetDecal(false);
    SetFilterNearest(false);
    SetTextureWrapMode(KR_TEXTURE_WM_REPEAT);
    SetTileFactor(4.0f);
    SetImage(nullptr);
    SetPlane(KR_TEXTURE_PLANE_NEAREST);
    SetKeepTextureAspect(false);
    SetModelScale(KRVector(1.0, 1.0, 1.0));
    SetAutoModelScale(true);
    SetCoodinateBox(KRBox(0.0, 0.0, 0.0, 1.0, 1.0, 1.0));
    SetAutoCoordinateBox(true);
    SetImageScale(KRFloatCoord2D(1.0f, 1.0f));
    SetAutoImageScale(true);
}

void KRTextureAttributes::SetProjectedImage(KRRGBImage* pImage, bool bEnvironmentMapping)
{
    SetDefaults();
    Enable(true);
    SetEnvironmentMapping(bEnvironmentMapping);
    SetImage(pImage);
}

bool KRTextureAttributes::GetTile() const
{
    if (m_wrapMode == KR_TEXTURE_WM_REPEAT)
        return true;
    ZVL_ASSERT(m_wrapMode == KR_TEXTURE_WM_CLAMP || m_wrapMode == KR_TEXTURE_WM_CLAMP_TO_EDGE);
    return false;
}

bool KRTextureAttributes::SetTileFactor(float fTileFactor)
{
    ZVL_ASSERT_RETURN(fTileFactor > 0.0f, false);
    if (KRFeq(m_fTileFactor, fTileFactor, KR_FLOAT_TOLERANCE))
        return false;
    m_fTileFactor = fTileFactor;
    KRReportPartAttributeChange(GetContainer(), KR_PF_PA_TX_TILE_FACTOR);
    return true;
}

bool KRTextureAttributes::SetImage(KRRGBImage* pImage)
{
    if (m_image.get() == pImage)
        return false;
    m_image = pImage;
    KRReportPartAttributeChange(GetContainer(), KR_PS_PA_TX_TEXTURE_IMAGE_PTR);
    return true;
}

bool KRTextureAttributes::SetCoodinateBox(const KRBox& box)
{
    if (m_coordinateBox == box)
        return false;
    m_coordinateBox = box;
    KRReportPartAttributeChange(GetContainer(), KR_PV_PA_TX_TEXTURE_COORD_BOX_MIN);
    KRReportPartAttributeChange(GetContainer(), KR_PV_PA_TX_TEXTURE_COORD_BOX_MAX);
    return true;
}

bool KRTextureAttributes::SetImageScale(const KRFloatCoord2D& scale)
{
    if (m_imageScale == scale)
        return false;
    m_imageScale = scale;
    KRReportPartAttributeChange(GetContainer(), KR_PF_PA_TX_TEXTURE_IMAGE_SCALE_I);
    KRReportPartAttributeChange(GetContainer(), KR_PF_PA_TX_TEXTURE_IMAGE_SCALE_J);
    return true;
}

zvl::ref<zvl::Array<zvl::Vector2<float>>> KRTextureAttributes::CreateVertexTextureCoordinates(
    const zvl::Array<zvl::Vector3<float>>& vertices, const zvl::Array<zvl::Vector3<float>>& normals) const
{
    zvl::ref<zvl::Array<zvl::Vector2<float>>> coords = new zvl::Array<zvl::Vector2<float>>;
    ZVL_ASSERT_RETURN(vertices.size() == normals.size(), coords);
    const size_t n = vertices.size();
    coords->resize(n);
    if (n == 0)
        return coords;
    if (m_plane < KR_TEXTURE_PLANE_XY || m_plane > KR_TEXTURE_PLANE_NEAREST)
    {
        // Reported once, not per vertex; every coordinate stays (0, 0).
        ZVL_FAIL_MSG("Unhandled texture plane");
        for (size_t k = 0; k < n; ++k)
            (*coords)[k].set(0.0f, 0.0f);
        return coords;
    }
    const zvl::Vector3<float>* pV = vertices.ptr();
    const zvl::Vector3<float>* pN = normals.ptr();

    // The box in floats: the vertices are floats, so widening the corners
    // afterwards gives the same box as adding every vertex in doubles.
    float lo[3] = {pV[0].x(), pV[0].y(), pV[0].z()};
    float hi[3] = {lo[0], lo[1], lo[2]};
    for (size_t k = 1; k < n; ++k)
    {
        for (int c = 0; c < 3; ++c)
        {
            const float f = pV[k][c];
            lo[c] = f < lo[c] ? f : lo[c];
            hi[c] = f > hi[c] ? f : hi[c];
        }
    }
    KRBox box(lo[0], lo[1], lo[2], hi[0], hi[1], hi[2]);

    double s[3] = {m_modelScale.x, m_modelScale.y, m_modelScale.z};
    if (m_bAutoModelScale)
    {
        const KRVector extent = box.Extent();
        if (m_bKeepTextureAspect)
        {
            const double fLargest = box.LargestExtent();
            if (!KRFeqZero(fLargest))
                s[0] = s[1] = s[2] = 1.0 / fLargest;
        }
        else
        {
            for (int c = 0; c < 3; ++c)
                s[c] = KRFeqZero(extent[c]) ? extent[c] : 1.0 / extent[c];
        }
    }
    if (m_wrapMode == KR_TEXTURE_WM_REPEAT)
    {
        for (double& c : s)
            c *= m_fTileFactor;
    }
    if (!m_bAutoCoordinateBox)
        box = m_coordinateBox;

    float fScaleI = m_imageScale.x;
    float fScaleJ = m_imageScale.y;
    if (m_bAutoImageScale && m_image.notNull())
    {
        const KRIntSize2D& size = m_image->GetSize();
        if (!size.IsZero() && size.width != size.height)
        {
            if (size.width > size.height)
                fScaleI = fScaleI * float(size.height) / float(size.width);
            else
                fScaleJ = fScaleJ * float(size.width) / float(size.height);
        }
    }
    const double i = fScaleI;
    const double j = fScaleJ;
    zvl::Vector2<float>* pOut = coords->ptr();

    if (m_plane == KR_TEXTURE_PLANE_COMBINED)
    {
        for (size_t k = 0; k < n; ++k)
        {
            const double x = pV[k].x();
            const double y = pV[k].y();
            const double z = pV[k].z();
            pOut[k].set(float((x * s[0] + z * s[2]) * i), float((y * s[1] + z * s[2]) * j));
        }
        return coords;
    }

    // Each axis plane as a projection: the coordinates that give u and v,
    // and their origins for the positive and the mirrored side. The XY plane
    // mirrors u from the box's maximum x, YZ from the maximum y, XZ from the
    // maximum x.
    struct Projection
    {
        int iU;
        int iV;
        double originU[2];   // [mirrored]
        double originV;
    };
    const KRVector& bmin = box.m_min;
    const KRVector& bmax = box.m_max;
    const Projection projections[3] = {
        {0, 1, {bmin.x, bmax.x}, bmin.y},   // KR_TEXTURE_PLANE_XY
        {0, 2, {bmin.x, bmax.x}, bmin.z},   // KR_TEXTURE_PLANE_XZ
        {1, 2, {bmin.y, bmax.y}, bmin.z},   // KR_TEXTURE_PLANE_YZ
    };
    const bool bNearest = m_plane == KR_TEXTURE_PLANE_NEAREST;
    for (size_t k = 0; k < n; ++k)
    {
        int plane = m_plane;
        int mirrored = 0;
        if (bNearest)
        {
            // The axis of the normal's largest component, x before y before
            // z on ties; the side picks the sign.
            const float nx = pN[k].x();
            const float ny = pN[k].y();
            const float nz = pN[k].z();
            const float ax = std::fabs(nx);
            const float ay = std::fabs(ny);
            const float az = std::fabs(nz);
            // Integer arithmetic rather than branches: normals of a mesh
            // turn every which way, and mispredicted branches would cost
            // more than the projection.
            const int bZ = int(az > ax) & int(az > ay);
            const int bX = (1 - bZ) & int(ax >= ay);
            const int bY = (1 - bZ) & (1 - bX);
            plane = (1 + bX) * (1 - bZ);
            mirrored = (bZ & int(nz < 0.0f)) | (bX & int(nx < 0.0f)) | (bY & int(ny > 0.0f));
        }
        const Projection& p = projections[plane];
        const double sign = double(1 - 2 * mirrored);
        const double u = sign * (double(pV[k][p.iU]) - p.originU[mirrored]) * s[p.iU] * i;
        const double v = (double(pV[k][p.iV]) - p.originV) * s[p.iV] * j;
        pOut[k].set(float(u), float(v));
    }
    return coords;
}
