#include "zvlwpxPacketWriter.h"

// The writers share the web export's logger for their failures, and one
// way to finish a file: flush, then close, then look at both results, so
// bytes the C library still buffered cannot fail unseen.

#include "zvlwpxFileOutputStream.h"

#include "zvlLogManager.h"
#include "zvlLogger.h"

namespace zvlwpx {

void PacketWriter::logError(const zvl::String& message, const zvl::CodeLocation& location)
{
    zvl::LogManager::instance()->logger(zvl::String("qln.zvl.wpx"))->error(message, location);
}

bool PacketWriter::closeWrittenFile(FileOutputStream* stream, const zvl::String& path)
{
    const bool flushed = !stream->hasErrors() && stream->flush();
    const bool closed = stream->close();
    if (flushed && closed) return true;
    logError(zvl::String("Error writing file: %1").arg(path), ZVL_CODE_LOCATION);
    return false;
}

} // namespace zvlwpx
