/*
 * Collects integers as text in one buffer and hands it to the parser in large pieces; Finish must
 * follow the last line, as nothing else writes the remainder or reports a failed write.
 */
#include "KRF/KROKRFNumberLineWriter.h"

#include "KRF/KROKRFParser.h"

// Int and EndLine may start at FLUSH_AT itself, so the spare 64 bytes must hold one more number.
KRFNumberLineWriter::KRFNumberLineWriter(KRFParser& parser)
    : m_parser(parser), m_buffer(FLUSH_AT + 64), m_iUsed(0), m_bWritten(true)
{
}

int KRFNumberLineWriter::AppendInt(char* p, int iValue)
{
    char szDigits[12];
    // Negating as unsigned keeps INT_MIN defined: it gives 2147483648.
    unsigned int uiValue = iValue < 0 ? 0u - static_cast<unsigned int>(iValue) : static_cast<unsigned int>(iValue);
    int iNumDigits = 0;
    do
    {
        szDigits[iNumDigits++] = static_cast<char>('0' + uiValue % 10u);
        uiValue /= 10u;
    } while (uiValue != 0u);
    char* const pBegin = p;
    if (iValue < 0)
        *p++ = '-';
    while (iNumDigits > 0)
        *p++ = szDigits[--iNumDigits];
    *p++ = ' ';
    return static_cast<int>(p - pBegin);
}

void KRFNumberLineWriter::Flush()
{
    if (m_bWritten && m_iUsed > 0)
        m_bWritten = m_parser.Write(reinterpret_cast<const unsigned char*>(m_buffer.data()), m_iUsed);
    m_iUsed = 0;
}

bool KRFNumberLineWriter::Finish()
{
    Flush();
    return m_bWritten;
}
