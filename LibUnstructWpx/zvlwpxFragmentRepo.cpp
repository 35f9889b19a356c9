/*
 * Turns contents into stable fragment indices: a getOrCreate call looks for an equal record in its
 * kind's index and, failing that, makes one numbered m_nextFragmentIndex, which addRecord appends
 * and counts. All kinds share that counter and m_allFragmentRecords, so a record's index is also
 * its position there, and the image and matrix look-ups rely on this to get from a stored index
 * back to the record. Keys are computed once, at registration, so an array or image altered later
 * would no longer match its key.
 */
#include "zvlwpxFragmentRepo.h"

// One procedure registers all seven array kinds: checksum the bytes, look
// the key up in the kind's index, confirm a hit byte by byte, else make a
// record under the next index. The checksum pass is the cost of a
// registration; the comparison runs only on a key hit. Images and matrices
// go through hash indices by value (a hit compared in full) instead of a
// scan of all records, so registering n of them stays linear in n.

#include "KROColorLegend.h"
#include "zvlAssert.h"
#include "zvlMath.h"
#include "zvlRenderStateTextureBindings.h"
#include "zvlTexture.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace zvlwpx {

namespace {

// Padding bytes have no defined value; with them in the checksum and in memcmp, equal elements
// could look different.
static_assert(sizeof(zvl::Vec3f) == 12 && sizeof(zvl::Vec2f) == 8 && sizeof(zvl::Color3f) == 12,
              "array keys are taken over the elements' bytes without padding");

// A 64-bit hash of a run of bytes, eight at a time, each word multiplied
// in and rotated so that its high bits (where doubles differ) reach the low
// ones too, then a final avalanche. An index key only: it needs to spread
// values, not to resist attacks (a hit is compared in full).
uint64_t repoHashBytes(const void* data, size_t size, uint64_t hash)
{
    const unsigned char* bytes = static_cast<const unsigned char*>(data);
    const auto mix = [](uint64_t h, uint64_t word) {
        h = (h ^ word) * 0x9E3779B97F4A7C15ull;
        return (h << 31) | (h >> 33);
    };
    size_t n = 0;
    for (; n + 8 <= size; n += 8)
    {
        uint64_t word = 0;
        // Copying with memcpy lets the data start at any address, where reading through a uint64_t
        // pointer would require alignment.
        std::memcpy(&word, bytes + n, 8);
        hash = mix(hash, word);
    }
    // The last 0 to 7 bytes are padded with zeros, so the size is mixed in to tell lengths apart.
    // The runs 01 and 01 00 give the same tail word, but it is combined with 1 in the first case
    // and with 2 in the second.
    uint64_t tail = 0;
    if (n < size) std::memcpy(&tail, bytes + n, size - n);
    hash = mix(hash, tail ^ size);
    hash ^= hash >> 33;
    hash *= 0xFF51AFD7ED558CCDull;
    hash ^= hash >> 33;
    hash *= 0xC4CEB9FE1A85EC53ull;
    return hash ^ (hash >> 33);
}

uint64_t imageKey(const zvl::TextureImage& image)
{
    // The hash of the dimensions seeds the hash of the pixels, so a 2 x 8 and an 8 x 2 image with
    // the same bytes start from different seeds.
    const uint32_t size[2] = {image.width(), image.height()};
    return repoHashBytes(image.ptr(), image.byteCount(), repoHashBytes(size, sizeof(size), 0xCBF29CE484222325ull));
}

// Equal matrices must hash alike: -0 and +0 compare equal, so both hash as
// +0. Matrices holding NaN never reach the index.
uint64_t matrixKey(const zvl::Mat4d& matrix)
{
    double values[16];
    for (int i = 0; i < 16; ++i) values[i] = matrix.ptr()[i] == 0.0 ? 0.0 : matrix.ptr()[i];
    return repoHashBytes(values, sizeof(values), 0xCBF29CE484222325ull);
}

bool matricesEqual(const zvl::Mat4d& a, const zvl::Mat4d& b)
{
    for (int i = 0; i < 16; ++i)
    {
        // Compares as numbers, not as bytes, so that -0 matches +0 in step with matrixKey, and a
        // NaN on either side makes the matrices unequal.
        if (!(a.ptr()[i] == b.ptr()[i])) return false;
    }
    return true;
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
    // The checksum fills the low 32 bits, so the addition cannot carry into the count: 3 elements
    // with checksum 5 give 3 * 4294967296 + 5 = 12884901893. A count of 2^32 or more loses its
    // high bits, which costs no correctness because a key hit is still compared in size and bytes.
    return (elementCount << 32) + crc;
}

const FragmentRecord* FragmentRepo::fragment(int index) const
{
    if (index < 0 || index >= m_nextFragmentIndex) return nullptr;
    return m_allFragmentRecords.at(static_cast<size_t>(index));
}

// The record must have been constructed with the current m_nextFragmentIndex and be added before
// another one is made; otherwise its own index and its position in the list would differ.
void FragmentRepo::addRecord(FragmentRecord* record)
{
    m_allFragmentRecords.push_back(record);
    ++m_nextFragmentIndex;
    ZVL_ASSERT(m_allFragmentRecords.size() == static_cast<size_t>(m_nextFragmentIndex));
}

// The callback carries what is particular to the kind, such as the packing and the label. These
// take no part in the look-up and matter only when a new record is made.
template <typename RecordT, typename T, typename MakeRecord>
RecordT* FragmentRepo::getOrCreateArray(ArrayIndex* index, const zvl::Array<T>* arr, const MakeRecord& makeRecord)
{
    ZVL_ASSERT_RETURN(arr, nullptr);
    const size_t byteCount = arr->size() * sizeof(T);
    const uint32_t crc = zvl::Math::crc(arr->ptr(), byteCount);
    // A new key gets an empty list here, which the new record joins below. The reference stays
    // valid meanwhile, since a std::map does not move its elements.
    std::vector<FragmentRecord*>& sameKey = (*index)[constructKeyFromCrcAndSize(crc, arr->size())];
    for (FragmentRecord* candidate : sameKey)
    {
        // The cast holds because each kind passes its own index, so every candidate in it was made
        // as a RecordT.
        RecordT* record = static_cast<RecordT*>(candidate);
        const zvl::Array<T>* held = record->originalArrPtr();
        // Registering the same object again needs no byte comparison, though its checksum has
        // already been computed.
        if (held == arr) return record;
        // Bytes are compared here, so unlike matrices, arrays differing only in -0 and +0 stay
        // apart, and identical NaN patterns match. memcmp needs valid pointers even for length 0,
        // hence the separate test; all empty arrays of one kind share one record.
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

template <typename Matches>
int FragmentRepo::ValueIndex::find(uint64_t hash, const Matches& matches) const
{
    // With no slots the mask would wrap to all ones and the first probe would read outside the
    // table.
    if (m_slots.empty()) return -1;
    const size_t mask = m_slots.size() - 1;
    const uint32_t tag = static_cast<uint32_t>(hash >> 32);
    // The low bits of the hash choose the first slot and the probe wraps at the end, in a table of
    // 16 from slot 15 to slot 0. The loop ends because insert keeps at least half of the slots
    // empty. The costly matches call is made only when the high 32 bits agree.
    for (size_t slot = hash & mask; m_slots[slot].fragmentIndex >= 0; slot = (slot + 1) & mask)
    {
        if (m_slots[slot].tag == tag && matches(m_slots[slot].fragmentIndex)) return m_slots[slot].fragmentIndex;
    }
    return -1;
}

// Adds without looking for an equal entry, so callers run find first. Different values with the
// same hash may both be stored; find tells them apart through its matches argument.
void FragmentRepo::ValueIndex::insert(uint64_t hash, int fragmentIndex)
{
    // At most half full, so probe runs stay short. A slot keeps only the
    // high half of its hash; growing re-places the entries from the full
    // hashes kept in insertion order.
    if (2 * (m_hashes.size() + 1) > m_slots.size())
    {
        // Starting at 16 and doubling keeps the size a power of two, which masking with size - 1
        // depends on. The first entry creates 16 slots; the ninth finds 2 * 9 > 16 and grows the
        // table to 32.
        std::vector<Slot> grown(std::max<size_t>(16, 2 * m_slots.size()), Slot{0, -1});
        const size_t mask = grown.size() - 1;
        for (size_t n = 0; n < m_hashes.size(); ++n)
        {
            size_t slot = m_hashes[n] & mask;
            while (grown[slot].fragmentIndex >= 0) slot = (slot + 1) & mask;
            grown[slot] = Slot{static_cast<uint32_t>(m_hashes[n] >> 32), m_indices[n]};
        }
        m_slots.swap(grown);
    }
    const size_t mask = m_slots.size() - 1;
    size_t slot = hash & mask;
    while (m_slots[slot].fragmentIndex >= 0) slot = (slot + 1) & mask;
    m_slots[slot] = Slot{static_cast<uint32_t>(hash >> 32), fragmentIndex};
    m_hashes.push_back(hash);
    m_indices.push_back(fragmentIndex);
}

FragmentRecord_TextureImage* FragmentRepo::getOrCreateTextureImage(const zvl::TextureImage* image,
                                                                   const zvl::String& name)
{
    ZVL_ASSERT_RETURN(image, nullptr);
    const uint64_t key = imageKey(*image);
    const int found = m_imageIndex.find(key, [&](int fragmentIndex) {
        // Only image records enter m_imageIndex, so the index found there can be cast to this type
        // without a check.
        const zvl::TextureImage* held =
            static_cast<const FragmentRecord_TextureImage*>(fragment(fragmentIndex))->originalImagePtr();
        return held == image || (held && *held == *image);
    });
    if (found >= 0) return static_cast<FragmentRecord_TextureImage*>(m_allFragmentRecords.at(found));

    FragmentRecord_TextureImage* record = new FragmentRecord_TextureImage(m_nextFragmentIndex, name, image);
    addRecord(record);
    m_textureImageRecords.push_back(record);
    m_imageIndex.insert(key, record->fragmentIndex());
    return record;
}

FragmentRecord_Mat4* FragmentRepo::getOrCreateMat4(const zvl::Mat4d& matrix, const zvl::String& name)
{
    // A matrix holding NaN equals nothing, itself included, so an index entry for it could never
    // be found and would only lengthen probe runs. Each registration of such a matrix therefore
    // makes a new record.
    const bool indexable = !matrixHasNaN(matrix);
    const uint64_t key = indexable ? matrixKey(matrix) : 0;
    if (indexable)
    {
        const int found = m_matrixIndex.find(key, [&](int fragmentIndex) {
            return matricesEqual(static_cast<const FragmentRecord_Mat4*>(fragment(fragmentIndex))->originalMatrix(),
                                 matrix);
        });
        if (found >= 0) return static_cast<FragmentRecord_Mat4*>(m_allFragmentRecords.at(found));
    }
    FragmentRecord_Mat4* record = new FragmentRecord_Mat4(m_nextFragmentIndex, name, matrix);
    addRecord(record);
    m_matrixRecords.push_back(record);
    if (indexable) m_matrixIndex.insert(key, record->fragmentIndex());
    return record;
}

int FragmentRepo::getOrCreateTextureImageFromLegend(const KRColorLegend* legend)
{
    ZVL_ASSERT_RETURN(legend, -1);
    const zvl::RenderStateTextureBindings* bindings = legend->GetLegendTextureBindings();
    ZVL_ASSERT_RETURN(bindings, -1);
    const zvl::Texture* texture = bindings->bindingCount() > 0 ? bindings->texture(0) : nullptr;
    const zvl::TextureImage* image = texture ? texture->image() : nullptr;
    // A legend with no binding, no texture or no image ends here with -1 and no assertion, whereas
    // a null legend or null bindings are asserted above. Legends with equal images share one
    // fragment through the call below.
    if (!image) return -1;
    const FragmentRecord_TextureImage* record = getOrCreateTextureImage(image, zvl::String());
    return record ? record->fragmentIndex() : -1;
}

} // namespace zvlwpx
