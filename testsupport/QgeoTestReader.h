#pragma once

// The compact binary geometry file read back by its layout, for the tests of
// both writers: the 12-byte header (magic 12072001, reserved 0, record
// count), then per record its seven head words, 3 x V floats of vertices
// (and as many of normals when the flag says so) and P x K indices. Any
// departure from the layout (a wrong fixed word, a short field, an index
// outside the record's vertices, bytes after the last record) makes the file
// invalid with the reason in `error`.

#include "FileWriteFailureTable.h"
#include "LogTestSupport.h"

#include <cstdint>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace qgeotest {

struct QgeoRecord
{
    int32_t partId = 0;
    uint32_t color = 0;
    int32_t vertexCount = 0;
    int32_t normalsFlag = 0;
    int32_t primitiveCount = 0;
    int32_t nodesPerPrimitive = 0;
    std::vector<float> vertices;
    std::vector<float> normals;
    std::vector<int32_t> indices;
};

struct QgeoFile
{
    bool valid = false;
    std::string error;
    std::vector<QgeoRecord> records;
};

inline std::vector<unsigned char> ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline QgeoFile ParseQgeo(const std::vector<unsigned char>& bytes)
{
    QgeoFile file;
    size_t at = 0;
    auto next = [&](int32_t* value) {
        if (bytes.size() - at < 4) return false;
        std::memcpy(value, bytes.data() + at, 4);
        at += 4;
        return true;
    };
    auto floats = [&](int64_t count, std::vector<float>* out) {
        if (count < 0 || static_cast<uint64_t>(count) * 4 > bytes.size() - at) return false;
        out->resize(static_cast<size_t>(count));
        if (count > 0) std::memcpy(out->data(), bytes.data() + at, static_cast<size_t>(count) * 4);
        at += static_cast<size_t>(count) * 4;
        return true;
    };
    int32_t magic = 0, zero = -1, count = -1;
    if (!next(&magic) || !next(&zero) || !next(&count)) return file.error = "short header", file;
    if (magic != 12072001 || zero != 0 || count < 0) return file.error = "bad header", file;
    for (int32_t r = 0; r < count; ++r)
    {
        QgeoRecord record;
        int32_t color, minusOne;
        if (!next(&record.partId) || !next(&color) || !next(&record.vertexCount) || !next(&record.normalsFlag) ||
            !next(&minusOne) || !next(&record.primitiveCount) || !next(&record.nodesPerPrimitive))
            return file.error = "short record head", file;
        std::memcpy(&record.color, &color, 4);
        if ((record.normalsFlag != 0 && record.normalsFlag != 1) || minusOne != -1 || record.nodesPerPrimitive < 1 ||
            record.nodesPerPrimitive > 3 || record.vertexCount < 0 || record.primitiveCount < 0)
            return file.error = "bad record head", file;
        if (!floats(3 * int64_t(record.vertexCount), &record.vertices)) return file.error = "short vertices", file;
        if (record.normalsFlag == 1 && !floats(3 * int64_t(record.vertexCount), &record.normals))
            return file.error = "short normals", file;
        const int64_t indexCount = int64_t(record.primitiveCount) * record.nodesPerPrimitive;
        if (indexCount * 4 > static_cast<int64_t>(bytes.size() - at)) return file.error = "short indices", file;
        record.indices.resize(static_cast<size_t>(indexCount));
        for (int32_t& index : record.indices)
        {
            (void)next(&index);
            if (index < 0 || index >= record.vertexCount) return file.error = "index out of range", file;
        }
        file.records.push_back(std::move(record));
    }
    if (at != bytes.size()) return file.error = "bytes left over", file;
    file.valid = true;
    return file;
}

// Either writer through the write rule's failure table: save writes the
// file at the path and logs its failures on the named logger; a written
// file must read back with the given number of records.
inline void RunQgeoWriteFailureTable(const std::string& table, const char* loggerName,
                                     const std::function<bool(const std::string&)>& save, size_t records)
{
    qlntest::WriteFailureTableOptions options;
    options.targetName = "frame.qgeo";
    qlntest::RunWriteFailureTable(
        table,
        [&](const std::string& target) {
            logtest::CaptureAllLevels capture(loggerName);
            qlntest::WriteOutcome outcome;
            outcome.ok = save(target);
            outcome.error = capture.joined();
            if (outcome.ok)
            {
                const QgeoFile file = ParseQgeo(ReadBytes(target));
                EXPECT_TRUE(file.valid) << file.error;
                EXPECT_EQ(records, file.records.size());
            }
            return outcome;
        },
        options);
}

} // namespace qgeotest
