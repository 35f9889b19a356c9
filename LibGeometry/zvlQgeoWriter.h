#pragma once

// The compact binary geometry file, written: a 12-byte header (magic
// 12072001, a reserved 0, the record count) and records of a part id, a
// packed colour, the vertex count, the normals flag, a reserved -1, the
// primitive count and the nodes per primitive, followed by the vertices as
// floats and the indices as 32-bit integers. Every value is 4 bytes in the
// machine's (little-endian) order without gaps. The geometry component and
// the export library both write this file; the layout has this one home.
//
// The file is written by the kit's write rule (zvlFileWriter.h): beside its
// target, renamed over it only when every byte arrived, so a failed export
// leaves the earlier file as it was. The values are collected in a buffer
// and handed to the file a megabyte at a time: millions of 4-byte values
// cost a memcpy each, not a library call. Header-only, so that both
// libraries build it without linking each other (both have the file writer
// from the core library).

#include "zvlFileWriter.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

namespace zvl {

class QgeoWriter
{
public:
    static const int32_t MAGIC = 12072001;
    // Record kinds by their nodes per primitive.
    static const int32_t TRIANGLES = 3;
    static const int32_t LINES = 2;
    static const int32_t POINTS = 1;

    QgeoWriter() : m_buffer(new unsigned char[CAPACITY]) {}
    // A file not committed is dropped: the target stays as it was.
    ~QgeoWriter() = default;
    QgeoWriter(const QgeoWriter&) = delete;
    QgeoWriter& operator=(const QgeoWriter&) = delete;

    // A new file for the target; false with the reason (errorText) when the
    // target is refused or the file cannot be made.
    [[nodiscard]] bool open(const std::string& targetPath)
    {
        m_used = 0;
        return m_file.open(targetPath);
    }
    // Everything buffered to the file, which then takes the target's place;
    // false with the reason when any byte or the close failed.
    [[nodiscard]] bool commit()
    {
        flush();
        return m_file.commit();
    }
    // The first failure's reason ("No space left on device").
    const std::string& errorText() const { return m_file.errorText(); }

    void writeHeader(int32_t recordCount)
    {
        write(MAGIC);
        write(int32_t(0));
        write(recordCount);
    }
    // The head of a record without normals; vertices and indices follow.
    void writeRecordHead(int32_t partId, int32_t packedColor, int32_t vertexCount, int32_t primitiveCount,
                         int32_t nodesPerPrimitive)
    {
        write(partId);
        write(packedColor);
        write(vertexCount);
        write(int32_t(0));
        write(int32_t(-1));
        write(primitiveCount);
        write(nodesPerPrimitive);
    }
    void writeVertex(float x, float y, float z)
    {
        write(x);
        write(y);
        write(z);
    }
    void write(int32_t value) { put(&value); }
    void write(float value) { put(&value); }


    // Red, green, blue and alpha each times 255 (single precision, truncated,
    // out-of-range values held to 0 and 255), packed from the high byte down:
    // opaque red is FF0000FF. Packed unsigned, since red 255 shifted by 24 does
    // not fit a signed int, and handed out with the same bits.
    static int32_t packColor(float red, float green, float blue, float alpha)
    {
        const uint32_t packed = (channel(red) << 24) | (channel(green) << 16) | (channel(blue) << 8) | channel(alpha);
        int32_t result;
        std::memcpy(&result, &packed, sizeof(result));
        return result;
    }

private:
    static const size_t CAPACITY = size_t(1) << 20;

    static uint32_t channel(float value)
    {
        const float scaled = value * 255.0f;
        if (!(scaled >= 0.0f)) return 0u;
        return scaled >= 255.0f ? 255u : static_cast<uint32_t>(scaled);
    }

    // The file writer keeps the first failure; later hand-overs fail at
    // once, and commit reports it.
    void flush()
    {
        if (m_used > 0) static_cast<void>(m_file.write(m_buffer.get(), m_used));
        m_used = 0;
    }

    void put(const void* value)
    {
        if (m_used + 4 > CAPACITY) flush();
        std::memcpy(m_buffer.get() + m_used, value, 4);
        m_used += 4;
    }

    FileWriter m_file;
    std::unique_ptr<unsigned char[]> m_buffer;
    size_t m_used = 0;
};

} // namespace zvl
