// The C locale a host sets in the runtime that the plug-in shares with it (the test
// program and the plug-in's code use the one msvcrt): one with a decimal comma, for the
// lifetime of a test, and the earlier locale back when the test ends, whether or not its
// checks passed.
#pragma once
#include <gtest/gtest.h>
#include <string>

// A locale whose printf writes 0.5 as "0,500000", under Windows and Wine alike.
constexpr const char* kDecimalCommaLocale = "German_Germany.1252";

// Sets the locale for its lifetime; the one before comes back when it goes.
class ScopedHostLocale {
public:
    explicit ScopedHostLocale(const char* name);
    ~ScopedHostLocale();
    ScopedHostLocale(const ScopedHostLocale&) = delete;
    ScopedHostLocale& operator=(const ScopedHostLocale&) = delete;
    bool IsSet() const { return m_set; }

private:
    std::string m_previous;
    bool m_set = false;
};

// A test under the decimal-comma locale; it stops at the start unless the runtime really
// writes a decimal comma there, so that no check passes for want of the locale.
class DecimalCommaHost : public testing::Test {
protected:
    DecimalCommaHost() : m_locale(kDecimalCommaLocale) {}
    void SetUp() override;

private:
    ScopedHostLocale m_locale;
};
