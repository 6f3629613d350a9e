/*
 * Switches the C locale for a test's lifetime and restores it on destruction; the fixture checks
 * both the switch and what printf really writes.
 */
#include "tests/support/HostLocale.h"

#include <clocale>
#include <cstdio>

ScopedHostLocale::ScopedHostLocale(const char* name)
{
    const char* previous = std::setlocale(LC_ALL, nullptr);
    // Copied, because the next setlocale call may overwrite the returned string.
    m_previous = previous ? previous : "C";
    m_set = std::setlocale(LC_ALL, name) != nullptr;
}

ScopedHostLocale::~ScopedHostLocale() { std::setlocale(LC_ALL, m_previous.c_str()); }

void DecimalCommaHost::SetUp()
{
    ASSERT_TRUE(m_locale.IsSet()) << "the runtime has no locale " << kDecimalCommaLocale;
    char text[32];
    std::snprintf(text, sizeof text, "%f", 0.5);
    ASSERT_STREQ("0,500000", text) << "the locale " << kDecimalCommaLocale << " gives no decimal comma";
}
