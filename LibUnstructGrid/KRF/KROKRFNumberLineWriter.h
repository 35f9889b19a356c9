#pragma once

// KRFNumberLineWriter: writes lines of integers into an ASCII native file,
// each number in the "%d " form (so every line ends with a blank). The lines
// are formatted into one buffer that goes to the file whenever it fills, so
// a block of millions of numbers is written without an allocation or a file
// write per number.

#include <vector>

class KRFParser;

class KRFNumberLineWriter
{
public:
    explicit KRFNumberLineWriter(KRFParser& parser);

    void Int(int iValue)
    {
        if (m_iUsed > FLUSH_AT)
            Flush();
        m_iUsed += AppendInt(m_buffer.data() + m_iUsed, iValue);
    }
    void EndLine()
    {
        if (m_iUsed > FLUSH_AT)
            Flush();
        m_buffer[m_iUsed++] = '\n';
    }
    // Writes what is left; whether every write succeeded.
    [[nodiscard]] bool Finish();

    // Puts the decimal form of a value and a blank at p; the number of
    // characters put (at most 12).
    static int AppendInt(char* p, int iValue);

private:
    static const int FLUSH_AT = 64 * 1024;
    void Flush();

    KRFParser& m_parser;
    std::vector<char> m_buffer;
    int m_iUsed;
    bool m_bWritten;
};
