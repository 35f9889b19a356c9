#pragma once

// A reader of the query folder's files written from their byte layouts:
// the four data files of part chunks with their index files, the part chunk
// index, and the cutting planes' data and index files. Every read checks
// its length; a layout rule broken (an offset out of order, an end offset
// that is not the file size) fails with a reason.

#include "../WpxPacketReader.h"

#include <cstdint>
#include <string>
#include <vector>

namespace querytest {

using wpxtest::Bytes;
using wpxtest::Cursor;

// A data file split into its records by its index file.
struct IndexedQueryFile
{
    std::vector<uint32_t> offsets;
    std::vector<Bytes> records;
};

inline bool ReadIndexedQueryFile(const std::string& dataPath, const std::string& indexPath, IndexedQueryFile* out,
                                 std::string* why)
{
    const Bytes data = wpxtest::readFileBytes(dataPath);
    const Bytes index = wpxtest::readFileBytes(indexPath);
    Cursor in(index);
    Cursor dataIn(data);
    if (dataIn.u32() != 1 || in.u32() != 1)
    {
        *why = "version";
        return false;
    }
    out->offsets.clear();
    while (in.remaining() >= 4) out->offsets.push_back(in.u32());
    if (in.remaining() != 0 || out->offsets.empty() || out->offsets.back() != data.size())
    {
        *why = "end offset is not the data file size";
        return false;
    }
    uint32_t previous = 4;
    for (uint32_t offset : out->offsets)
    {
        if (offset < previous || offset > data.size())
        {
            *why = "offset out of order";
            return false;
        }
        previous = offset;
    }
    out->records.clear();
    for (size_t k = 0; k + 1 < out->offsets.size(); ++k)
        out->records.emplace_back(data.begin() + out->offsets[k], data.begin() + out->offsets[k + 1]);
    return true;
}

struct NodeRecord
{
    std::vector<int32_t> nodes;
    std::vector<int32_t> ids;
};

struct ElementRecord
{
    std::vector<int32_t> elements;
    std::vector<uint8_t> types;
    std::vector<int32_t> ids;
    std::vector<uint8_t> faces;
};

struct FrameValues
{
    uint32_t frameIndex;
    std::vector<float> values;
};

inline bool ReadNodeRecord(const Bytes& bytes, NodeRecord* record)
{
    Cursor in(bytes);
    const int32_t n = in.i32();
    for (int32_t i = 0; in.ok() && i < n; ++i)
    {
        record->nodes.push_back(in.i32());
        record->ids.push_back(in.i32());
    }
    return in.ok() && in.remaining() == 0 && bytes.size() == 4 + 8 * static_cast<size_t>(n);
}

inline bool ReadElementRecord(const Bytes& bytes, ElementRecord* record)
{
    Cursor in(bytes);
    const int32_t n = in.i32();
    for (int32_t i = 0; in.ok() && i < n; ++i)
    {
        record->elements.push_back(in.i32());
        record->types.push_back(in.u8());
        record->ids.push_back(in.i32());
        record->faces.push_back(in.u8());
    }
    return in.ok() && in.remaining() == 0 && bytes.size() == 4 + 10 * static_cast<size_t>(n);
}

// The frame table first (frame index, count), then the same frames with
// their values; the counts of both must agree.
inline bool ReadScalarRecord(const Bytes& bytes, std::vector<FrameValues>* frames)
{
    Cursor in(bytes);
    const uint32_t m = in.u32();
    std::vector<std::pair<uint32_t, uint32_t>> table;
    for (uint32_t f = 0; in.ok() && f < m; ++f)
    {
        const uint32_t frame = in.u32();
        table.emplace_back(frame, in.u32());
    }
    for (uint32_t f = 0; in.ok() && f < m; ++f)
    {
        FrameValues values;
        values.frameIndex = in.u32();
        const uint32_t n = in.u32();
        if (values.frameIndex != table[f].first || n != table[f].second) return false;
        for (uint32_t i = 0; in.ok() && i < n; ++i) values.values.push_back(in.f32());
        frames->push_back(values);
    }
    return in.ok() && in.remaining() == 0;
}

inline std::vector<uint32_t> ReadWords(const std::string& path)
{
    const Bytes bytes = wpxtest::readFileBytes(path);
    Cursor in(bytes);
    std::vector<uint32_t> words;
    while (in.remaining() >= 4) words.push_back(in.u32());
    return words;
}

// One cutting-plane record: per surface element index, type, id and value.
struct CutRecord
{
    std::vector<int32_t> elements;
    std::vector<uint8_t> types;
    std::vector<int32_t> ids;
    std::vector<float> values;
};

inline bool ReadCutRecord(Cursor& in, CutRecord* record)
{
    if (in.u16() != 1) return false;
    const int32_t n = in.i32();
    for (int32_t i = 0; in.ok() && i < n; ++i)
    {
        record->elements.push_back(in.i32());
        record->types.push_back(in.u8());
        record->ids.push_back(in.i32());
        record->values.push_back(in.f32());
    }
    return in.ok();
}

struct CutPlaneFiles
{
    uint32_t frameCount = 0;
    std::vector<uint32_t> frameTable;
    std::vector<uint32_t> offsets;
    std::vector<CutRecord> records;
};

// The index file holds the frame table for as many frames as the records
// have distinct frames: the records are read first to know that count.
inline bool ReadCutPlaneFiles(const std::string& dataPath, const std::string& indexPath, CutPlaneFiles* out,
                              std::string* why)
{
    const Bytes data = wpxtest::readFileBytes(dataPath);
    const std::vector<uint32_t> index = ReadWords(indexPath);
    Cursor in(data);
    if (in.u32() != 1 || index.size() < 2 || index[0] != 1)
    {
        *why = "leading word";
        return false;
    }
    std::vector<uint32_t> starts;
    while (in.ok() && in.remaining() > 0)
    {
        starts.push_back(static_cast<uint32_t>(in.pos()));
        CutRecord record;
        if (!ReadCutRecord(in, &record))
        {
            *why = "record";
            return false;
        }
        out->records.push_back(record);
    }
    out->frameCount = index[1];
    const size_t tableSize = index.size() - 2 - starts.size() - 1;
    if (index.size() < 3 + starts.size())
    {
        *why = "index too short";
        return false;
    }
    out->frameTable.assign(index.begin() + 2, index.begin() + 2 + static_cast<std::ptrdiff_t>(tableSize));
    out->offsets.assign(index.begin() + 2 + static_cast<std::ptrdiff_t>(tableSize), index.end());
    if (out->offsets.back() != data.size())
    {
        *why = "end offset is not the data file size";
        return false;
    }
    out->offsets.pop_back();
    if (out->offsets != starts)
    {
        *why = "record offsets";
        return false;
    }
    return true;
}

} // namespace querytest
