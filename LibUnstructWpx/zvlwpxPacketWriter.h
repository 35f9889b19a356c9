#pragma once

// Where the packets of an export go. The export driver calls, in this
// order: initializeOutputs; per frame (first frame only, when asked for)
// writeLowResGridsAndDirectory, then writeFrame and writeFragment for each
// fragment the frame is the first to use; writeFragmentDirectory;
// numBytesWritten (the total data size the model description reports);
// writeModelInfo; finializeOutputs. It stops at the first call that answers
// false. A failing writer logs its reason on "qln.zvl.wpx", once: the file
// and why it could not be made or written, in the file writer's words.

#include "zvlwpxPktFragment.h"
#include "zvlwpxPktFragmentDirectory.h"
#include "zvlwpxPktFrame.h"
#include "zvlwpxPktLowResGrid.h"
#include "zvlwpxPktLowResGridDirectory.h"

#include "zvlCodeLocation.h"
#include "zvlString.h"

#include <cstdint>
#include <string>
#include <vector>

namespace zvlwpx {

class FileOutputStream;

class PacketWriter
{
public:
    virtual ~PacketWriter() {}

    [[nodiscard]] virtual bool initializeOutputs() = 0;
    [[nodiscard]] virtual bool finializeOutputs() = 0;
    virtual uint64_t numBytesWritten() const = 0;
    [[nodiscard]] virtual bool writeFrame(const PktFrame& frame) = 0;
    [[nodiscard]] virtual bool writeFragment(const PktFragment& fragment) = 0;
    [[nodiscard]] virtual bool writeModelInfo(const zvl::String& modelInfo) = 0;
    [[nodiscard]] virtual bool writeFragmentDirectory(const PktFragmentDirectory& fragmentDirectory) = 0;
    [[nodiscard]] virtual bool writeLowResGridsAndDirectory(const PktLowResGridDirectory& lowResGridDirectory,
                                                            const std::vector<PktLowResGrid>& lowResGridArr) = 0;

    // Offsets into data files and the sizes of bundle blocks are unsigned
    // 32-bit: no file or block may grow past this many bytes.
    static constexpr uint64_t MAX_32BIT_BYTES = 0xFFFFFFFFu;

    // Logs a failure of a writer on the web export's logger.
    static void logError(const zvl::String& message, const zvl::CodeLocation& location);
    // The message followed by ": " and the reason, or alone without one.
    static zvl::String withReason(const zvl::String& message, const std::string& reason);
    // Logs "Cannot create file: PATH: REASON".
    static void logCannotCreate(const zvl::String& path, const std::string& reason, const zvl::CodeLocation& location);
    // Logs "Error writing file: PATH: REASON" with the stream's reason;
    // false.
    static bool logWriteFailure(const FileOutputStream& stream, const zvl::String& path);
    // Flushes and closes a file the writer filled; false, logged with the
    // path and the reason, when a write, the flush or the close failed (the
    // file is then dropped and the path keeps what it held).
    static bool closeWrittenFile(FileOutputStream* stream, const zvl::String& path);
};

} // namespace zvlwpx
