#include "zvlwpxFragmentRecord.h"

// Conversion to packet bytes happens here, once per written fragment. Each
// array kind takes one block of the output with the buffer builder and
// fills it in a single loop; quantised vectors first find their per-axis
// range in one pass. Every float-to-integer conversion is clamped into its
// target range first (NaN giving 0), so values that never occur in valid
// geometry still give defined bytes. All quantisation arithmetic is single
// precision, as a viewer restores it.

#include "zvlwpxBufferBuilder.h"
#include "zvlwpxNormalCompressor.h"
#include "zvlwpxPktFragment.h"

#include "DataModel/KROImage.h"
#include "zvlAssert.h"
#include "zvlMath.h"

#include <cfloat>
#include <cmath>
#include <cstring>

namespace zvlwpx {

namespace {

// (value) truncated toward zero into 0..65535; NaN gives 0.
inline uint16_t quantizedUshort(float value)
{
    const float positive = value > 0.0f ? value : 0.0f;
    const float clamped = positive < 65535.0f ? positive : 65535.0f;
    return static_cast<uint16_t>(static_cast<uint32_t>(clamped));
}

// Stores a 16-bit value at any byte position of the output.
inline void storeUshort(uint8_t* out, uint16_t value)
{
    std::memcpy(out, &value, sizeof(value));
}

// value truncated toward zero as a 32-bit integer; NaN gives 0, values
// beyond the range its ends.
inline int32_t truncatedInt32(float value)
{
    if (std::isnan(value)) return 0;
    if (value <= -2147483648.0f) return INT32_MIN;
    if (value >= 2147483648.0f) return INT32_MAX;
    return static_cast<int32_t>(value);
}

template <typename T>
void copyElements(const zvl::Array<T>* arr, PktFragment* fragment)
{
    const size_t byteCount = arr->size() * sizeof(T);
    if (byteCount == 0) return;
    BufferBuilder builder(&fragment->dataArr);
    std::memcpy(builder.appendBytes(byteCount), arr->ptr(), byteCount);
}

void quantizeVec3(const zvl::Array<zvl::Vec3f>& arr, PktFragment* fragment)
{
    const size_t n = arr.size();
    const zvl::Vec3f* values = arr.ptr();
    float lo[3] = {FLT_MAX, FLT_MAX, FLT_MAX};
    float hi[3] = {-FLT_MAX, -FLT_MAX, -FLT_MAX};
    for (size_t i = 0; i < n; ++i)
    {
        for (int a = 0; a < 3; ++a)
        {
            const float v = values[i][a];
            lo[a] = v < lo[a] ? v : lo[a];
            hi[a] = v > hi[a] ? v : hi[a];
        }
    }
    float scale[3];
    for (int a = 0; a < 3; ++a)
    {
        const float diff = hi[a] - lo[a];
        scale[a] = diff > 0.0f ? 65535.0f / diff : 1.0f;
        fragment->scaleArr.push_back(scale[a]);
    }
    for (int a = 0; a < 3; ++a) fragment->offsetArr.push_back(lo[a]);

    if (n == 0) return;
    BufferBuilder builder(&fragment->dataArr);
    uint8_t* out = builder.appendBytes(n * 6);
    for (size_t i = 0; i < n; ++i)
    {
        for (int a = 0; a < 3; ++a)
            storeUshort(out + 6 * i + 2 * a, quantizedUshort((values[i][a] - lo[a]) * scale[a]));
    }
}

void packNormals(const zvl::Array<zvl::Vec3f>& arr, PktFragment* fragment)
{
    const size_t n = arr.size();
    if (n == 0) return;
    const NormalCompressor compressor;
    BufferBuilder builder(&fragment->dataArr);
    uint8_t* out = builder.appendBytes(n * 2);
    const zvl::Vec3f* values = arr.ptr();
    for (size_t i = 0; i < n; ++i) storeUshort(out + 2 * i, compressor.packIntoUshort(values[i]));
}

void quantizeVec2(const zvl::Array<zvl::Vec2f>& arr, PktFragment* fragment)
{
    const size_t n = arr.size();
    const zvl::Vec2f* values = arr.ptr();
    float lo[2] = {FLT_MAX, FLT_MAX};
    float hi[2] = {-FLT_MAX, -FLT_MAX};
    for (size_t i = 0; i < n; ++i)
    {
        for (int a = 0; a < 2; ++a)
        {
            const float v = values[i][a];
            lo[a] = v < lo[a] ? v : lo[a];
            hi[a] = v > hi[a] ? v : hi[a];
        }
    }
    // Texture coordinates of a part's own image are never negative; the
    // check runs once per axis, not once per element.
    ZVL_ASSERT_AS(n == 0 || lo[0] >= 0.0f, "v.x() >= 0.0f");
    ZVL_ASSERT_AS(n == 0 || lo[1] >= 0.0f, "v.y() >= 0.0f");
    // A largest value of 0 (or none) would make the scale infinite and 0 x
    // infinity not a number: the scale is 1 then.
    float scale[2];
    for (int a = 0; a < 2; ++a)
    {
        scale[a] = hi[a] > 0.0f ? 65535.0f / hi[a] : 1.0f;
        fragment->scaleArr.push_back(scale[a]);
    }

    if (n == 0) return;
    BufferBuilder builder(&fragment->dataArr);
    uint8_t* out = builder.appendBytes(n * 4);
    for (size_t i = 0; i < n; ++i)
    {
        storeUshort(out + 4 * i, quantizedUshort(values[i].x() * scale[0]));
        storeUshort(out + 4 * i + 2, quantizedUshort(values[i].y() * scale[1]));
    }
}

void packFringeCoordinates(const zvl::Array<zvl::Vec2f>& arr, PktFragment* fragment)
{
    const size_t n = arr.size();
    if (n == 0) return;
    BufferBuilder builder(&fragment->dataArr);
    uint8_t* out = builder.appendBytes(n * 2);
    const zvl::Vec2f* values = arr.ptr();
    for (size_t i = 0; i < n; ++i)
        storeUshort(out + 2 * i, FragmentRecord_Vec2Arr::toFringesUshortTextureCoordinate(values[i]));
}

// The image as written: a square whose side is no power of two is scaled up
// to the next power of two, every other image stays as it is.
zvl::cref<zvl::TextureImage> imageAsWritten(const zvl::TextureImage* image)
{
    const unsigned int width = image->width();
    const unsigned int height = image->height();
    if ((zvl::Math::isPow2(width) && zvl::Math::isPow2(height)) || width != height || width == 0) return image;
    const unsigned int side = zvl::Math::roundUpPow2(width);
    zvl::ref<KRRGBAImage> engineImage = new KRRGBAImage;
    if (side == 0 || side > 0xFFFF || !engineImage->setFromTextureImage(*image)) return image;
    if (!engineImage->Scale(static_cast<int>(side), static_cast<int>(side))) return image;
    return engineImage->toTextureImage();
}

} // namespace

FragmentRecord::FragmentRecord(int fragmentIndex, const zvl::String& name)
    : m_index(fragmentIndex), m_name(name), m_useCount(0)
{
}

FragmentRecord::~FragmentRecord() = default;

void FragmentRecord::populateFragment(PktFragment* fragment) const
{
    ZVL_ASSERT_RETURN(fragment, );
    doPopulateFragment(fragment);
    fragment->fragmentIdx = static_cast<uint32_t>(m_index);
    fragment->name = m_name;
    ++m_useCount;
}

uint64_t FragmentRecord::fragmentDataSize() const
{
    return 20 + fragmentVariableDataSize();
}

FragmentRecord_Vec3Arr::FragmentRecord_Vec3Arr(int fragmentIndex, const zvl::String& name,
                                               const zvl::Array<zvl::Vec3f>* arr, PktPackingType packingType)
    : FragmentRecordArray<zvl::Vec3f>(fragmentIndex, name, arr), m_packingType(packingType)
{
    ZVL_ASSERT(m_packingType == PktPackingType::NONE || m_packingType == PktPackingType::FLOAT_AS_USHORT ||
               m_packingType == PktPackingType::NORMALS_PACKED_USHORT);
}

void FragmentRecord_Vec3Arr::doPopulateFragment(PktFragment* fragment) const
{
    ZVL_ASSERT_RETURN(fragment, );
    ZVL_ASSERT_RETURN(m_arr.notNull(), );
    fragment->packingType = m_packingType;
    switch (m_packingType)
    {
    case PktPackingType::NONE:
        fragment->arrayElementType = PktArrayElementType::FLOAT32;
        copyElements(m_arr.p(), fragment);
        break;
    case PktPackingType::FLOAT_AS_USHORT:
        fragment->arrayElementType = PktArrayElementType::UINT16;
        quantizeVec3(*m_arr, fragment);
        break;
    case PktPackingType::NORMALS_PACKED_USHORT:
        fragment->arrayElementType = PktArrayElementType::UINT16;
        packNormals(*m_arr, fragment);
        break;
    case PktPackingType::FRINGES_TEX_COORD:
        break;
    }
}

uint64_t FragmentRecord_Vec3Arr::fragmentVariableDataSize() const
{
    const uint64_t n = elementCount();
    switch (m_packingType)
    {
    case PktPackingType::NONE:
        return 12 * n;
    case PktPackingType::FLOAT_AS_USHORT:
        return 6 * n + 24;
    case PktPackingType::NORMALS_PACKED_USHORT:
        return 2 * n;
    case PktPackingType::FRINGES_TEX_COORD:
        break;
    }
    return 0;
}

FragmentRecord_Vec2Arr::FragmentRecord_Vec2Arr(int fragmentIndex, const zvl::String& name,
                                               const zvl::Array<zvl::Vec2f>* arr, PktPackingType packingType)
    : FragmentRecordArray<zvl::Vec2f>(fragmentIndex, name, arr), m_packingType(packingType)
{
    ZVL_ASSERT(m_packingType == PktPackingType::FRINGES_TEX_COORD ||
               m_packingType == PktPackingType::FLOAT_AS_USHORT);
}

uint16_t FragmentRecord_Vec2Arr::toFringesUshortTextureCoordinate(const zvl::Vec2f& texCoord)
{
    int64_t value = truncatedInt32(texCoord.x() * 32000.0f);
    if (texCoord.y() > 0.5f) value += 33000;
    return static_cast<uint16_t>(static_cast<uint64_t>(value) & 0xFFFFu);
}

void FragmentRecord_Vec2Arr::doPopulateFragment(PktFragment* fragment) const
{
    ZVL_ASSERT_RETURN(fragment, );
    ZVL_ASSERT_RETURN(m_arr.notNull(), );
    fragment->packingType = m_packingType;
    if (m_packingType == PktPackingType::FRINGES_TEX_COORD)
    {
        fragment->arrayElementType = PktArrayElementType::UINT16;
        packFringeCoordinates(*m_arr, fragment);
    }
    else if (m_packingType == PktPackingType::FLOAT_AS_USHORT)
    {
        fragment->arrayElementType = PktArrayElementType::UINT16;
        quantizeVec2(*m_arr, fragment);
    }
}

uint64_t FragmentRecord_Vec2Arr::fragmentVariableDataSize() const
{
    const uint64_t n = elementCount();
    if (m_packingType == PktPackingType::FRINGES_TEX_COORD) return 2 * n;
    if (m_packingType == PktPackingType::FLOAT_AS_USHORT) return 4 * n + 8;
    return 0;
}

void FragmentRecord_FloatArr::doPopulateFragment(PktFragment* fragment) const
{
    ZVL_ASSERT_RETURN(fragment, );
    ZVL_ASSERT_RETURN(m_arr.notNull(), );
    fragment->packingType = PktPackingType::NONE;
    fragment->arrayElementType = PktArrayElementType::FLOAT32;
    copyElements(m_arr.p(), fragment);
}

uint64_t FragmentRecord_FloatArr::fragmentVariableDataSize() const
{
    return 4 * static_cast<uint64_t>(elementCount());
}

void FragmentRecord_Color3Arr::doPopulateFragment(PktFragment* fragment) const
{
    ZVL_ASSERT_RETURN(fragment, );
    ZVL_ASSERT_RETURN(m_arr.notNull(), );
    fragment->packingType = PktPackingType::NONE;
    fragment->arrayElementType = PktArrayElementType::UINT8;
    const size_t n = m_arr->size();
    if (n == 0) return;
    BufferBuilder builder(&fragment->dataArr);
    uint8_t* out = builder.appendBytes(3 * n);
    const zvl::Color3f* colors = m_arr->ptr();
    for (size_t i = 0; i < n; ++i)
    {
        out[3 * i] = colors[i].rByte();
        out[3 * i + 1] = colors[i].gByte();
        out[3 * i + 2] = colors[i].bByte();
    }
}

uint64_t FragmentRecord_Color3Arr::fragmentVariableDataSize() const
{
    return 3 * static_cast<uint64_t>(elementCount());
}

void FragmentRecord_UIntArr::doPopulateFragment(PktFragment* fragment) const
{
    ZVL_ASSERT_RETURN(fragment, );
    ZVL_ASSERT_RETURN(m_arr.notNull(), );
    fragment->packingType = PktPackingType::NONE;
    fragment->arrayElementType = PktArrayElementType::UINT32;
    copyElements(m_arr.p(), fragment);
}

uint64_t FragmentRecord_UIntArr::fragmentVariableDataSize() const
{
    return 4 * static_cast<uint64_t>(elementCount());
}

void FragmentRecord_UShortArr::doPopulateFragment(PktFragment* fragment) const
{
    ZVL_ASSERT_RETURN(fragment, );
    ZVL_ASSERT_RETURN(m_arr.notNull(), );
    fragment->packingType = PktPackingType::NONE;
    fragment->arrayElementType = PktArrayElementType::UINT16;
    copyElements(m_arr.p(), fragment);
}

uint64_t FragmentRecord_UShortArr::fragmentVariableDataSize() const
{
    return 2 * static_cast<uint64_t>(elementCount());
}

void FragmentRecord_UByteArr::doPopulateFragment(PktFragment* fragment) const
{
    ZVL_ASSERT_RETURN(fragment, );
    ZVL_ASSERT_RETURN(m_arr.notNull(), );
    fragment->packingType = PktPackingType::NONE;
    fragment->arrayElementType = PktArrayElementType::UINT8;
    copyElements(m_arr.p(), fragment);
}

uint64_t FragmentRecord_UByteArr::fragmentVariableDataSize() const
{
    return static_cast<uint64_t>(elementCount());
}

FragmentRecord_TextureImage::FragmentRecord_TextureImage(int fragmentIndex, const zvl::String& name,
                                                         const zvl::TextureImage* image)
    : FragmentRecord(fragmentIndex, name), m_image(image)
{
}

void FragmentRecord_TextureImage::doPopulateFragment(PktFragment* fragment) const
{
    ZVL_ASSERT_RETURN(fragment, );
    ZVL_ASSERT_RETURN(m_image.notNull(), );
    fragment->packingType = PktPackingType::NONE;
    fragment->arrayElementType = PktArrayElementType::UINT8;
    const zvl::cref<zvl::TextureImage> image = imageAsWritten(m_image.p());
    fragment->imageWidth = image->width();
    fragment->imageHeight = image->height();
    const size_t byteCount = image->byteCount();
    if (byteCount == 0 || !image->ptr()) return;
    BufferBuilder builder(&fragment->dataArr);
    std::memcpy(builder.appendBytes(byteCount), image->ptr(), byteCount);
}

uint64_t FragmentRecord_TextureImage::fragmentVariableDataSize() const
{
    if (m_image.isNull()) return 0;
    return 4 * static_cast<uint64_t>(m_image->width()) * m_image->height();
}

FragmentRecord_Mat4::FragmentRecord_Mat4(int fragmentIndex, const zvl::String& name, const zvl::Mat4d& matrix)
    : FragmentRecord(fragmentIndex, name), m_matrix(matrix)
{
}

void FragmentRecord_Mat4::doPopulateFragment(PktFragment* fragment) const
{
    ZVL_ASSERT_RETURN(fragment, );
    fragment->packingType = PktPackingType::NONE;
    fragment->arrayElementType = PktArrayElementType::FLOAT32;
    BufferBuilder builder(&fragment->dataArr);
    builder.reserve(64);
    // The matrix keeps its values column by column, the order written.
    for (int i = 0; i < 16; ++i) builder.pushFloat(pktToFloat32(m_matrix.ptr()[i]));
}

uint64_t FragmentRecord_Mat4::fragmentVariableDataSize() const
{
    return 64;
}

} // namespace zvlwpx
