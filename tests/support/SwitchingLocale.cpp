/*
 * Switches the process-wide C locale from a thread of its own, started by the constructor and
 * ended by the destructor.
 */
#include "tests/support/SwitchingLocale.h"

#include <clocale>
#include <cstdio>
#include <cstring>

const char* SwitchingLocale::MissingLocale()
{
    const char* previous = std::setlocale(LC_ALL, nullptr);
    // A copy is needed because later setlocale calls may overwrite the string returned.
    char saved[256];
    std::snprintf(saved, sizeof saved, "%s", previous ? previous : "C");
    const char* missing = "";
    for (const char* name : kLocales) {
        if (!std::setlocale(LC_ALL, name)) {
            missing = name;
            break;
        }
        char text[32];
        std::snprintf(text, sizeof text, "%f", 0.5);
        // "C" is the one entry of the cycle that writes a decimal point.
        const bool comma = std::strcmp(name, "C") != 0;
        if (std::strcmp(text, comma ? "0,500000" : "0.500000") != 0) {
            missing = name;
            break;
        }
    }
    std::setlocale(LC_ALL, saved);
    return missing;
}

SwitchingLocale::SwitchingLocale()
{
    const char* previous = std::setlocale(LC_ALL, nullptr);
    std::snprintf(m_previous, sizeof m_previous, "%s", previous ? previous : "C");
    // Started only after the old locale is saved, or one of the cycle's could be saved instead.
    m_thread = std::thread([this] {
        for (size_t i = 0; !m_stop.load(); i = (i + 1) % (sizeof kLocales / sizeof kLocales[0])) {
            std::setlocale(LC_ALL, kLocales[i]);
            m_switches.fetch_add(1);
        }
    });
}

SwitchingLocale::~SwitchingLocale()
{
    m_stop = true;
    // Joining comes before restoring; a running thread could switch the locale again afterwards.
    m_thread.join();
    std::setlocale(LC_ALL, m_previous);
}
