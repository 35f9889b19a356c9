#pragma once

#include <clocale>
#include <string>

namespace qlntest {

// The private temporary folder of this test run (also set as TMPDIR).
const std::string& tempDir();

// True when the run must prove locale independence and may not skip it: CI
// sets QLN_REQUIRE_DECIMAL_COMMA_LOCALE, and the install script generates the
// locale there.
bool decimalCommaLocaleRequired();

// Switches LC_NUMERIC to an installed locale whose decimal point is a comma,
// when there is one, and puts the previous locale back at the end of the
// scope.
class DecimalCommaLocale
{
public:
    DecimalCommaLocale() : m_previous(std::setlocale(LC_NUMERIC, nullptr))
    {
        const char* const aLocales[] = {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8", "de_DE", "fr_FR"};
        for (const char* pszLocale : aLocales)
        {
            if (std::setlocale(LC_NUMERIC, pszLocale) && *std::localeconv()->decimal_point == ',')
            {
                m_bActive = true;
                return;
            }
        }
        std::setlocale(LC_NUMERIC, m_previous.c_str());
    }
    ~DecimalCommaLocale() { std::setlocale(LC_NUMERIC, m_previous.c_str()); }
    DecimalCommaLocale(const DecimalCommaLocale&) = delete;
    DecimalCommaLocale& operator=(const DecimalCommaLocale&) = delete;

    bool Active() const { return m_bActive; }

private:
    std::string m_previous;
    bool m_bActive = false;
};

} // namespace qlntest

// Inside a test: skips it when no decimal-comma locale is installed, or fails
// it when the run requires one.
#define QLN_NEED_DECIMAL_COMMA_LOCALE(locale)                                          \
    do                                                                                 \
    {                                                                                  \
        if (!(locale).Active())                                                        \
        {                                                                              \
            if (qlntest::decimalCommaLocaleRequired())                                 \
                FAIL() << "no locale with a decimal comma installed (de_DE.UTF-8)";    \
            GTEST_SKIP() << "no locale with a decimal comma installed";                \
        }                                                                              \
    } while (0)
