/*
 * Works out an entry's compression percentage, truncated: 1 byte of 3 gives 33.
 */
#include "ZipFileHeader.h"

int CZipFileHeader::GetCompressionRatio() const
{
    if (m_uUncomprSize == 0) return 0;
    if (m_bPending) return m_iMethod == methodStore ? 100 : 99;
    const double dRatio = static_cast<double>(m_uComprSize) * 100.0 / static_cast<double>(m_uUncomprSize);
    // Converting a double beyond int's range is undefined, hence the cap.
    return dRatio > 2147483647.0 ? 2147483647 : static_cast<int>(dRatio);
}
