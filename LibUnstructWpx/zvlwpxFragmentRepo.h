#pragma once

// The registry of the fragments of one export run. Every array, image and
// matrix that a packet refers to is registered here and comes back as a
// record whose index the packet stores; registering the same contents again
// gives the same record, so geometry repeated over frames, chunks or objects
// is written once. Indices run 0, 1, 2 ... over all kinds in order of first
// registration and never change.
//
// Arrays are found by a key of their element count and the CRC-32 of their
// bytes, one index per kind (equal bytes of two kinds are two records); a
// key that matches is confirmed by comparing the bytes, so two arrays whose
// checksums collide still get records of their own. Images and matrices are
// found through an index by exact value as well, so thousands of them
// register in linear time; the record that comes back is the first one made
// with an equal value.

#include "zvlwpxFragmentRecord.h"
#include "zvlwpxPktTypes.h"

#include "zvlArray.h"
#include "zvlCollection.h"
#include "zvlColor3.h"
#include "zvlMatrix4.h"
#include "zvlString.h"
#include "zvlTextureImage.h"
#include "zvlVector2.h"
#include "zvlVector3.h"

#include <cstdint>
#include <map>
#include <vector>

class KRColorLegend;

namespace zvlwpx {

class FragmentRepo
{
public:
    FragmentRepo();
    ~FragmentRepo();

    FragmentRepo(const FragmentRepo&) = delete;
    FragmentRepo& operator=(const FragmentRepo&) = delete;

    // The record of an equal array registered before (keeping that record's
    // packing and label), else a new one holding this array.
    FragmentRecord_Vec3Arr* getOrCreateVec3Arr(const zvl::Array<zvl::Vec3f>* arr, PktPackingType packing,
                                               const zvl::String& name);
    FragmentRecord_Vec2Arr* getOrCreateVec2Arr(const zvl::Array<zvl::Vec2f>* arr, PktPackingType packing,
                                               const zvl::String& name);
    FragmentRecord_FloatArr* getOrCreateFloatArr(const zvl::Array<float>* arr, const zvl::String& name);
    FragmentRecord_Color3Arr* getOrCreateColor3Arr(const zvl::Array<zvl::Color3f>* arr, const zvl::String& name);
    FragmentRecord_UIntArr* getOrCreateUIntArr(const zvl::Array<uint32_t>* arr, const zvl::String& name);
    FragmentRecord_UShortArr* getOrCreateUShortArr(const zvl::Array<uint16_t>* arr, const zvl::String& name);
    FragmentRecord_UByteArr* getOrCreateUByteArr(const zvl::Array<uint8_t>* arr, const zvl::String& name);

    // The record of the same image object or an equal image, else a new one.
    FragmentRecord_TextureImage* getOrCreateTextureImage(const zvl::TextureImage* image, const zvl::String& name);
    // The record of an exactly equal matrix (a matrix holding NaN equals
    // none), else a new one with a copy of the matrix.
    FragmentRecord_Mat4* getOrCreateMat4(const zvl::Mat4d& matrix, const zvl::String& name);
    // The fragment index of the image of the legend's fringe texture (texture
    // unit 0), or -1 when the texture has no image.
    int getOrCreateTextureImageFromLegend(const KRColorLegend* legend);

    // Null for an index that is negative or not below fragmentCount().
    const FragmentRecord* fragment(int index) const;
    int fragmentCount() const { return m_nextFragmentIndex; }

    // elementCount * 2^32 + crc.
    static uint64_t constructKeyFromCrcAndSize(uint32_t crc, uint64_t elementCount);

private:
    // Records of one array kind by key; usually one per key, more only when
    // different contents share a checksum.
    typedef std::map<uint64_t, std::vector<FragmentRecord*>> ArrayIndex;

    template <typename RecordT, typename T, typename MakeRecord>
    RecordT* getOrCreateArray(ArrayIndex* index, const zvl::Array<T>* arr, const MakeRecord& makeRecord);
    // Takes the record into the owning list under the next index.
    void addRecord(FragmentRecord* record);


    zvl::Collection<FragmentRecord> m_allFragmentRecords;
    ArrayIndex m_vec3Records;
    ArrayIndex m_vec2Records;
    ArrayIndex m_floatRecords;
    ArrayIndex m_color3Records;
    ArrayIndex m_uintRecords;
    ArrayIndex m_ushortRecords;
    ArrayIndex m_ubyteRecords;
    zvl::Collection<FragmentRecord_TextureImage> m_textureImageRecords;
    zvl::Collection<FragmentRecord_Mat4> m_matrixRecords;
    // Record indices by a 64-bit hash of their value, in one flat table with
    // linear probing: a look-up touches one slot (and the record to confirm
    // a hit), so thousands of images or matrices stay in linear time.
    class ValueIndex
    {
    public:
        // The first record under this hash that `matches` accepts, else -1.
        template <typename Matches>
        int find(uint64_t hash, const Matches& matches) const;
        void insert(uint64_t hash, int fragmentIndex);

    private:
        // Eight bytes: the hash's high half as a tag beside the index, so
        // the table of thousands of entries stays in the processor's cache.
        struct Slot
        {
            uint32_t tag;
            int32_t fragmentIndex;   // -1: empty
        };
        std::vector<Slot> m_slots;
        // Every entry's full hash and index in insertion order, to re-place
        // them when the table grows.
        std::vector<uint64_t> m_hashes;
        std::vector<int32_t> m_indices;
    };

    // Image records by a hash of size and pixels, matrix records by a hash
    // of their values; a hit is confirmed by comparing the values.
    ValueIndex m_imageIndex;
    ValueIndex m_matrixIndex;
    int m_nextFragmentIndex;
};

} // namespace zvlwpx
