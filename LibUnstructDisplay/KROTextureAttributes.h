#pragma once

// KRTextureAttributes: the texture settings of a part: whether the texture
// is on, its image (reference counted, may be null), environment mapping,
// decal, nearest filtering, the wrap mode, and how vertices are projected to
// texture coordinates (plane, tile factor, model and image scale, coordinate
// box). Each setter stores the value and returns true when it changed; held
// by a part's attribute record it also reports the change code
// (KROPartAttributeRecord.h). A standalone record (a feature's texture)
// reports nothing.

#include "Foundation/KROBoundingBox.h"
#include "Foundation/KROCoord2D.h"
#include "DataModel/KROImage.h"
#include "LegacyProperties/KROLegacyAPIPropID.h"
#include "KROPartAttributeRecord.h"
#include "Foundation/KROVector.h"
#include "zvlRef.h"

namespace zvl {
template <typename T> class Array;
template <typename T> class Vector2;
template <typename T> class Vector3;
} // namespace zvl

// OpenGL's wrap-mode codes.
enum KRTextureWrapMode : int
{
    KR_TEXTURE_WM_CLAMP = 0x2900,
    KR_TEXTURE_WM_REPEAT = 0x2901,
    KR_TEXTURE_WM_CLAMP_TO_EDGE = 0x812F
};

// The plane a vertex is projected on: the three axis planes, a combined
// projection, or per vertex the axis plane nearest its normal.
enum KRTexturePlane : int
{
    KR_TEXTURE_PLANE_XY = 0,
    KR_TEXTURE_PLANE_XZ = 1,
    KR_TEXTURE_PLANE_YZ = 2,
    KR_TEXTURE_PLANE_COMBINED = 3,
    KR_TEXTURE_PLANE_NEAREST = 4
};

class KRTextureAttributes : public KRPartAttributeRecord
{
public:
    // Off, repeat wrapping, no image; the projection fields zero until the
    // user sets them (a part's record sets its defaults).
    KRTextureAttributes();
    KRTextureAttributes(const KRTextureAttributes& other);
    KRTextureAttributes& operator=(const KRTextureAttributes& other);
    ~KRTextureAttributes();
    // Every field, the image shared; the container pointer stays.
    void Copy(const KRTextureAttributes& other) { *this = other; }
    // The defaults of a part's texture, through the setters.
    void SetDefaults();
    // An image projected per vertex along the axis nearest its normal,
    // tiled four times, with the defaults' projection fields (features'
    // texture images).
    void SetProjectedImage(KRRGBImage* pImage, bool bEnvironmentMapping);

    bool Enable(bool bEnable) { return Store(m_bEnabled, bEnable, KR_PB_PA_TX_ENABLE_TM); }
    bool IsEnabled() const { return m_bEnabled; }
    bool SetEnvironmentMapping(bool b) { return Store(m_bEnvironmentMapping, b, KR_PB_PA_TX_ENVIRONMENTMAPPING); }
    bool GetEnvironmentMapping() const { return m_bEnvironmentMapping; }
    bool SetDecal(bool bDecal) { return Store(m_bDecal, bDecal, KR_PB_PA_TX_TEXTURE_DECAL); }
    bool GetDecal() const { return m_bDecal; }
    bool SetFilterNearest(bool b) { return Store(m_bFilterNearest, b, KR_PB_PA_TX_FILTER_NEAREST); }
    bool GetFilterNearest() const { return m_bFilterNearest; }
    bool SetTextureWrapMode(KRTextureWrapMode wrapMode) { return Store(m_wrapMode, wrapMode, KR_PB_PA_TX_TEXTURE_TILE); }
    KRTextureWrapMode GetTextureWrapMode() const { return m_wrapMode; }
    // The wrap mode as a tiling flag: repeat, or clamp.
    bool SetTile(bool bTile) { return SetTextureWrapMode(bTile ? KR_TEXTURE_WM_REPEAT : KR_TEXTURE_WM_CLAMP); }
    // Asserts that a mode other than repeat is one of the two clamp modes.
    bool GetTile() const;
    // Refuses (false, nothing stored) a factor that is not positive; equal
    // within the float tolerance is no change.
    bool SetTileFactor(float fTileFactor);
    float GetTileFactor() const { return m_fTileFactor; }
    // The same image is no change.
    bool SetImage(KRRGBImage* pImage);
    KRRGBImage* GetImage() { return m_image.get(); }
    const KRRGBImage* GetImage() const { return m_image.get(); }
    bool SetPlane(KRTexturePlane plane) { return Store(m_plane, plane, KR_PI_PA_TX_TEXTURE_PLANE); }
    KRTexturePlane GetPlane() const { return m_plane; }
    bool SetKeepTextureAspect(bool b) { return Store(m_bKeepTextureAspect, b, KR_PB_PA_TX_KEEP_TEXTURE_ASPECT); }
    bool GetKeepTextureAspect() const { return m_bKeepTextureAspect; }
    bool SetModelScale(const KRVector& scale) { return Store(m_modelScale, scale, KR_PV_PA_TX_TEXTURE_MODEL_SCALE); }
    const KRVector& GetModelScale() const { return m_modelScale; }
    bool SetAutoModelScale(bool b) { return Store(m_bAutoModelScale, b, KR_PB_PA_TX_AUTO_MODEL_SCALE); }
    bool GetAutoModelScale() const { return m_bAutoModelScale; }
    // Reports the codes of its minimum and its maximum corner.
    bool SetCoodinateBox(const KRBox& box);
    const KRBox& GetCoodinateBox() const { return m_coordinateBox; }
    bool SetAutoCoordinateBox(bool b) { return Store(m_bAutoCoordinateBox, b, KR_PB_PA_TX_AUTO_COORD_BOX); }
    bool GetAutoCoordinateBox() const { return m_bAutoCoordinateBox; }
    // Reports the codes of the i and the j scale.
    bool SetImageScale(const KRFloatCoord2D& scale);
    const KRFloatCoord2D& GetImageScale() const { return m_imageScale; }
    bool SetAutoImageScale(bool b) { return Store(m_bAutoImageScale, b, KR_PB_PA_TX_AUTO_IMAGE_SCALE); }
    bool GetAutoImageScale() const { return m_bAutoImageScale; }

    // One texture coordinate per vertex, in vertex order (a new array). The
    // vertices' box gives origin and, with automatic model scale, the scale;
    // with the nearest plane each vertex takes the axis plane of its
    // normal's largest component.
    zvl::ref<zvl::Array<zvl::Vector2<float>>> CreateVertexTextureCoordinates(
        const zvl::Array<zvl::Vector3<float>>& vertices, const zvl::Array<zvl::Vector3<float>>& normals) const;

private:
    bool m_bEnabled;
    bool m_bEnvironmentMapping;
    bool m_bDecal;
    bool m_bFilterNearest;
    KRTextureWrapMode m_wrapMode;
    float m_fTileFactor;
    zvl::ref<KRRGBImage> m_image;
    KRTexturePlane m_plane;
    bool m_bKeepTextureAspect;
    KRVector m_modelScale;
    bool m_bAutoModelScale;
    KRBox m_coordinateBox;
    bool m_bAutoCoordinateBox;
    KRFloatCoord2D m_imageScale;
    bool m_bAutoImageScale;
};
