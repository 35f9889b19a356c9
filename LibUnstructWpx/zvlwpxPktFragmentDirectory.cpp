#include "zvlwpxPktFragmentDirectory.h"

// Type word, unit, count, then the sizes as one array write.

#include "zvlwpxOutputStream.h"

#include "zvlAssert.h"

namespace zvlwpx {

PktFragmentDirectory::PktFragmentDirectory() : sizeUnit(0) {}

size_t PktFragmentDirectory::packetSize() const
{
    return 10 + 2 * fragmentSizeArr.size();
}

void PktFragmentDirectory::writeToStream(OutputStream* stream) const
{
    ZVL_ASSERT_RETURN(stream && stream->isWritable(), );
    stream->writeUint16(1);
    stream->writeUint32(sizeUnit);
    stream->writeUint32(static_cast<uint32_t>(fragmentSizeArr.size()));
    stream->writeUint16Arr(fragmentSizeArr);
}

} // namespace zvlwpx
