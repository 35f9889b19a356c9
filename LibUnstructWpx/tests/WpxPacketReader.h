/*
 * Turns exported bytes back into packet records in layers. File contents or Base64 text become
 * Bytes, a Cursor walks them, one read function per packet kind fills a record, and decodeExactly
 * adds the demand that nothing is left over. The folder reader feeds it ranges cut out by an index
 * file and the script bundle reader feeds it decoded strings, while the binary bundle reader stops
 * at blocks with raw payloads. Failure is sticky in the Cursor, so a reader can run straight
 * through a fixed layout and test ok() only in its loops and at its end.
 */
#pragma once

// An independent reader of the web export's formats, written from their
// byte layouts and not from the writers: every packet kind, the folder
// database's data and index files, the binary bundle's header and blocks,
// and the script bundle after Base64 decoding. It decodes into the packet
// records (plain values) so tests can compare what went in with what came
// back. Every read checks its length; a reader that runs short or finds a
// layout rule broken answers false with a reason.

#include "zvlwpxPktChunk.h"
#include "zvlwpxPktFragment.h"
#include "zvlwpxPktFragmentDirectory.h"
#include "zvlwpxPktFrame.h"
#include "zvlwpxPktLowResGrid.h"
#include "zvlwpxPktLowResGridDirectory.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace wpxtest {

typedef std::vector<uint8_t> Bytes;

// A file that cannot be opened gives an empty result and no error, so a missing file shows up
// later as a failed read or a wrong version word. The stream buffer iterators copy raw characters,
// so bytes that look like white space are kept.
inline Bytes readFileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Existence is judged by opening the file for reading, so a file that is there but cannot be
// opened counts as missing.
inline bool fileExists(const std::string& path)
{
    return std::ifstream(path, std::ios::binary).good();
}

// Little-endian reads over a byte range; a read past the end sets `failure`
// and gives zeros.
class Cursor
{
public:
    // Keeps only the pointer, so the bytes must outlive the cursor. A caller has to hold them in a
    // named variable or parameter while it reads.
    Cursor(const uint8_t* data, size_t size) : m_data(data), m_size(size), m_pos(0) {}
    explicit Cursor(const Bytes& bytes) : Cursor(bytes.data(), bytes.size()) {}

    // Reads one plain value at the current position and steps over it. T must be trivially
    // copyable, since its bytes are filled directly.
    template <typename T>
    T read()
    {
        T value{};
        // Compares against what is left instead of adding to m_pos. As m_pos never exceeds m_size,
        // the subtraction cannot wrap.
        if (m_size - m_pos < sizeof(T))
        {
            fail("read past the end");
            // Moving to the end makes each later typed read fail too, so no field is decoded from
            // a wrong position after a short read.
            m_pos = m_size;
            return value;
        }
        // The packets put values at odd positions (a chunk has an int32 at byte 1), so the value
        // is copied, not read through a cast pointer. The copy keeps the host's byte order, which
        // makes a little-endian host a precondition.
        std::memcpy(&value, m_data + m_pos, sizeof(T));
        m_pos += sizeof(T);
        return value;
    }
    uint8_t u8() { return read<uint8_t>(); }
    uint16_t u16() { return read<uint16_t>(); }
    uint32_t u32() { return read<uint32_t>(); }
    uint64_t u64() { return read<uint64_t>(); }
    int16_t i16() { return read<int16_t>(); }
    int32_t i32() { return read<int32_t>(); }
    float f32() { return read<float>(); }

    // The length test comes before the copy, so a huge count from a damaged packet fails without
    // allocating that much. A count of 0 succeeds even at the end and gives an empty array.
    Bytes bytes(size_t count)
    {
        if (m_size - m_pos < count)
        {
            fail("array past the end");
            m_pos = m_size;
            return Bytes();
        }
        Bytes out(m_data + m_pos, m_data + m_pos + count);
        m_pos += count;
        return out;
    }

    // Keeps the first reason only, because later failures are mostly consequences of it. The
    // position is left alone: after a broken layout rule, reads go on until the reader looks at
    // ok(). The reason must not be empty, as an empty text means success.
    void fail(const std::string& why)
    {
        if (m_failure.empty()) m_failure = why;
    }
    bool ok() const { return m_failure.empty(); }
    const std::string& failure() const { return m_failure; }
    size_t pos() const { return m_pos; }
    size_t remaining() const { return m_size - m_pos; }

private:
    const uint8_t* m_data;
    size_t m_size;
    size_t m_pos;
    // Doubles as the error flag: ok() is true exactly while this is empty.
    std::string m_failure;
};

// Frames, low-res grids and both directories all carry type 1 and only fragments carry 2. The type
// word therefore cannot tell most kinds apart, and the caller must pick the reader from where the
// bytes came from.
inline bool expectPacketType(Cursor& in, uint16_t type)
{
    const uint16_t found = in.u16();
    if (in.ok() && found != type) in.fail("packet type " + std::to_string(found));
    return in.ok();
}

// Six floats, x y z of the lower corner and then of the upper one, widened to double. Filling the
// array in a loop fixes the read order, which nested constructor arguments would leave to the
// compiler.
inline zvl::BoundingBox readBox(Cursor& in)
{
    float v[6];
    for (float& f : v) f = in.f32();
    return zvl::BoundingBox(zvl::Vec3d(v[0], v[1], v[2]), zvl::Vec3d(v[3], v[4], v[5]));
}

// 72 bytes.
inline zvlwpx::PktChunk readChunk(Cursor& in)
{
    zvlwpx::PktChunk chunk;
    chunk.objectType = static_cast<zvlwpx::PktObjectType>(in.u8());
    chunk.objectIndex = in.i32();
    chunk.sourcePartIndex = in.i32();
    chunk.boundingBox = readBox(in);
    chunk.vertexArrFragmentIdx = in.i32();
    chunk.normalArrFragmentIdx = in.i32();
    chunk.texCoordArrFragmentIdx = in.i32();
    chunk.texCoordMapping = static_cast<zvlwpx::PktTextureCoordinateMapping>(in.u8());
    chunk.fixedNodesPerPrimitive = in.i32();
    chunk.nodesPerPrimitiveArrFragmentIdx = in.i32();
    chunk.connectsFragmentIdx = in.i32();
    chunk.textureImageFragmentIdx = in.i32();
    chunk.transformationFragmentIdx = in.i32();
    chunk.isOutlineMesh = in.u8();
    chunk.chunkIndex = in.u16();
    chunk.geometryIndex = in.u16();
    // The last of the 72 bytes has no field in the record. Checking that it is zero also catches a
    // chunk read at a shifted position.
    if (in.u8() != 0) in.fail("chunk record does not end with a zero byte");
    return chunk;
}

// Reads the lists in a fixed order, each after its own count: chunks, clip planes, vector results,
// particle traces. The count widths differ (32, 8, 32 and 16 bits), and a wrong width would shift
// all that follows. The record is reset first, and after a failure it may hold partly read
// entries.
inline bool readFrame(Cursor& in, zvlwpx::PktFrame* frame)
{
    *frame = zvlwpx::PktFrame();
    if (!expectPacketType(in, 1)) return false;
    frame->frameIndex = in.u32();
    const uint32_t chunks = in.u32();
    // The count comes from the packet, so ok() is tested on each pass. Without it, a damaged count
    // could append up to 4294967295 zeroed chunks after the data has run out.
    for (uint32_t c = 0; c < chunks && in.ok(); ++c) frame->chunkArr.push_back(readChunk(in));
    const uint8_t planes = in.u8();
    for (uint8_t p = 0; p < planes && in.ok(); ++p)
    {
        // Read into locals because the order in which function arguments are evaluated is not
        // fixed. With the reads inside the call, a to d could come out swapped.
        const float a = in.f32();
        const float b = in.f32();
        const float c = in.f32();
        const float d = in.f32();
        frame->clipPlaneArr.emplace_back(a, b, c, d);
    }
    const uint32_t vectors = in.u32();
    for (uint32_t v = 0; v < vectors && in.ok(); ++v)
    {
        zvlwpx::PktVectorResult result;
        result.attachedToObjectType = static_cast<zvlwpx::PktObjectType>(in.u8());
        result.attachedToObjectIndex = in.i32();
        result.sourcePartIndex = in.i32();
        result.pointArrFragmentIdx = in.i32();
        result.vectorArrFragmentIdx = in.i32();
        result.colorArrFragmentIdx = in.i32();
        const uint8_t r = in.u8();
        const uint8_t g = in.u8();
        const uint8_t b = in.u8();
        result.singleColor = zvl::Color3ub(r, g, b);
        frame->vectorResultArr.push_back(result);
    }
    const uint16_t traces = in.u16();
    // The two times are in the packet only when there is at least one trace. With none, the packet
    // ends right after the 16-bit count and the times keep their defaults.
    if (traces > 0)
    {
        frame->particleTraceMinTime = in.f32();
        frame->particleTraceMaxTime = in.f32();
    }
    for (uint16_t t = 0; t < traces && in.ok(); ++t)
    {
        zvlwpx::PktParticleTrace trace;
        trace.groupIndex = in.u16();
        trace.positionArrFragmentIdx = in.i32();
        trace.timeArrFragmentIdx = in.i32();
        trace.textureImageFragmentIdx = in.i32();
        trace.texCoordArrFragmentIdx = in.i32();
        frame->particleTraceArr.push_back(trace);
    }
    return in.ok();
}

// One count byte, then that many floats, so a list has at most 255 entries and an empty one takes
// a single byte.
inline std::vector<float> readFloatList(Cursor& in)
{
    std::vector<float> values(in.u8());
    for (float& v : values) v = in.f32();
    return values;
}

// Checks the header and data alignment and the zero fill relative to the
// packet's first byte.
inline bool readFragment(Cursor& in, zvlwpx::PktFragment* fragment)
{
    *fragment = zvlwpx::PktFragment();
    // Alignment is measured from here and not from the start of the cursor's range, so the checks
    // also hold for a packet that begins further in.
    const size_t start = in.pos();
    if (!expectPacketType(in, 2)) return false;
    fragment->fragmentIdx = in.u32();
    fragment->packingType = static_cast<zvlwpx::PktPackingType>(in.u8());
    fragment->scaleArr = readFloatList(in);
    fragment->offsetArr = readFloatList(in);
    fragment->imageWidth = in.u16();
    fragment->imageHeight = in.u16();
    const uint32_t elementCount = in.u32();
    fragment->arrayElementType = static_cast<zvlwpx::PktArrayElementType>(in.u8());
    // The fixed header fields with these two bytes take 20 bytes, and each scale or offset adds 4.
    // A fragment with 3 scales and 3 offsets thus has its data at byte 44, which is a multiple of
    // 4.
    if (in.u8() != 0 || in.u8() != 0) in.fail("fragment header fill is not zero");
    if ((in.pos() - start) % 4 != 0) in.fail("fragment data does not start 4-aligned");
    // Bytes per element, indexed by the element type's number. The test for a type above 3 must
    // stay before the lookup.
    static const size_t elementSizes[4] = {4, 4, 2, 1};
    const uint8_t type = static_cast<uint8_t>(fragment->arrayElementType);
    if (type > 3)
    {
        in.fail("unknown element type");
        return false;
    }
    // The packet counts elements while the record keeps bytes: 5 elements of type 2 are 10 bytes.
    // The product is formed in size_t, not in 32 bits.
    fragment->dataArr = in.bytes(static_cast<size_t>(elementCount) * elementSizes[type]);
    // Ten data bytes are followed by two fill bytes, twelve by none. ok() has to be in the
    // condition, because a failed read at the end no longer moves the position and the loop would
    // not finish.
    while (in.ok() && (in.pos() - start) % 4 != 0)
    {
        if (in.u8() != 0) in.fail("fragment fill is not zero");
    }
    return in.ok();
}

// Each size is a 16-bit count of sizeUnit bytes, so with a unit of 10 an entry of 7 stands for 70
// bytes. The units are kept as read.
inline bool readFragmentDirectory(Cursor& in, zvlwpx::PktFragmentDirectory* directory)
{
    *directory = zvlwpx::PktFragmentDirectory();
    if (!expectPacketType(in, 1)) return false;
    directory->sizeUnit = in.u32();
    const uint32_t count = in.u32();
    for (uint32_t i = 0; i < count && in.ok(); ++i) directory->fragmentSizeArr.push_back(in.u16());
    return in.ok();
}

// Each grid takes 18 bytes: centre, radius and its size in units. The list of chunk indices that
// follows has its own count, independent of the number of grids.
inline bool readLowResGridDirectory(Cursor& in, zvlwpx::PktLowResGridDirectory* directory)
{
    *directory = zvlwpx::PktLowResGridDirectory();
    if (!expectPacketType(in, 1)) return false;
    directory->frameIndex = in.u32();
    directory->sizeUnit = in.u32();
    const uint32_t grids = in.u32();
    for (uint32_t g = 0; g < grids && in.ok(); ++g)
    {
        zvlwpx::PktGridInfo info;
        const float x = in.f32();
        const float y = in.f32();
        const float z = in.f32();
        info.center = zvl::Vec3f(x, y, z);
        info.radius = in.f32();
        info.sizeInUnits = in.u16();
        directory->gridInfoArr.push_back(info);
    }
    const uint32_t chunks = in.u32();
    for (uint32_t c = 0; c < chunks && in.ok(); ++c) directory->fullResChunkIndexArr.push_back(in.u32());
    return in.ok();
}

// The colour comes back as bytes / 255 and the opacity as its byte / 255.
inline bool readLowResGrid(Cursor& in, zvlwpx::PktLowResGrid* grid)
{
    *grid = zvlwpx::PktLowResGrid();
    if (!expectPacketType(in, 1)) return false;
    grid->gridIndex = in.u32();
    grid->chunkIndex = in.i32();
    grid->cellCountI = in.u16();
    grid->cellCountJ = in.u16();
    grid->cellCountK = in.u16();
    grid->cellSizeX = in.f32();
    grid->cellSizeY = in.f32();
    grid->cellSizeZ = in.f32();
    const float x = in.f32();
    const float y = in.f32();
    const float z = in.f32();
    grid->origin = zvl::Vec3f(x, y, z);
    const uint32_t cells = in.u32();
    for (uint32_t c = 0; c < cells && in.ok(); ++c) grid->visibleCellArr.push_back(in.u32());
    // Counts single 16-bit values and not pairs, and they are signed, unlike the cell values
    // before them.
    const uint32_t coords = in.u32();
    for (uint32_t c = 0; c < coords && in.ok(); ++c) grid->cellTexCoordArr.push_back(in.i16());
    grid->textureImageFragmentIdx = in.i32();
    const uint8_t r = in.u8();
    const uint8_t g = in.u8();
    const uint8_t b = in.u8();
    grid->color = zvl::Color3f::fromByteColor(r, g, b);
    grid->opacity = in.u8() / 255.0f;
    return in.ok();
}

// Decodes one whole packet from exactly these bytes.
template <typename PacketT>
bool decodeExactly(const uint8_t* data, size_t size, bool (*read)(Cursor&, PacketT*), PacketT* packet,
                   std::string* why = nullptr)
{
    Cursor in(data, size);
    // A reader stops where its packet ends, so leftover bytes would go unnoticed without the
    // second test. They make the result false even though the cursor itself reports no failure.
    const bool decoded = read(in, packet) && in.remaining() == 0;
    // Here `why` may be null. If given, it is overwritten on success as well, with an empty text.
    if (why) *why = !in.ok() ? in.failure() : (decoded ? std::string() : "bytes left after the packet");
    return decoded;
}
// Lets callers pass a temporary Bytes, which lives until the call returns; the cursor exists only
// inside it.
template <typename PacketT>
bool decodeExactly(const Bytes& bytes, bool (*read)(Cursor&, PacketT*), PacketT* packet, std::string* why = nullptr)
{
    return decodeExactly(bytes.data(), bytes.size(), read, packet, why);
}

// Values of a fragment as the viewer restores them.
inline std::vector<zvl::Vec3f> restoreVec3(const zvlwpx::PktFragment& fragment)
{
    // Stays empty for a packing other than these two, and for packed data without exactly three
    // scales and three offsets. Trailing bytes that do not fill a whole vector are ignored.
    std::vector<zvl::Vec3f> values;
    Cursor in(fragment.dataArr);
    if (fragment.packingType == zvlwpx::PktPackingType::NONE)
    {
        while (in.remaining() >= 12)
        {
            const float x = in.f32();
            const float y = in.f32();
            const float z = in.f32();
            values.emplace_back(x, y, z);
        }
    }
    else if (fragment.packingType == zvlwpx::PktPackingType::FLOAT_AS_USHORT && fragment.scaleArr.size() == 3 &&
             fragment.offsetArr.size() == 3)
    {
        while (in.remaining() >= 6)
        {
            zvl::Vec3f v;
            // Undoes the packing per axis: a stored 100 with scale 50 and offset -1 gives 100 / 50
            // - 1 = 1. The loop reads x, y and z in that order.
            for (int a = 0; a < 3; ++a) v[a] = in.u16() / fragment.scaleArr[a] + fragment.offsetArr[a];
            values.push_back(v);
        }
    }
    return values;
}

// Decides by the number of scales and does not look at the packing type; without exactly two
// scales the result is empty. A stored 100 with scale 200 gives 0.5, and no offset is added.
inline std::vector<zvl::Vec2f> restoreVec2(const zvlwpx::PktFragment& fragment)
{
    std::vector<zvl::Vec2f> values;
    Cursor in(fragment.dataArr);
    while (fragment.scaleArr.size() == 2 && in.remaining() >= 4)
    {
        const uint16_t x = in.u16();
        const uint16_t y = in.u16();
        values.emplace_back(x / fragment.scaleArr[0], y / fragment.scaleArr[1]);
    }
    return values;
}

// Gives the stored 16-bit values unscaled, whatever element type the fragment names. An odd last
// byte is dropped.
inline std::vector<uint16_t> ushorts(const zvlwpx::PktFragment& fragment)
{
    std::vector<uint16_t> values;
    Cursor in(fragment.dataArr);
    while (in.remaining() >= 2) values.push_back(in.u16());
    return values;
}

// Records of a data file with its index file: record k is the range between
// offsets k and k+1; an empty range is a record that never arrived.
struct IndexedRecords
{
    // Has one entry more than `records` unless both are empty. Offsets 4, 10, 10, 16 describe
    // three records of 6, 0 and 6 bytes, the middle one absent.
    std::vector<uint32_t> offsets;
    std::vector<Bytes> records;
    // Runs parallel to `records`, so an absent record keeps its place and the later ones keep
    // their numbers.
    std::vector<bool> present;
};

inline bool readIndexedFiles(const std::string& dataPath, const std::string& indexPath, IndexedRecords* out,
                             std::string* why)
{
    *out = IndexedRecords();
    const Bytes data = readFileBytes(dataPath);
    const Bytes index = readFileBytes(indexPath);
    Cursor dataIn(data);
    Cursor indexIn(index);
    // Both files start with a 32-bit version word. A missing or shorter file reads as 0 and ends
    // here too, with the same reason.
    if (dataIn.u32() != 1 || indexIn.u32() != 1 || !dataIn.ok() || !indexIn.ok())
    {
        *why = "version word is not 1";
        return false;
    }
    while (indexIn.remaining() >= 4) out->offsets.push_back(indexIn.u32());
    if (indexIn.remaining() != 0)
    {
        *why = "index file length is no multiple of 4";
        return false;
    }
    // An index file with nothing but its version word fits only a data file that also has nothing
    // else. The comma expression sets the reason and yields false.
    if (out->offsets.empty()) return data.size() == 4 || (*why = "data without offsets", false);
    // Offsets count from the start of the data file with its version word, so the first is 4 and
    // the last is the file's length. A single offset of 4 with a 4-byte data file means no
    // records.
    if (out->offsets.front() != 4 || out->offsets.back() != data.size())
    {
        *why = "offsets do not span the data file";
        return false;
    }
    for (size_t k = 0; k + 1 < out->offsets.size(); ++k)
    {
        const uint32_t from = out->offsets[k];
        const uint32_t to = out->offsets[k + 1];
        if (to < from)
        {
            *why = "offsets go backwards";
            return false;
        }
        out->records.emplace_back(data.begin() + from, data.begin() + to);
        out->present.push_back(to > from);
    }
    return true;
}

// The frames, fragments and grids of a folder database, by index.
struct FolderDatabase
{
    std::map<uint32_t, zvlwpx::PktFrame> frames;
    // Counts absent records too, so it can be larger than frames.size(); the difference is the
    // number of frames that never arrived. fragmentRecordCount works the same way.
    uint32_t frameRecordCount = 0;
    std::map<uint32_t, zvlwpx::PktFragment> fragments;
    uint32_t fragmentRecordCount = 0;
    std::string modelInfo;
    bool hasFragmentDirectory = false;
    zvlwpx::PktFragmentDirectory fragmentDirectory;
    bool hasLowResGrids = false;
    zvlwpx::PktLowResGridDirectory lowResGridDirectory;
    std::vector<zvlwpx::PktLowResGrid> lowResGrids;
};

// The map key is the record's place in the index file. Absent records get no entry, and the first
// record that fails to decode ends the run, leaving the earlier ones in `out`.
template <typename PacketT>
bool decodeRecords(const IndexedRecords& records, bool (*read)(Cursor&, PacketT*), std::map<uint32_t, PacketT>* out,
                   std::string* why)
{
    for (size_t k = 0; k < records.records.size(); ++k)
    {
        if (!records.present[k]) continue;
        PacketT packet;
        if (!decodeExactly(records.records[k], read, &packet, why)) return false;
        (*out)[static_cast<uint32_t>(k)] = packet;
    }
    return true;
}

// The frame and fragment files are required, the model info and both directories optional. `why`
// must not be null here. After a failure, *db holds what was read up to that point.
inline bool readFolderDatabase(const std::string& folder, FolderDatabase* db, std::string* why)
{
    *db = FolderDatabase();
    IndexedRecords frames;
    IndexedRecords fragments;
    if (!readIndexedFiles(folder + "/frameData.dat", folder + "/frameData_index.dat", &frames, why) ||
        !readIndexedFiles(folder + "/fragmentData.dat", folder + "/fragmentData_index.dat", &fragments, why))
        return false;
    db->frameRecordCount = static_cast<uint32_t>(frames.records.size());
    db->fragmentRecordCount = static_cast<uint32_t>(fragments.records.size());
    if (!decodeRecords(frames, &readFrame, &db->frames, why) ||
        !decodeRecords(fragments, &readFragment, &db->fragments, why))
        return false;
    // A packet carries its own index, which must agree with its place in the file. This catches a
    // record that decodes well but was stored in the wrong slot.
    for (const auto& entry : db->frames)
    {
        if (entry.second.frameIndex != entry.first) return (*why = "frame stored under another index", false);
    }
    for (const auto& entry : db->fragments)
    {
        if (entry.second.fragmentIdx != entry.first) return (*why = "fragment stored under another index", false);
    }
    if (fileExists(folder + "/modelInfo.json"))
    {
        const Bytes text = readFileBytes(folder + "/modelInfo.json");
        // Kept as text and not parsed, so a test can compare it exactly or parse it itself.
        db->modelInfo.assign(text.begin(), text.end());
    }
    if (fileExists(folder + "/fragmentSizeArr.dat"))
    {
        db->hasFragmentDirectory = true;
        if (!decodeExactly(readFileBytes(folder + "/fragmentSizeArr.dat"), &readFragmentDirectory,
                           &db->fragmentDirectory, why))
            return false;
    }
    if (fileExists(folder + "/lowResGridDirectory.dat"))
    {
        db->hasLowResGrids = true;
        if (!decodeExactly(readFileBytes(folder + "/lowResGridDirectory.dat"), &readLowResGridDirectory,
                           &db->lowResGridDirectory, why))
            return false;
        IndexedRecords grids;
        // The grid data and index files become required as soon as the grid directory exists.
        if (!readIndexedFiles(folder + "/lowResGrid.dat", folder + "/lowResGrid_index.dat", &grids, why))
            return false;
        // Unlike frames and fragments, grids may not be absent: an empty record goes to the
        // decoder and fails as a short read.
        for (const Bytes& record : grids.records)
        {
            zvlwpx::PktLowResGrid grid;
            if (!decodeExactly(record, &readLowResGrid, &grid, why)) return false;
            db->lowResGrids.push_back(grid);
        }
    }
    return true;
}

// One block of a binary bundle.
struct BundleBlock
{
    uint8_t type = 0;
    uint32_t id = 0;
    // The bytes after the 12-byte head. They are not decoded here; `type` and `id` are passed on
    // for the caller to interpret.
    Bytes payload;
};

struct BinBundle
{
    uint64_t totalSize = 0;
    std::vector<BundleBlock> blocks;
};

// The header takes 40 bytes: 16 of magic, an 8-byte total size and four zero words. Blocks follow
// one another up to the end of the file.
inline bool readBinBundle(const Bytes& file, BinBundle* bundle, std::string* why)
{
    *bundle = BinBundle();
    Cursor in(file);
    const Bytes magic = in.bytes(16);
    if (std::string(magic.begin(), magic.end()) != "wpxbundle_ver001") return (*why = "bad magic", false);
    bundle->totalSize = in.u64();
    for (int i = 0; i < 4; ++i)
    {
        // A file that ends early also gives zeros here and passes; the ok() test at the end still
        // turns that into a failure.
        if (in.u32() != 0) return (*why = "header words are not zero", false);
    }
    if (bundle->totalSize != file.size()) return (*why = "size field is not the file length", false);
    while (in.ok() && in.remaining() > 0)
    {
        BundleBlock block;
        const uint32_t size = in.u32();
        block.type = in.u8();
        if (in.u8() != 0 || in.u16() != 0) return (*why = "block head fill is not zero", false);
        block.id = in.u32();
        // The size includes the 12-byte head, so 20 means 8 payload bytes and 12 an empty payload.
        // The test must come before the subtraction: a size of 5 would wrap to nearly 4 GB.
        if (size < 12) return (*why = "block size below its head", false);
        block.payload = in.bytes(size - 12);
        bundle->blocks.push_back(block);
    }
    if (!in.ok()) *why = in.failure();
    return in.ok();
}

// Strict decoding: line breaks, spaces and other characters outside the alphabet are refused, and
// padding may stand only at the end. The returned bytes count only if *ok is true, since decoding
// goes on after a bad length and stops midway at a bad character. Empty text is valid and gives no
// bytes.
inline Bytes base64Decode(const std::string& text, bool* ok)
{
    static const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    Bytes out;
    *ok = text.size() % 4 == 0;
    uint32_t buffer = 0;
    int bits = 0;
    size_t padding = 0;
    for (char c : text)
    {
        if (c == '=')
        {
            ++padding;
            continue;
        }
        const size_t value = alphabet.find(c);
        if (value == std::string::npos || padding > 0)
        {
            *ok = false;
            return out;
        }
        // Six bits come in per character, and a byte goes out once eight are waiting. For "AQI="
        // the values 0, 16, 8 give 16 >> 4 = 1 after the second character and (1032 >> 2) & 0xFF =
        // 2 after the third, with two bits left unused. Older bits shifted out at the top have
        // already been written.
        buffer = (buffer << 6) | static_cast<uint32_t>(value);
        bits += 6;
        if (bits >= 8)
        {
            bits -= 8;
            out.push_back(static_cast<uint8_t>((buffer >> bits) & 0xFF));
        }
    }
    if (padding > 2) *ok = false;
    return out;
}

// The script bundle's object: the packets of its frame and fragment arrays
// decoded, nulls kept as absent entries.
struct ScriptBundle
{
    nlohmann::json object;
    std::map<uint32_t, zvlwpx::PktFrame> frames;
    // The array's length with its nulls, as frameRecordCount is for a folder. fragmentEntries does
    // the same for the fragments.
    size_t frameEntries = 0;
    std::map<uint32_t, zvlwpx::PktFragment> fragments;
    size_t fragmentEntries = 0;
};

// The JSON counterpart of decodeRecords: null plays the part of the empty range, and the key is
// the position in the array, not the index inside the packet.
template <typename PacketT>
bool decodePacketArray(const nlohmann::json& array, bool (*read)(Cursor&, PacketT*), std::map<uint32_t, PacketT>* out,
                       size_t* entries, std::string* why)
{
    if (!array.is_array()) return (*why = "packet list is no array", false);
    *entries = array.size();
    for (size_t i = 0; i < array.size(); ++i)
    {
        if (array[i].is_null()) continue;
        if (!array[i].is_string()) return (*why = "packet entry is no string", false);
        bool base64Ok = false;
        const Bytes bytes = base64Decode(array[i].get<std::string>(), &base64Ok);
        if (!base64Ok) return (*why = "packet entry is no Base64 text", false);
        PacketT packet;
        if (!decodeExactly(bytes, read, &packet, why)) return false;
        (*out)[static_cast<uint32_t>(i)] = packet;
    }
    return true;
}

// Parses the object text (the ".json" file, or the object part of a ".js"
// file) and decodes its packets.
inline bool readScriptBundleObject(const std::string& objectText, ScriptBundle* bundle, std::string* why)
{
    *bundle = ScriptBundle();
    try
    {
        bundle->object = nlohmann::json::parse(objectText);
    }
    catch (const nlohmann::json::exception& e)
    {
        *why = e.what();
        return false;
    }
    if (bundle->object.value("bundleMagic", std::string()) != "wpxbundle_ver001") return (*why = "bad magic", false);
    // Asking a non-const object for a key it lacks inserts a null, so a missing list is reported
    // as "packet list is no array". Frames come first, and fragments are not tried if they fail.
    return decodePacketArray(bundle->object["frameArr"], &readFrame, &bundle->frames, &bundle->frameEntries, why) &&
           decodePacketArray(bundle->object["fragmentArr"], &readFragment, &bundle->fragments,
                             &bundle->fragmentEntries, why);
}

} // namespace wpxtest
