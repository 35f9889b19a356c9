#pragma once

// The script bundle: the model description and every frame and fragment
// packet as Base64 text in one JavaScript (or JSON) object, for pages that
// load a model without a server. A path containing ".json" gets the bare
// object; any other path gets it assigned to WPX_BASE64_MODEL_BUNDLE_OBJ and
// pushed onto the page's shared WPX_BASE64_MODEL_BUNDLE_ARR, so several
// bundles can be loaded into one page. Indices never received stand as
// null. The bundle holds no fragment directory and no low-resolution grids.
//
// Packets are kept as copies until finializeOutputs, which encodes them one
// by one while it writes the file.

#include "zvlwpxPacketWriter.h"

#include "zvlString.h"

#include <cstdint>
#include <map>
#include <memory>

namespace zvlwpx {

class PacketWriterJsBundle : public PacketWriter
{
public:
    explicit PacketWriterJsBundle(const zvl::String& filePath);
    ~PacketWriterJsBundle() override;

    bool initializeOutputs() override { return true; }
    bool finializeOutputs() override;
    // The packet sizes of the frames and fragments kept (not their Base64
    // length).
    uint64_t numBytesWritten() const override;
    // Keeps a copy under the packet's index, replacing an earlier one.
    bool writeFrame(const PktFrame& frame) override;
    bool writeFragment(const PktFragment& fragment) override;
    // Kept without trailing white space, every later line indented by two
    // more spaces, as it stands nested in the bundle object.
    bool writeModelInfo(const zvl::String& modelInfo) override;
    bool writeFragmentDirectory(const PktFragmentDirectory&) override { return true; }
    bool writeLowResGridsAndDirectory(const PktLowResGridDirectory&, const std::vector<PktLowResGrid>&) override
    {
        return true;
    }

private:
    zvl::String m_filePath;
    std::map<uint32_t, std::unique_ptr<PktFrame>> m_frames;
    std::map<uint32_t, std::unique_ptr<PktFragment>> m_fragments;
    zvl::String m_modelInfo;
};

} // namespace zvlwpx
