#pragma once

// The records of the fragment repository: one per distinct array, image or
// matrix of an export, each with its fragment index and a label. A record
// holds a shared reference to the caller's array or image, not a copy, and
// converts it to packet bytes only when the fragment is written; the caller
// must not change the array or image after registering it. Nine kinds:
// three- and two-component float vectors (with their packing), floats, RGB
// colours, 32-, 16- and 8-bit unsigned integers, texture images and 4x4
// matrices.

#include "zvlwpxPktTypes.h"

#include "zvlArray.h"
#include "zvlColor3.h"
#include "zvlMatrix4.h"
#include "zvlObject.h"
#include "zvlRef.h"
#include "zvlString.h"
#include "zvlTextureImage.h"
#include "zvlVector2.h"
#include "zvlVector3.h"

#include <cstdint>

namespace zvlwpx {

struct PktFragment;

class FragmentRecord : public zvl::Object
{
public:
    FragmentRecord(int fragmentIndex, const zvl::String& name);
    ~FragmentRecord() override;

    int fragmentIndex() const { return m_index; }
    const zvl::String& name() const { return m_name; }

    // Fills a freshly made fragment packet: packing, element type, scales,
    // offsets, image size and data as the kind encodes them, then the index
    // and the label. Each call reads the held data afresh and counts a use.
    void populateFragment(PktFragment* fragment) const;
    // The packet's size before its zero fill: the 20 fixed bytes and the
    // kind's scales, offsets and data.
    uint64_t fragmentDataSize() const;
    // How many times the record was made into a packet.
    int useCount() const { return m_useCount; }

protected:
    virtual void doPopulateFragment(PktFragment* fragment) const = 0;
    virtual uint64_t fragmentVariableDataSize() const = 0;

private:
    int m_index;
    zvl::String m_name;
    mutable int m_useCount;
};

// The kinds over an array of plain values share holding the array.
template <typename T>
class FragmentRecordArray : public FragmentRecord
{
public:
    FragmentRecordArray(int fragmentIndex, const zvl::String& name, const zvl::Array<T>* arr)
        : FragmentRecord(fragmentIndex, name), m_arr(arr)
    {
    }

    const zvl::Array<T>* originalArrPtr() const { return m_arr.p(); }

protected:
    size_t elementCount() const { return m_arr.notNull() ? m_arr->size() : 0; }

    zvl::cref<zvl::Array<T>> m_arr;
};

class FragmentRecord_Vec3Arr : public FragmentRecordArray<zvl::Vec3f>
{
public:
    // NONE, FLOAT_AS_USHORT or NORMALS_PACKED_USHORT.
    FragmentRecord_Vec3Arr(int fragmentIndex, const zvl::String& name, const zvl::Array<zvl::Vec3f>* arr,
                           PktPackingType packingType);
    PktPackingType packingType() const { return m_packingType; }

protected:
    void doPopulateFragment(PktFragment* fragment) const override;
    uint64_t fragmentVariableDataSize() const override;

private:
    PktPackingType m_packingType;
};

class FragmentRecord_Vec2Arr : public FragmentRecordArray<zvl::Vec2f>
{
public:
    // FRINGES_TEX_COORD or FLOAT_AS_USHORT.
    FragmentRecord_Vec2Arr(int fragmentIndex, const zvl::String& name, const zvl::Array<zvl::Vec2f>* arr,
                           PktPackingType packingType);
    PktPackingType packingType() const { return m_packingType; }

    // truncate(x * 32000) + 33000 when y > 0.5 (upper half of the fringe
    // texture), modulo 65536.
    static uint16_t toFringesUshortTextureCoordinate(const zvl::Vec2f& texCoord);

protected:
    void doPopulateFragment(PktFragment* fragment) const override;
    uint64_t fragmentVariableDataSize() const override;

private:
    PktPackingType m_packingType;
};

class FragmentRecord_FloatArr : public FragmentRecordArray<float>
{
public:
    using FragmentRecordArray<float>::FragmentRecordArray;

protected:
    void doPopulateFragment(PktFragment* fragment) const override;
    uint64_t fragmentVariableDataSize() const override;
};

class FragmentRecord_Color3Arr : public FragmentRecordArray<zvl::Color3f>
{
public:
    using FragmentRecordArray<zvl::Color3f>::FragmentRecordArray;

protected:
    void doPopulateFragment(PktFragment* fragment) const override;
    uint64_t fragmentVariableDataSize() const override;
};

class FragmentRecord_UIntArr : public FragmentRecordArray<uint32_t>
{
public:
    using FragmentRecordArray<uint32_t>::FragmentRecordArray;

protected:
    void doPopulateFragment(PktFragment* fragment) const override;
    uint64_t fragmentVariableDataSize() const override;
};

class FragmentRecord_UShortArr : public FragmentRecordArray<uint16_t>
{
public:
    using FragmentRecordArray<uint16_t>::FragmentRecordArray;

protected:
    void doPopulateFragment(PktFragment* fragment) const override;
    uint64_t fragmentVariableDataSize() const override;
};

class FragmentRecord_UByteArr : public FragmentRecordArray<uint8_t>
{
public:
    using FragmentRecordArray<uint8_t>::FragmentRecordArray;

protected:
    void doPopulateFragment(PktFragment* fragment) const override;
    uint64_t fragmentVariableDataSize() const override;
};

// Written as RGBA bytes; a square image whose side is no power of two is
// resampled to the next power of two first.
class FragmentRecord_TextureImage : public FragmentRecord
{
public:
    FragmentRecord_TextureImage(int fragmentIndex, const zvl::String& name, const zvl::TextureImage* image);
    const zvl::TextureImage* originalImagePtr() const { return m_image.p(); }

protected:
    void doPopulateFragment(PktFragment* fragment) const override;
    uint64_t fragmentVariableDataSize() const override;

private:
    zvl::cref<zvl::TextureImage> m_image;
};

// Holds its own copy; written as 16 floats column by column.
class FragmentRecord_Mat4 : public FragmentRecord
{
public:
    FragmentRecord_Mat4(int fragmentIndex, const zvl::String& name, const zvl::Mat4d& matrix);
    const zvl::Mat4d& originalMatrix() const { return m_matrix; }

protected:
    void doPopulateFragment(PktFragment* fragment) const override;
    uint64_t fragmentVariableDataSize() const override;

private:
    zvl::Mat4d m_matrix;
};

} // namespace zvlwpx
