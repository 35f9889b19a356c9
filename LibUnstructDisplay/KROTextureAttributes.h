#pragma once

// KRTextureAttributes: the texture settings of a part: whether the texture
// is on, its image (reference counted, may be null), environment mapping,
// decal, nearest filtering and the wrap mode. Each setter stores the value
// and returns true when it changed.

class KRRGBImage;

// OpenGL's wrap-mode codes.
enum KRTextureWrapMode : int
{
    KR_TEXTURE_WM_CLAMP = 0x2900,
    KR_TEXTURE_WM_REPEAT = 0x2901,
    KR_TEXTURE_WM_CLAMP_TO_EDGE = 0x812F
};

class KRTextureAttributes
{
public:
    KRTextureAttributes();
    KRTextureAttributes(const KRTextureAttributes& other);
    KRTextureAttributes& operator=(const KRTextureAttributes& other);
    ~KRTextureAttributes();

    bool Enable(bool bEnable);
    bool IsEnabled() const { return m_bEnabled; }
    bool SetEnvironmentMapping(bool bEnvironmentMapping);
    bool GetEnvironmentMapping() const { return m_bEnvironmentMapping; }
    bool SetDecal(bool bDecal);
    bool GetDecal() const { return m_bDecal; }
    bool SetFilterNearest(bool bFilterNearest);
    bool GetFilterNearest() const { return m_bFilterNearest; }
    bool SetTextureWrapMode(KRTextureWrapMode wrapMode);
    KRTextureWrapMode GetTextureWrapMode() const { return m_wrapMode; }
    // The same image is no change.
    bool SetImage(KRRGBImage* pImage);
    KRRGBImage* GetImage() { return m_pImage; }
    const KRRGBImage* GetImage() const { return m_pImage; }

private:
    bool m_bEnabled;
    bool m_bEnvironmentMapping;
    bool m_bDecal;
    bool m_bFilterNearest;
    KRTextureWrapMode m_wrapMode;
    KRRGBImage* m_pImage;
};
