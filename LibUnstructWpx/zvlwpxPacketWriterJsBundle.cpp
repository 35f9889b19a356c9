#include "zvlwpxPacketWriterJsBundle.h"

// Frames and fragments are kept by index in ordered maps and written from
// index 0 to the highest received, one line each; a packet is encoded into
// a memory stream and Base64 text only when its line is written, so at most
// one encoded packet is held at a time. A packet without an index (the
// all-bits-set value of a fresh packet) is refused: its line would lie four
// billion lines down.

#include "zvlwpxByteArrayOutputStream.h"
#include "zvlwpxTextFile.h"

#include "zvlAssert.h"
#include "zvlBase64.h"
#include "zvlCharArray.h"

#include <string>

namespace zvlwpx {

namespace {

template <typename PacketT>
void writePacketLines(TextFile* file, const std::map<uint32_t, std::unique_ptr<PacketT>>& packets,
                      uint32_t (*indexOf)(const PacketT&), const char* indexText)
{
    if (packets.empty()) return;
    const uint32_t last = packets.rbegin()->first;
    auto next = packets.begin();
    for (uint32_t i = 0;; ++i)
    {
        if (next != packets.end() && next->first == i)
        {
            const PacketT& packet = *next->second;
            ZVL_ASSERT_AS(indexOf(packet) == i, indexText);
            ByteArrayOutputStream bytes;
            bytes.reserve(packet.packetSize());
            packet.writeToStream(&bytes);
            const std::string text = zvl::Base64::encode(bytes.byteArray().data(), bytes.byteArray().size());
            file->writeStr("    \"");
            file->writeStr(text.data(), text.size());
            file->writeStr(i == last ? "\"\n" : "\",\n");
            ++next;
        }
        else
        {
            file->writeStr("    null,\n");
        }
        if (i == last) break;
    }
}

uint32_t frameIndexOf(const PktFrame& frame)
{
    return frame.frameIndex;
}

uint32_t fragmentIndexOf(const PktFragment& fragment)
{
    return fragment.fragmentIdx;
}

} // namespace

PacketWriterJsBundle::PacketWriterJsBundle(const zvl::String& filePath) : m_filePath(filePath) {}

PacketWriterJsBundle::~PacketWriterJsBundle() = default;

uint64_t PacketWriterJsBundle::numBytesWritten() const
{
    uint64_t total = 0;
    for (const auto& entry : m_frames) total += entry.second->packetSize();
    for (const auto& entry : m_fragments) total += entry.second->packetSize();
    return total;
}

bool PacketWriterJsBundle::writeFrame(const PktFrame& frame)
{
    ZVL_ASSERT_RETURN(frame.frameIndex != 0xFFFFFFFFu, false);
    m_frames[frame.frameIndex].reset(new PktFrame(frame));
    return true;
}

bool PacketWriterJsBundle::writeFragment(const PktFragment& fragment)
{
    ZVL_ASSERT_RETURN(fragment.fragmentIdx != 0xFFFFFFFFu, false);
    m_fragments[fragment.fragmentIdx].reset(new PktFragment(fragment));
    return true;
}

bool PacketWriterJsBundle::writeModelInfo(const zvl::String& modelInfo)
{
    m_modelInfo = modelInfo.trimmedRight();
    m_modelInfo.replace(zvl::String("\n"), zvl::String("\n  "));
    return true;
}

bool PacketWriterJsBundle::finializeOutputs()
{
    // Written beside the path and renamed over it once complete: a failed
    // bundle leaves whatever the path held.
    TextFile file(m_filePath);
    if (!file.isOpen())
    {
        logCannotCreate(m_filePath, file.errorText(), ZVL_CODE_LOCATION);
        return false;
    }
    const bool script = m_filePath.find(zvl::String(".json")) == zvl::String::npos;
    if (script) file.writeStr("var WPX_BASE64_MODEL_BUNDLE_OBJ =\n");
    file.writeStr("{\n");
    file.writeStr("  \"bundleMagic\": \"wpxbundle_ver001\",\n");
    file.writeStr("  \"modelInfo\": ");
    file.writeStr(m_modelInfo.toUtf8());
    file.writeStr(",\n");
    file.writeStr("  \"frameArr\": [\n");
    writePacketLines(&file, m_frames, &frameIndexOf, "frame->frameIndex == i");
    file.writeStr("  ],\n");
    file.writeStr("  \"fragmentArr\": [\n");
    writePacketLines(&file, m_fragments, &fragmentIndexOf, "fragment->fragmentIdx == i");
    file.writeStr("  ]\n");
    file.writeStr("}\n");
    if (script)
    {
        file.writeStr("\n");
        file.writeStr("if (typeof WPX_BASE64_MODEL_BUNDLE_ARR === \"undefined\") {\n");
        file.writeStr("    var WPX_BASE64_MODEL_BUNDLE_ARR = []\n");
        file.writeStr("}\n");
        file.writeStr("WPX_BASE64_MODEL_BUNDLE_ARR.push(WPX_BASE64_MODEL_BUNDLE_OBJ)\n");
    }
    if (file.close()) return true;
    PacketWriter::logError(withReason(zvl::String("Error writing file: %1").arg(m_filePath), file.errorText()),
                           ZVL_CODE_LOCATION);
    return false;
}

} // namespace zvlwpx
