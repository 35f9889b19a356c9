// Pixel work is done a row at a time: rectangle copies and flips move whole
// rows with memcpy/swap, and scaling computes the source columns and their
// weights once per target column, so the per-pixel loops neither allocate nor
// branch on the geometry. Scaling keeps the float arithmetic of the image's
// defined resampling (float steps, float blends, truncation to bytes), so the
// pixels come out the same as from a straightforward per-pixel version.

#include "DataModel/KROImage.h"

#include "Foundation/KROColor.h"
#include "zvlArray.h"
#include "zvlAssert.h"
#include "zvlColor4.h"
#include "zvlTexture.h"
#include "zvlTexture2D_FF.h"
#include "zvlTextureImage.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <memory>
#include <new>

namespace {

// The 64-bit product can be compared with INT_MAX before it is narrowed: 50000 x 50000 pixels of 3
// bytes give 7,500,000,000, which an int cannot hold.
long long ImageByteCount(long long iWidth, long long iHeight, long long iNumComponents)
{
    return iWidth * iHeight * iNumComponents;
}

// One target column of a scaling: its source columns and the weight of the
// second.
struct KRScaleSample
{
    int i0;
    // The next source pixel, or i0 again at the last one; Scale compares the two to avoid counting
    // a pixel twice.
    int i1;
    float f;
};

// Source positions k * step for k = 0 .. iNumTarget - 1 over iNumSource
// source pixels: the step is (source - 1) / (target - 1), or source - 1 for
// a single target pixel.
std::unique_ptr<KRScaleSample[]> MakeScaleSamples(int iNumSource, int iNumTarget, float* pfStep)
{
    // First and last pixels map onto each other: 3 source pixels over 5 targets step by 0.5,
    // giving positions 0, 0.5, 1, 1.5 and 2. A single target has only position 0, so its step
    // merely decides which method Scale takes.
    const float fStep = iNumTarget < 2 ? static_cast<float>(iNumSource - 1)
                                       : static_cast<float>(iNumSource - 1) / static_cast<float>(iNumTarget - 1);
    *pfStep = fStep;
    std::unique_ptr<KRScaleSample[]> samples(new (std::nothrow) KRScaleSample[static_cast<size_t>(iNumTarget)]);
    if (!samples)
        return samples;
    for (int k = 0; k < iNumTarget; ++k)
    {
        const float fPos = static_cast<float>(k) * fStep;
        // Cut back to the last pixel: on very wide images the float position
        // of the last target pixel may round past it.
        const int i0 = std::min(static_cast<int>(fPos), iNumSource - 1);
        // With 3 source pixels, position 1.5 becomes {1, 2, 0.5} and position 2 becomes {2, 2, 0}.
        samples[static_cast<size_t>(k)] = {i0, std::min(i0 + 1, iNumSource - 1), fPos - static_cast<float>(i0)};
    }
    return samples;
}

} // namespace

// ---------------------------------------------------------------------------
// Construction

KRRGBImage::KRRGBImage() : KRRGBImage(3)
{
}

// The texture versions start at -1, unequal to the image's 0, so neither cache counts as current
// before its first build.
KRRGBImage::KRRGBImage(int iNumComponents)
    : m_iID(-1), m_pubData(nullptr), m_iNumComponents(iNumComponents), m_iVersion(0), m_iTextureVersion(-1),
      m_iTexture2dFFVersion(-1)
{
}

// The base is default-constructed, so nothing of the other image's reference counting is carried
// over, and its cached textures are not shared either.
KRRGBImage::KRRGBImage(const KRRGBImage& other)
    : KRRefCountClass(), m_iID(other.m_iID), m_sName(other.m_sName), m_pubData(nullptr), m_iNumComponents(3),
      m_iVersion(0), m_iTextureVersion(-1), m_iTexture2dFFVersion(-1)
{
    // A copy holds three components: one of an image without pixels or of
    // another component count has none, as Set refuses those.
    static_cast<void>(Set(&other));
    // Set steps the version on its way; a copy starts at 0 like a new image, still unequal to the
    // -1 of its texture versions.
    m_iVersion = 0;
}

// Takes over id, name and pixels, but not the version: this image goes on counting from its own,
// and its component count stays as constructed.
KRRGBImage& KRRGBImage::operator=(const KRRGBImage& other)
{
    if (this == &other)
        return *this;
    m_iID = other.m_iID;
    m_sName = other.m_sName;
    // As the copy: without pixels where Set refuses the other image.
    static_cast<void>(Set(&other));
    return *this;
}

KRRGBImage::~KRRGBImage()
{
    ReleasePixels();
}

KRRGBAImage::KRRGBAImage() : KRRGBImage(4)
{
}

KRRGBAImage::~KRRGBAImage() = default;

// ---------------------------------------------------------------------------
// Size and pixels

int KRRGBImage::GetNumImageBytes() const
{
    // Alloc keeps the product within an int.
    return static_cast<int>(ImageByteCount(m_size.width, m_size.height, m_iNumComponents));
}

// Rows follow each other without padding: at width 10 with 3 components, pixel (2, 1) starts at
// byte (1 * 10 + 2) * 3 = 36. The coordinates are not checked here, so callers must have done it.
// Widening before the multiplication keeps it out of int arithmetic.
size_t KRRGBImage::PixelOffset(int iX, int iY) const
{
    return (static_cast<size_t>(iY) * static_cast<size_t>(m_size.width) + static_cast<size_t>(iX)) *
           static_cast<size_t>(m_iNumComponents);
}

// Buffer, size and cached textures go together, so that a null buffer never stands beside an old
// size. The version is left to the callers: Delete and Scale step it themselves.
void KRRGBImage::ReleasePixels()
{
    delete[] m_pubData;
    m_pubData = nullptr;
    m_size = KRIntSize2D(0, 0);
    m_texture = nullptr;
    m_texture2dFF = nullptr;
}

void KRRGBImage::Delete()
{
    ReleasePixels();
    ++m_iVersion;
}

// Makes room for the given size. An unchanged size keeps the buffer, and with bZero false its old
// pixels too; another size frees the buffer first, so the old pixels are lost even if the new
// allocation fails. A width or height of 0 is accepted and gives an image without a buffer.
bool KRRGBImage::Alloc(int iWidth, int iHeight, bool bZero)
{
    ZVL_ASSERT_RETURN(m_iNumComponents > 0, false);
    ZVL_ASSERT_RETURN(iWidth >= 0 && iHeight >= 0, false);
    ZVL_ASSERT_RETURN(ImageByteCount(iWidth, iHeight, m_iNumComponents) <= INT_MAX, false);
    // Stepped even when the buffer is kept, because the caller is about to overwrite the pixels
    // and cached textures must then be rebuilt.
    ++m_iVersion;
    const size_t nBytes = static_cast<size_t>(ImageByteCount(iWidth, iHeight, m_iNumComponents));
    if (iWidth != m_size.width || iHeight != m_size.height)
    {
        Delete();
        if (nBytes > 0)
        {
            m_pubData = new (std::nothrow) unsigned char[nBytes];
            if (!m_pubData)
                return false;   // stays empty
        }
        // Stored only once the buffer exists; after a failed allocation the size is still the 0 x
        // 0 that Delete left.
        m_size = KRIntSize2D(iWidth, iHeight);
    }
    if (bZero && m_pubData)
        std::memset(m_pubData, 0, nBytes);
    return true;
}

// Copies a rectangle of the source, by default all of it. A null source empties this image and
// returns false; a bad offset or size also returns false, but only after the old pixels are gone.
bool KRRGBImage::Set(const KRRGBImage* pSource, const KRIntCoord2D* pOffset, const KRIntSize2D* pSize)
{
    ZVL_ASSERT_RETURN(m_iNumComponents > 0, false);
    if (!pSource)
    {
        Delete();
        return false;
    }
    // Leaves before anything changes, so pixels, size and version stay. For the image itself this
    // is essential: the Delete below would free the very pixels to be copied.
    if (pSource == this || pSource->m_iNumComponents != m_iNumComponents)
        return false;

    ++m_iVersion;
    Delete();
    const KRIntSize2D& sourceSize = pSource->m_size;
    if (sourceSize.width <= 0 || sourceSize.height <= 0 || !pSource->m_pubData)
        return false;

    const KRIntCoord2D offset = pOffset ? *pOffset : KRIntCoord2D(0, 0);
    KRIntSize2D size = pSize ? *pSize : sourceSize;
    if (offset.x < 0 || offset.x >= sourceSize.width || offset.y < 0 || offset.y >= sourceSize.height ||
        size.width <= 0 || size.height <= 0)
        return false;
    // The rectangle is cut back to the source: at offset 80 in a width of 100, a requested 50
    // becomes 20. The offset test above guarantees that at least one pixel remains.
    size.width = std::min(size.width, sourceSize.width - offset.x);
    size.height = std::min(size.height, sourceSize.height - offset.y);

    if (!Alloc(size.width, size.height, true))
        return false;
    const size_t nRowBytes = static_cast<size_t>(size.width) * static_cast<size_t>(m_iNumComponents);
    for (int y = 0; y < size.height; ++y)
        std::memcpy(m_pubData + PixelOffset(0, y), pSource->m_pubData + pSource->PixelOffset(offset.x, offset.y + y),
                    nRowBytes);
    return true;
}

// The caller's data must hold width * height * 3 bytes, packed without row padding.
bool KRRGBImage::SetRGBData(const unsigned char* pubData, int iWidth, int iHeight)
{
    ZVL_ASSERT_RETURN(m_iNumComponents == 3, false);
    ZVL_ASSERT_RETURN(pubData, false);
    if (!Alloc(iWidth, iHeight, true))
        return false;
    const int iDataSize = iWidth * iHeight;   // fits: Alloc accepted three times as many bytes
    // A width or height of 0 passes Alloc, which leaves no buffer, and is then turned down here.
    ZVL_ASSERT_RETURN(iDataSize > 0, false);
    std::memcpy(m_pubData, pubData, static_cast<size_t>(iDataSize) * 3);
    return true;
}

void KRRGBImage::Fill(const KRByteColor& color, unsigned char alpha)
{
    ZVL_ASSERT_RETURN(m_iNumComponents == 4 || alpha == 255, );
    if (!m_pubData)
        return;
    ++m_iVersion;
    const unsigned char aubPixel[4] = {color.Red(), color.Green(), color.Blue(), alpha};
    // An image with fewer components takes only the leading ones, so a single component receives
    // red; components past the fourth keep their values.
    const size_t nCopy = static_cast<size_t>(std::min(m_iNumComponents, 4));
    const size_t nNumBytes = static_cast<size_t>(GetNumImageBytes());
    for (size_t i = 0; i < nNumBytes; i += static_cast<size_t>(m_iNumComponents))
        std::memcpy(m_pubData + i, aubPixel, nCopy);
}

void KRRGBImage::SetPixel(int iX, int iY, const KRByteColor& color)
{
    // These range tests also cover an image without pixels: one of its dimensions is 0, so no
    // coordinate passes and the null buffer is not touched.
    ZVL_ASSERT_RETURN(iX >= 0 && iX < m_size.width, );
    ZVL_ASSERT_RETURN(iY >= 0 && iY < m_size.height, );
    unsigned char* pubPixel = m_pubData + PixelOffset(iX, iY);
    const unsigned char aubColor[3] = {color.Red(), color.Green(), color.Blue()};
    std::memcpy(pubPixel, aubColor, static_cast<size_t>(std::min(m_iNumComponents, 3)));
    ++m_iVersion;
}

KRByteColor KRRGBImage::GetPixel(int iX, int iY) const
{
    // Components the image lacks stay 0: a one-component pixel of 7 reads as (7, 0, 0).
    unsigned char aubColor[3] = {0, 0, 0};
    ZVL_ASSERT_RETURN(iX >= 0 && iX < m_size.width, KRByteColor(0, 0, 0));
    ZVL_ASSERT_RETURN(iY >= 0 && iY < m_size.height, KRByteColor(0, 0, 0));
    std::memcpy(aubColor, m_pubData + PixelOffset(iX, iY), static_cast<size_t>(std::min(m_iNumComponents, 3)));
    return KRByteColor(aubColor[0], aubColor[1], aubColor[2]);
}

void KRRGBImage::SetPixelAlpha(int iX, int iY, unsigned char ubAlpha)
{
    ZVL_ASSERT_RETURN(iX >= 0 && iX < m_size.width, );
    ZVL_ASSERT_RETURN(iY >= 0 && iY < m_size.height, );
    // With three components or fewer there is no alpha byte to write, and the call does nothing.
    if (m_iNumComponents > 3)
        m_pubData[PixelOffset(iX, iY) + 3] = ubAlpha;
}

unsigned char KRRGBImage::GetPixelAlpha(int iX, int iY) const
{
    ZVL_ASSERT_RETURN(iX >= 0 && iX < m_size.width, 255);
    ZVL_ASSERT_RETURN(iY >= 0 && iY < m_size.height, 255);
    return m_iNumComponents > 3 ? m_pubData[PixelOffset(iX, iY) + 3] : 255;
}

// ---------------------------------------------------------------------------
// Scaling and flipping

bool KRRGBImage::Scale(int iNewWidth, int iNewHeight)
{
    if (m_size.IsZero() || !m_pubData)
        return false;
    // A target without pixels, or too large to address, is refused before
    // anything changes.
    if (iNewWidth <= 0 || iNewHeight <= 0 || ImageByteCount(iNewWidth, iNewHeight, m_iNumComponents) > INT_MAX)
        return false;

    const int iWidth = m_size.width;
    const int iHeight = m_size.height;
    const int iNumComp = m_iNumComponents;
    const size_t nNewBytes = static_cast<size_t>(ImageByteCount(iNewWidth, iNewHeight, iNumComp));

    float fStepX = 0.0f;
    float fStepY = 0.0f;
    // All three buffers are obtained before the old pixels are freed, so a failed allocation
    // returns false with the image unchanged.
    std::unique_ptr<unsigned char[]> newData(new (std::nothrow) unsigned char[nNewBytes]);
    const std::unique_ptr<KRScaleSample[]> columns = MakeScaleSamples(iWidth, iNewWidth, &fStepX);
    const std::unique_ptr<KRScaleSample[]> rows = MakeScaleSamples(iHeight, iNewHeight, &fStepY);
    if (!newData || !columns || !rows)
        return false;

    // Blending needs both directions to enlarge. If either step is 1 or more, as when a direction
    // shrinks or keeps its size of several pixels, each target pixel is the plain average of up to
    // 2 x 2 source pixels.
    const bool bBilinear = fStepX < 1.0f && fStepY < 1.0f;
    const size_t nRowBytes = static_cast<size_t>(iWidth) * static_cast<size_t>(iNumComp);
    unsigned char* pubOut = newData.get();
    for (int j = 0; j < iNewHeight; ++j)
    {
        const KRScaleSample& row = rows[static_cast<size_t>(j)];
        const unsigned char* pubRow0 = m_pubData + static_cast<size_t>(row.i0) * nRowBytes;
        const unsigned char* pubRow1 = m_pubData + static_cast<size_t>(row.i1) * nRowBytes;
        const float fY = row.f;
        const int iRows = row.i1 - row.i0 + 1;
        for (int k = 0; k < iNewWidth; ++k)
        {
            const KRScaleSample& col = columns[static_cast<size_t>(k)];
            const size_t n0 = static_cast<size_t>(col.i0) * static_cast<size_t>(iNumComp);
            const size_t n1 = static_cast<size_t>(col.i1) * static_cast<size_t>(iNumComp);
            const float fX = col.f;
            // The number of distinct source pixels: 4 inside, 2 where the column or the row is cut
            // back at the edge, 1 where both are. It has to match the terms summed below.
            const float fCount = static_cast<float>((col.i1 - col.i0 + 1) * iRows);
            for (int c = 0; c < iNumComp; ++c)
            {
                const float f00 = pubRow0[n0 + c];
                const float f10 = pubRow0[n1 + c];
                const float f01 = pubRow1[n0 + c];
                const float f11 = pubRow1[n1 + c];
                float fValue;
                if (bBilinear)
                {
                    // Blends along x in both rows, then along y: 10 and 20 at fX 0.5 give 15, and
                    // with 35 from the second row at fY 0.5 the result is 25. Where i1 equals i0
                    // both operands are the same pixel.
                    const float fRow0 = f00 * (1.0f - fX) + f10 * fX;
                    const float fRow1 = f01 * (1.0f - fX) + f11 * fX;
                    fValue = fRow0 * (1.0f - fY) + fRow1 * fY;
                }
                else
                {
                    // The same pixel counted once when a neighbour was cut
                    // back onto it.
                    float fSum = f00;
                    if (col.i1 != col.i0)
                        fSum += f10;
                    if (row.i1 != row.i0)
                        fSum += f01;
                    if (col.i1 != col.i0 && row.i1 != row.i0)
                        fSum += f11;
                    // Values 10, 20, 30 and 41 sum to 101; divided by 4 that is 25.25, stored as
                    // 25.
                    fValue = fSum / fCount;
                }
                *pubOut++ = static_cast<unsigned char>(static_cast<int>(fValue));
            }
        }
    }

    // The old pixels were read up to this point and can go now. This also resets the size and
    // drops the cached textures, so the new buffer and size must be set after it; release() hands
    // the buffer to the image, which frees it with delete[].
    ReleasePixels();
    m_pubData = newData.release();
    m_size = KRIntSize2D(iNewWidth, iNewHeight);
    ++m_iVersion;
    return true;
}

// An image without pixels counts as flipped: true is returned and the version stays.
bool KRRGBImage::FlipVertical()
{
    if (m_size.IsZero() || !m_pubData)
        return true;
    const size_t nRowBytes = static_cast<size_t>(m_size.width) * static_cast<size_t>(m_iNumComponents);
    // Rows are swapped in pairs from the outside in: with 5 rows, 0 with 4 and 1 with 3, while row
    // 2 stays in place.
    for (int iLow = 0, iHigh = m_size.height - 1; iLow < iHigh; ++iLow, --iHigh)
    {
        unsigned char* pubLow = m_pubData + PixelOffset(0, iLow);
        std::swap_ranges(pubLow, pubLow + nRowBytes, m_pubData + PixelOffset(0, iHigh));
    }
    ++m_iVersion;
    return true;
}

// ---------------------------------------------------------------------------
// Texture images and cached textures

zvl::ref<zvl::TextureImage> KRRGBImage::toTextureImage() const
{
    zvl::ref<zvl::TextureImage> textureImage = new zvl::TextureImage;
    const size_t nNumPixels = static_cast<size_t>(m_size.width) * static_cast<size_t>(m_size.height);
    zvl::Array<zvl::Color4ub> pixels;
    if (m_pubData)
    {
        pixels.resize(nNumPixels);
        // If the array did not reach the wanted size, the texture image is returned without data
        // instead of writing past the array's end.
        if (pixels.size() != nNumPixels)
            return textureImage;
        const size_t nCopy = static_cast<size_t>(std::min(m_iNumComponents, 4));
        const unsigned char* pubIn = m_pubData;
        zvl::Color4ub* pOut = pixels.ptr();
        for (size_t i = 0; i < nNumPixels; ++i, pubIn += m_iNumComponents)
        {
            // Black and opaque where the image has no such component.
            unsigned char aubPixel[4] = {0, 0, 0, 255};
            // A three-component pixel keeps the preset alpha of 255; a one-component pixel of 7
            // becomes (7, 0, 0, 255).
            std::memcpy(aubPixel, pubIn, nCopy);
            pOut[i].set(aubPixel[0], aubPixel[1], aubPixel[2], aubPixel[3]);
        }
    }
    textureImage->setData(static_cast<unsigned int>(m_size.width), static_cast<unsigned int>(m_size.height),
                          pixels);
    return textureImage;
}

bool KRRGBImage::setFromTextureImage(const zvl::TextureImage& textureImage)
{
    const unsigned int uWidth = textureImage.width();
    const unsigned int uHeight = textureImage.height();
    if (uWidth == 0 || uHeight == 0)
        return false;
    ZVL_ASSERT_RETURN(uWidth <= INT_MAX && uHeight <= INT_MAX, false);
    const size_t nNumPixels = static_cast<size_t>(uWidth) * uHeight;
    const unsigned char* pubIn = textureImage.ptr();
    // The loop below reads four bytes per pixel, so any other layout is refused, and this happens
    // before Alloc touches the present pixels.
    ZVL_ASSERT_RETURN(pubIn && textureImage.byteCount() == nNumPixels * 4, false);
    if (!Alloc(static_cast<int>(uWidth), static_cast<int>(uHeight), true))
        return false;
    const size_t nCopy = static_cast<size_t>(std::min(m_iNumComponents, 4));
    unsigned char* pubOut = m_pubData;
    // Input and output advance by their own pixel sizes; a three-component image thus skips the
    // alpha byte of the source.
    for (size_t i = 0; i < nNumPixels; ++i, pubIn += 4, pubOut += m_iNumComponents)
        std::memcpy(pubOut, pubIn, nCopy);
    return true;
}

// Returns the cached texture, rebuilt when the version has moved since the last build or when
// ReleasePixels dropped it. The image holds a reference of its own, and gives it up at the next
// rebuild or release, so a caller keeping the pointer longer needs its own reference.
zvl::Texture* KRRGBImage::gocTexture()
{
    if (m_iTextureVersion != m_iVersion)
        m_texture = nullptr;
    if (m_texture.isNull())
        m_texture = new zvl::Texture(toTextureImage().p());
    m_iTextureVersion = m_iVersion;
    return m_texture.p();
}

// Works like gocTexture but with a version number of its own: with a shared one, rebuilding the
// first texture after a change would make this one look current.
zvl::Texture2D_FF* KRRGBImage::gocTexture2dFF()
{
    if (m_iTexture2dFFVersion != m_iVersion)
        m_texture2dFF = nullptr;
    if (m_texture2dFF.isNull())
    {
        // Mipmap-generation code 0 of the scene library.
        m_texture2dFF =
            new zvl::Texture2D_FF(toTextureImage().p(), static_cast<zvl::Texture2D_FF::MipmapGeneration>(0));
    }
    m_iTexture2dFFVersion = m_iVersion;
    return m_texture2dFF.p();
}
