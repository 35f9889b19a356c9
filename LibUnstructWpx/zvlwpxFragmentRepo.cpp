#include "zvlwpxFragmentRepo.h"

// One procedure registers all seven array kinds: checksum the bytes, look
// the key up in the kind's index, confirm a hit byte by byte, else make a
// record under the next index. The checksum pass is the cost of a
// registration; the comparison runs only on a key hit. Images and matrices
// go through hash indices by value instead of a scan of all records.

#include "KROColorLegend.h"
#include "zvlAssert.h"
#include "zvlMath.h"
#include "zvlRenderStateTextureBindings.h"
#include "zvlTexture.h"

#include <cmath>
#include <cstring>

namespace zvlwpx {

namespace {

static_assert(sizeof(zvl::Vec3f) == 12 && sizeof(zvl::Vec2f) == 8 && sizeof(zvl::Color3f) == 12,
              "array keys are taken over the elements' bytes without padding");

uint64_t imageKey(const zvl::TextureImage& image)
{
    const uint32_t pixelCrc = zvl::Math::crc(image.ptr(), image.byteCount());
    const uint64_t size = (static_cast<uint64_t>(image.width()) << 16) ^ image.height();
    return (size << 32) ^ pixelCrc;
}

bool matrixHasNaN(const zvl::Mat4d& matrix)
{
    for (int i = 0; i < 16; ++i)
    {
        if (std::isnan(matrix.ptr()[i])) return true;
    }
    return false;
}

} // namespace

FragmentRepo::FragmentRepo() : m_nextFragmentIndex(0) {}

FragmentRepo::~FragmentRepo() = default;

uint64_t FragmentRepo::constructKeyFromCrcAndSize(uint32_t crc, uint64_t elementCount)
{
    return (elementCount << 32) + crc;
}

const FragmentRecord* FragmentRepo::fragment(int index) const
{
    if (index < 0 || index >= m_nextFragmentIndex) return nullptr;
    return m_allFragmentRecords.at(static_cast<size_t>(index));
}

void FragmentRepo::addRecord(FragmentRecord* record)
{
    m_allFragmentRecords.push_back(record);
    ++m_nextFragmentIndex;
    ZVL_ASSERT(m_allFragmentRecords.size() == static_cast<size_t>(m_nextFragmentIndex));
}

template <typename RecordT, typename T, typename MakeRecord>
RecordT* FragmentRepo::getOrCreateArray(ArrayIndex* index, const zvl::Array<T>* arr, const MakeRecord& makeRecord)
{
    ZVL_ASSERT_RETURN(arr, nullptr);
    const size_t byteCount = arr->size() * sizeof(T);
    const uint32_t crc = zvl::Math::crc(arr->ptr(), byteCount);
    std::vector<FragmentRecord*>& sameKey = (*index)[constructKeyFromCrcAndSize(crc, arr->size())];
    for (FragmentRecord* candidate : sameKey)
    {
        RecordT* record = static_cast<RecordT*>(candidate);
        const zvl::Array<T>* held = record->originalArrPtr();
        if (held == arr) return record;
        if (held && held->size() == arr->size() &&
            (byteCount == 0 || std::memcmp(held->ptr(), arr->ptr(), byteCount) == 0))
            return record;
    }
    RecordT* record = makeRecord(m_nextFragmentIndex);
    addRecord(record);
    sameKey.push_back(record);
    return record;
}

FragmentRecord_Vec3Arr* FragmentRepo::getOrCreateVec3Arr(const zvl::Array<zvl::Vec3f>* arr, PktPackingType packing,
                                                         const zvl::String& name)
{
    return getOrCreateArray<FragmentRecord_Vec3Arr>(&m_vec3Records, arr, [&](int fragmentIndex) {
        return new FragmentRecord_Vec3Arr(fragmentIndex, name, arr, packing);
    });
}

FragmentRecord_Vec2Arr* FragmentRepo::getOrCreateVec2Arr(const zvl::Array<zvl::Vec2f>* arr, PktPackingType packing,
                                                         const zvl::String& name)
{
    return getOrCreateArray<FragmentRecord_Vec2Arr>(&m_vec2Records, arr, [&](int fragmentIndex) {
        return new FragmentRecord_Vec2Arr(fragmentIndex, name, arr, packing);
    });
}

FragmentRecord_FloatArr* FragmentRepo::getOrCreateFloatArr(const zvl::Array<float>* arr, const zvl::String& name)
{
    return getOrCreateArray<FragmentRecord_FloatArr>(&m_floatRecords, arr, [&](int fragmentIndex) {
        return new FragmentRecord_FloatArr(fragmentIndex, name, arr);
    });
}

FragmentRecord_Color3Arr* FragmentRepo::getOrCreateColor3Arr(const zvl::Array<zvl::Color3f>* arr,
                                                             const zvl::String& name)
{
    return getOrCreateArray<FragmentRecord_Color3Arr>(&m_color3Records, arr, [&](int fragmentIndex) {
        return new FragmentRecord_Color3Arr(fragmentIndex, name, arr);
    });
}

FragmentRecord_UIntArr* FragmentRepo::getOrCreateUIntArr(const zvl::Array<uint32_t>* arr, const zvl::String& name)
{
    return getOrCreateArray<FragmentRecord_UIntArr>(&m_uintRecords, arr, [&](int fragmentIndex) {
        return new FragmentRecord_UIntArr(fragmentIndex, name, arr);
    });
}

FragmentRecord_UShortArr* FragmentRepo::getOrCreateUShortArr(const zvl::Array<uint16_t>* arr,
                                                             const zvl::String& name)
{
    return getOrCreateArray<FragmentRecord_UShortArr>(&m_ushortRecords, arr, [&](int fragmentIndex) {
        return new FragmentRecord_UShortArr(fragmentIndex, name, arr);
    });
}

FragmentRecord_UByteArr* FragmentRepo::getOrCreateUByteArr(const zvl::Array<uint8_t>* arr, const zvl::String& name)
{
    return getOrCreateArray<FragmentRecord_UByteArr>(&m_ubyteRecords, arr, [&](int fragmentIndex) {
        return new FragmentRecord_UByteArr(fragmentIndex, name, arr);
    });
}

FragmentRecord_TextureImage* FragmentRepo::getOrCreateTextureImage(const zvl::TextureImage* image,
                                                                   const zvl::String& name)
{
    ZVL_ASSERT_RETURN(image, nullptr);
    std::vector<FragmentRecord_TextureImage*>& sameKey = m_imageIndex[imageKey(*image)];
    for (FragmentRecord_TextureImage* record : sameKey)
    {
        const zvl::TextureImage* held = record->originalImagePtr();
        if (held == image || (held && *held == *image)) return record;
    }
    FragmentRecord_TextureImage* record = new FragmentRecord_TextureImage(m_nextFragmentIndex, name, image);
    addRecord(record);
    m_textureImageRecords.push_back(record);
    sameKey.push_back(record);
    return record;
}

bool FragmentRepo::MatrixKey::operator==(const MatrixKey& other) const
{
    for (int i = 0; i < 16; ++i)
    {
        if (!(values[i] == other.values[i])) return false;
    }
    return true;
}

size_t FragmentRepo::MatrixKeyHash::operator()(const MatrixKey& key) const
{
    // Equal matrices must hash alike: -0 and +0 compare equal, so both hash
    // as +0. Matrices holding NaN never reach the index.
    uint64_t hash = 1469598103934665603ull;
    for (int i = 0; i < 16; ++i)
    {
        const double value = key.values[i] == 0.0 ? 0.0 : key.values[i];
        uint64_t bits = 0;
        std::memcpy(&bits, &value, sizeof(bits));
        hash = (hash ^ bits) * 1099511628211ull;
        hash ^= hash >> 29;
    }
    return static_cast<size_t>(hash);
}

FragmentRecord_Mat4* FragmentRepo::getOrCreateMat4(const zvl::Mat4d& matrix, const zvl::String& name)
{
    const bool indexable = !matrixHasNaN(matrix);
    MatrixKey key;
    std::memcpy(key.values, matrix.ptr(), sizeof(key.values));
    if (indexable)
    {
        const auto found = m_matrixIndex.find(key);
        if (found != m_matrixIndex.end()) return found->second;
    }
    FragmentRecord_Mat4* record = new FragmentRecord_Mat4(m_nextFragmentIndex, name, matrix);
    addRecord(record);
    m_matrixRecords.push_back(record);
    if (indexable) m_matrixIndex.emplace(key, record);
    return record;
}

int FragmentRepo::getOrCreateTextureImageFromLegend(const KRColorLegend* legend)
{
    ZVL_ASSERT_RETURN(legend, -1);
    const zvl::RenderStateTextureBindings* bindings = legend->GetLegendTextureBindings();
    ZVL_ASSERT_RETURN(bindings, -1);
    const zvl::Texture* texture = bindings->bindingCount() > 0 ? bindings->texture(0) : nullptr;
    const zvl::TextureImage* image = texture ? texture->image() : nullptr;
    if (!image) return -1;
    const FragmentRecord_TextureImage* record = getOrCreateTextureImage(image, zvl::String());
    return record ? record->fragmentIndex() : -1;
}

} // namespace zvlwpx
