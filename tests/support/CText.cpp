/*
 * Wraps the variable arguments in a va_list and lets FormatCText build the text.
 */
#include "tests/support/CText.h"

#include <cstdarg>
#include "platform/NumberText.h"

std::string CText(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::string text = FormatCText(format, args);
    va_end(args);
    return text;
}
