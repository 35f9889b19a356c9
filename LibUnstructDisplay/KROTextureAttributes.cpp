// Texture settings and the projection of vertices to texture coordinates.
//
// The projection runs in one pass over the vertices after their box: the
// scale, the tiling and the image aspect are folded into three doubles and
// two floats first, the result array is sized once, and each vertex costs a
// plane choice and two products. With the nearest plane every vertex picks
// its plane from its own normal; no vertex allocates.

#include "KROTextureAttributes.h"

#include "KROImage.h"
#include "KROMath.h"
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

    KRBox box;
    box.Reset();
    for (size_t k = 0; k < n; ++k)
        box.Add(KRVector(pV[k].x(), pV[k].y(), pV[k].z()));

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
            for (int i = 0; i < 3; ++i)
                s[i] = KRFeqZero(extent[i]) ? extent[i] : 1.0 / extent[i];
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
    const KRVector& bmin = box.m_min;
    const KRVector& bmax = box.m_max;
    for (size_t k = 0; k < n; ++k)
    {
        const double x = pV[k].x();
        const double y = pV[k].y();
        const double z = pV[k].z();
        double ox = bmin.x;
        double oy = bmin.y;
        const double oz = bmin.z;
        double sign = 1.0;
        int plane = m_plane;
        if (plane == KR_TEXTURE_PLANE_NEAREST)
        {
            const float nx = pN[k].x();
            const float ny = pN[k].y();
            const float nz = pN[k].z();
            const float ax = std::fabs(nx);
            const float ay = std::fabs(ny);
            const float az = std::fabs(nz);
            if (az > ax && az > ay)
            {
                plane = KR_TEXTURE_PLANE_XY;
                if (nz < 0.0f)
                {
                    sign = -1.0;
                    ox = bmax.x;
                }
            }
            else if (ax >= ay)
            {
                plane = KR_TEXTURE_PLANE_YZ;
                if (nx < 0.0f)
                {
                    sign = -1.0;
                    oy = bmax.y;
                }
            }
            else
            {
                plane = KR_TEXTURE_PLANE_XZ;
                if (ny > 0.0f)
                {
                    sign = -1.0;
                    ox = bmax.x;
                }
            }
        }
        double u = 0.0;
        double v = 0.0;
        switch (plane)
        {
        case KR_TEXTURE_PLANE_XY:
            u = sign * (x - ox) * s[0] * i;
            v = (y - oy) * s[1] * j;
            break;
        case KR_TEXTURE_PLANE_XZ:
            u = sign * (x - ox) * s[0] * i;
            v = (z - oz) * s[2] * j;
            break;
        case KR_TEXTURE_PLANE_YZ:
            u = sign * (y - oy) * s[1] * i;
            v = (z - oz) * s[2] * j;
            break;
        case KR_TEXTURE_PLANE_COMBINED:
            u = (x * s[0] + z * s[2]) * i;
            v = (y * s[1] + z * s[2]) * j;
            break;
        default:
            break;
        }
        pOut[k].set(float(u), float(v));
    }
    return coords;
}
