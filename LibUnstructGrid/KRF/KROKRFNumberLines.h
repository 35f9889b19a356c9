#pragma once

// KRFNumberLines: value lines of an ASCII block written in bulk. Lines of
// numbers are collected in a buffer and handed to the parser as raw bytes a
// few kilobytes at a time, so a block of millions of values costs no
// formatting call and no string per line. Numbers are written as the C
// library's "%d" and "%g" (six significant digits) would in the "C" locale,
// whatever the process locale says.

#include "KROKRFParser.h"

#include <charconv>
#include <string>

class KRFNumberLines
{
public:
    explicit KRFNumberLines(KRFParser& parser) : m_parser(parser) { m_sBuffer.reserve(FLUSH_SIZE + 256); }
    ~KRFNumberLines() { Flush(); }

    KRFNumberLines(const KRFNumberLines&) = delete;
    KRFNumberLines& operator=(const KRFNumberLines&) = delete;

    KRFNumberLines& Int(int iValue)
    {
        Separate();
        char szText[16];
        const std::to_chars_result result = std::to_chars(szText, szText + sizeof szText, iValue);
        m_sBuffer.append(szText, result.ptr);
        return *this;
    }
    // "%g": six significant digits.
    KRFNumberLines& Float(double dValue)
    {
        Separate();
        char szText[32];
        const std::to_chars_result result =
            std::to_chars(szText, szText + sizeof szText, dValue, std::chars_format::general, 6);
        m_sBuffer.append(szText, result.ptr);
        return *this;
    }
    // Ends the line; false once a write to the file has failed.
    bool EndLine()
    {
        m_sBuffer += '\n';
        m_bLineStart = true;
        if (m_sBuffer.size() >= FLUSH_SIZE)
            return Flush();
        return m_bOK;
    }
    bool Flush()
    {
        if (!m_sBuffer.empty())
        {
            m_bOK = m_parser.Write(reinterpret_cast<const unsigned char*>(m_sBuffer.data()),
                                   static_cast<int>(m_sBuffer.size())) &&
                    m_bOK;
            m_sBuffer.clear();
        }
        return m_bOK;
    }

private:
    static const size_t FLUSH_SIZE = 1 << 16;

    void Separate()
    {
        if (!m_bLineStart)
            m_sBuffer += ' ';
        m_bLineStart = false;
    }

    KRFParser& m_parser;
    std::string m_sBuffer;
    bool m_bLineStart = true;
    bool m_bOK = true;
};
