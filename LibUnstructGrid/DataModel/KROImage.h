#pragma once

// KRRGBImage: the engine's in-memory picture of 8-bit pixels with three
// interleaved components (red, green, blue), or four with alpha in
// KRRGBAImage, plus an id, a name and a version counter. Row 0 is the bottom
// row; pixel (x, y) starts at byte (x + y * width) * components.
//
// The pixels often come from decoded files, so every size is checked: a
// negative size or one whose byte count does not fit an int is refused, and
// no operation reads or writes outside width x height x components bytes.
//
// The version grows with every change made through the image's own
// operations; a writer through the data pointer raises it itself. The cached
// render textures remember the version they were made at and are made again
// when it moved on.

#include "Foundation/KROBaseAPI.h"
#include "Foundation/KROCoord2D.h"
#include "Foundation/KROString.h"
#include "zvlRef.h"

class KRByteColor;

namespace zvl {
class TextureImage;
class Texture;
class Texture2D_FF;
} // namespace zvl

class KRRGBImage : public KRRefCountClass
{
public:
    KRRGBImage();
    // A 3-component copy of id, name and pixels (an image with another
    // component count gives an empty copy); version 0.
    KRRGBImage(const KRRGBImage& other);
    // Id, name, then the pixels as by Set.
    KRRGBImage& operator=(const KRRGBImage& other);
    ~KRRGBImage() override;

    void SetID(int iID) { m_iID = iID; }
    int GetID() const { return m_iID; }
    void SetName(const KRString& sName) { m_sName = sName; }
    const KRString& GetName() const { return m_sName; }

    const KRIntSize2D& GetSize() const { return m_size; }
    int GetNumComponents() const { return m_iNumComponents; }
    int GetNumImageBytes() const;
    // Null when empty; writes through it do not raise the version.
    unsigned char* GetImageDataPtr() { return m_pubData; }
    const unsigned char* GetImageDataPtr() const { return m_pubData; }

    int GetVersion() const { return m_iVersion; }
    void SetVersion(int iVersion) { m_iVersion = iVersion; }
    int IncreaseVersion() { return ++m_iVersion; }

    // Sizes the image to width x height; the bytes are kept when the size
    // does not change, zeroed with bZero. False for a negative or too large
    // size (image unchanged) or when the memory cannot be had (image empty).
    [[nodiscard]] bool Alloc(int iWidth, int iHeight, bool bZero);
    // Frees the pixels and the cached textures; size 0 x 0.
    void Delete();
    // Copies a rectangle of another image with the same component count:
    // the whole source, or size pixels from offset, cut back to the source.
    [[nodiscard]] bool Set(const KRRGBImage* pSource, const KRIntCoord2D* pOffset = nullptr,
                           const KRIntSize2D* pSize = nullptr);
    // Width x height x 3 bytes of rows of RGB triples; 3-component images only.
    [[nodiscard]] bool SetRGBData(const unsigned char* pubData, int iWidth, int iHeight);

    void Fill(const KRByteColor& color, unsigned char alpha = 255);
    void SetPixel(int iX, int iY, const KRByteColor& color);
    KRByteColor GetPixel(int iX, int iY) const;
    void SetPixelAlpha(int iX, int iY, unsigned char ubAlpha);
    unsigned char GetPixelAlpha(int iX, int iY) const;

    // Resamples to the new size: bilinear when enlarging in both directions,
    // else the mean of the nearest source pixels.
    [[nodiscard]] bool Scale(int iNewWidth, int iNewHeight);
    bool FlipVertical();

    // A new texture image of the pixels as RGBA, rows in stored order.
    zvl::ref<zvl::TextureImage> toTextureImage() const;
    // Takes size and pixels of a texture image; an empty one changes nothing
    // (false).
    [[nodiscard]] bool setFromTextureImage(const zvl::TextureImage& textureImage);
    // The cached render textures, made again after a change of the pixels.
    zvl::Texture* gocTexture();
    zvl::Texture2D_FF* gocTexture2dFF();

protected:
    explicit KRRGBImage(int iNumComponents);

private:
    // Frees the pixels and drops the cached textures, without a version step.
    void ReleasePixels();
    size_t PixelOffset(int iX, int iY) const;

    int m_iID;
    KRString m_sName;
    KRIntSize2D m_size;
    unsigned char* m_pubData;   // width x height x m_iNumComponents bytes, null when that is 0
    int m_iNumComponents;
    int m_iVersion;
    zvl::ref<zvl::Texture> m_texture;
    int m_iTextureVersion;
    zvl::ref<zvl::Texture2D_FF> m_texture2dFF;
    int m_iTexture2dFFVersion;
};

class KRRGBAImage : public KRRGBImage
{
public:
    KRRGBAImage();
    // The base's copy constructor makes 3-component images only; an RGBA
    // copy is made with Set.
    KRRGBAImage(const KRRGBAImage&) = delete;
    KRRGBAImage& operator=(const KRRGBAImage& other)
    {
        KRRGBImage::operator=(other);
        return *this;
    }
    ~KRRGBAImage() override;
};
