#include "zvlwpxPacketWriter.h"

// The writers share the web export's logger for their failures, and one
// way to finish a file: flush, then close, then look at both results, so
// bytes still buffered cannot fail unseen. The file writer under each
// stream keeps the first failure's reason, which the message carries.

#include "zvlwpxFileOutputStream.h"

#include "zvlLogManager.h"
#include "zvlLogger.h"

namespace zvlwpx {

void PacketWriter::logError(const zvl::String& message, const zvl::CodeLocation& location)
{
    zvl::LogManager::instance()->logger(zvl::String("qln.zvl.wpx"))->error(message, location);
}

zvl::String PacketWriter::withReason(const zvl::String& message, const std::string& reason)
{
    if (reason.empty()) return message;
    return message + zvl::String(": ") + zvl::String::fromUtf8(reason.c_str());
}

void PacketWriter::logCannotCreate(const zvl::String& path, const std::string& reason,
                                   const zvl::CodeLocation& location)
{
    logError(withReason(zvl::String("Cannot create file: %1").arg(path), reason), location);
}

bool PacketWriter::logWriteFailure(const FileOutputStream& stream, const zvl::String& path)
{
    logError(withReason(zvl::String("Error writing file: %1").arg(path), stream.errorText()), ZVL_CODE_LOCATION);
    return false;
}

bool PacketWriter::closeWrittenFile(FileOutputStream* stream, const zvl::String& path)
{
    const bool flushed = !stream->hasErrors() && stream->flush();
    // Closed whatever the flush said: a failed file is dropped here.
    const bool closed = stream->close();
    if (flushed && closed) return true;
    return logWriteFailure(*stream, path);
}

} // namespace zvlwpx
