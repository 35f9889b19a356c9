#pragma once

// KRNumberLines: lines of numbers written in bulk. Lines are collected in a
// buffer and handed to the sink as raw bytes a few kilobytes at a time, so a
// block of millions of values costs no formatting call and no string per
// line. Numbers are written as the C library's "%d" and "%g" (six
// significant digits) would in the "C" locale, whatever the process locale
// says. The sink has bool Write(const unsigned char*, int).

#include <charconv>
#include <string>

template <class TSink>
class KRNumberLines
{
public:
    explicit KRNumberLines(TSink& sink) : m_sink(sink) { m_sBuffer.reserve(FLUSH_SIZE + 256); }
    // A destructor cannot report: writers that care call Flush first.
    ~KRNumberLines() { static_cast<void>(Flush()); }

    KRNumberLines(const KRNumberLines&) = delete;
    KRNumberLines& operator=(const KRNumberLines&) = delete;

    KRNumberLines& Int(int iValue)
    {
        Separate();
        char szText[16];
        const std::to_chars_result result = std::to_chars(szText, szText + sizeof szText, iValue);
        m_sBuffer.append(szText, result.ptr);
        return *this;
    }
    KRNumberLines& UInt(unsigned int uValue)
    {
        Separate();
        return AppendUInt(uValue);
    }
    // Continues the current word: no separator before the text or number.
    KRNumberLines& Append(const char* pszText)
    {
        m_sBuffer += pszText;
        return *this;
    }
    KRNumberLines& Append(const std::string& sText)
    {
        m_sBuffer += sText;
        return *this;
    }
    KRNumberLines& AppendUInt(unsigned long long uValue)
    {
        char szText[24];
        const std::to_chars_result result = std::to_chars(szText, szText + sizeof szText, uValue);
        m_sBuffer.append(szText, result.ptr);
        return *this;
    }
    KRNumberLines& AppendInt(long long iValue)
    {
        char szText[24];
        const std::to_chars_result result = std::to_chars(szText, szText + sizeof szText, iValue);
        m_sBuffer.append(szText, result.ptr);
        return *this;
    }
    // "%g": six significant digits.
    KRNumberLines& Float(double dValue)
    {
        Separate();
        char szText[32];
        const std::to_chars_result result =
            std::to_chars(szText, szText + sizeof szText, dValue, std::chars_format::general, 6);
        m_sBuffer.append(szText, result.ptr);
        return *this;
    }
    // A word of its own, separated like a number.
    KRNumberLines& Word(const char* pszWord)
    {
        Separate();
        m_sBuffer += pszWord;
        return *this;
    }
    // One blank after the last number ("%d " forms).
    KRNumberLines& TrailingBlank()
    {
        m_sBuffer += ' ';
        return *this;
    }
    // Ends the line; false once a write to the sink has failed.
    [[nodiscard]] bool EndLine()
    {
        m_sBuffer += '\n';
        m_bLineStart = true;
        if (m_sBuffer.size() >= FLUSH_SIZE)
            return Flush();
        return m_bOK;
    }
    [[nodiscard]] bool Flush()
    {
        if (!m_sBuffer.empty())
        {
            m_bOK = m_sink.Write(reinterpret_cast<const unsigned char*>(m_sBuffer.data()),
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

    TSink& m_sink;
    std::string m_sBuffer;
    bool m_bLineStart = true;
    bool m_bOK = true;
};
