#pragma once

// A data file and its index file for one packet kind of the folder
// database (frames or fragments). Packets may arrive in any index order but
// are committed strictly in index order, so that the k-th range of the index
// file is packet k: a packet that is next is written at once, any other is
// copied and held, and after each arrival every held packet that has become
// next is written. At the end, gaps below a held packet become empty ranges.
//
// Both files start with the format version 1. The index file holds, once
// anything was committed, the data file's length before the first packet
// and after each one. Offsets are unsigned 32-bit: a packet that would take
// the data file past its limit is refused (logged, not written, the call
// fails) instead of wrapping an offset. A file that fails logs its reason
// once, from the call that meets the failure.

#include "zvlwpxFileOutputStream.h"
#include "zvlwpxPacketWriter.h"

#include "zvlAssert.h"
#include "zvlString.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>

namespace zvlwpx {

template <typename Traits>
class OrderedPacketFiles
{
public:
    typedef typename Traits::Packet Packet;

    explicit OrderedPacketFiles(uint64_t maxDataFileBytes) : m_maxDataFileBytes(maxDataFileBytes), m_committed(0) {}

    // Creates (or truncates) both files and writes their version words.
    void create(const zvl::String& dataPath, const zvl::String& indexPath)
    {
        m_dataPath = dataPath;
        m_indexPath = indexPath;
        m_dataFile.reset(new FileOutputStream(dataPath));
        m_indexFile.reset(new FileOutputStream(indexPath));
        m_dataFile->writeUint32(1);
        m_indexFile->writeUint32(1);
    }

    bool exists() const { return m_dataFile && m_indexFile; }
    bool hasErrors() const { return m_dataFile->hasErrors() || m_indexFile->hasErrors(); }
    // Why a file could not be made: the first one's reason, or empty.
    std::string creationError() const
    {
        if (!m_dataFile->isOpen()) return m_dataFile->errorText();
        return m_indexFile->isOpen() ? std::string() : m_indexFile->errorText();
    }
    // Logs the first file in error with its reason; false.
    bool logFailure() const
    {
        if (m_dataFile->hasErrors()) return PacketWriter::logWriteFailure(*m_dataFile, m_dataPath);
        return PacketWriter::logWriteFailure(*m_indexFile, m_indexPath);
    }
    void clearErrors()
    {
        m_dataFile->clearErrors();
        m_indexFile->clearErrors();
    }
    uint32_t committedCount() const { return m_committed; }

    // Commits the packet or holds a copy, then commits what has become next.
    // False when a file failed or refused a packet.
    bool write(const Packet& packet)
    {
        ZVL_ASSERT_AS(exists(), Traits::STREAMS_EXIST);
        if (!exists()) return false;
        const uint32_t index = Traits::indexOf(packet);
        ZVL_ASSERT_AS(index >= m_committed, Traits::NOT_BELOW_COMMITTED);
        if (index < m_committed) return false;
        clearErrors();
        bool refused = false;
        if (index == m_committed)
            refused = !commit(&packet);
        else
            m_held[index].reset(new Packet(packet));
        refused = !drainHeld() || refused;
        if (refused) return false;
        return !hasErrors() || logFailure();
    }

    // Commits every held packet in index order, with empty ranges for the
    // indices never received below it.
    bool commitHeld()
    {
        ZVL_ASSERT_AS(exists(), Traits::STREAMS_EXIST);
        if (!exists()) return false;
        while (!m_held.empty())
        {
            const auto first = m_held.begin();
            while (m_committed < first->first)
            {
                if (!commit(nullptr)) return false;
            }
            if (!commit(first->second.get())) return false;
            m_held.erase(first);
        }
        return true;
    }

    // Flushes and closes both files; false, logged, when anything failed.
    bool close()
    {
        const bool dataClosed = PacketWriter::closeWrittenFile(m_dataFile.get(), m_dataPath);
        const bool indexClosed = PacketWriter::closeWrittenFile(m_indexFile.get(), m_indexPath);
        return dataClosed && indexClosed;
    }

private:
    bool drainHeld()
    {
        for (auto next = m_held.find(m_committed); next != m_held.end(); next = m_held.find(m_committed))
        {
            if (!commit(next->second.get())) return false;
            m_held.erase(next);
        }
        return true;
    }

    // Appends the packet (none: an empty range) and its end offset.
    bool commit(const Packet* packet)
    {
        ZVL_ASSERT_AS(exists(), Traits::STREAMS_EXIST);
        if (packet && m_dataFile->numBytesWritten() + packet->packetSize() > m_maxDataFileBytes)
        {
            PacketWriter::logError(zvl::String("File would grow past the limit of its 32-bit offsets: %1")
                                       .arg(m_dataPath),
                                   ZVL_CODE_LOCATION);
            return false;
        }
        if (m_committed == 0) m_indexFile->writeUint32(static_cast<uint32_t>(m_dataFile->numBytesWritten()));
        if (packet)
        {
            ZVL_ASSERT_AS(Traits::indexOf(*packet) == m_committed, Traits::IS_NEXT);
            packet->writeToStream(m_dataFile.get());
            Traits::checkAfterPacket(*m_dataFile);
        }
        m_indexFile->writeUint32(static_cast<uint32_t>(m_dataFile->numBytesWritten()));
        ++m_committed;
        return true;
    }

    uint64_t m_maxDataFileBytes;
    zvl::String m_dataPath;
    zvl::String m_indexPath;
    uint32_t m_committed;
    std::map<uint32_t, std::unique_ptr<Packet>> m_held;
    std::unique_ptr<FileOutputStream> m_dataFile;
    std::unique_ptr<FileOutputStream> m_indexFile;
};

} // namespace zvlwpx
