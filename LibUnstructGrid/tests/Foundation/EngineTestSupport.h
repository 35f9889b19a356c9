#pragma once

#include "zvlAssert.h"

#include <clocale>
#include <string>

namespace krtest {

// Runs a block under the continue action, so the code after a failed
// assertion can be observed; restores the throw action of the test main.
struct ContinueOnAssert
{
    ContinueOnAssert() { zvl::Assert::setFailedAssertAction(zvl::Assert::CONTINUE); }
    ~ContinueOnAssert() { zvl::Assert::setFailedAssertAction(zvl::Assert::THROW); }
};

// Switches LC_NUMERIC to an installed locale whose decimal point is a comma,
// when there is one, and puts the previous locale back at the end of the
// scope. Tests of locale-independent number reading skip when Active() is
// false.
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

} // namespace krtest
