// The system's own text for a Win32 error code, shared by the command-line tools.
// Header only: each tool is its own program and links none of the others.
#pragma once
#include <windows.h>

#include <string>

// FormatMessage's text for the code without its trailing line break, spaces and full
// stop, so that it can end a tool's one-line message; empty when the system has none.
inline std::string SystemErrorText(DWORD code)
{
    char* text = nullptr;
    FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                   nullptr, code, 0, reinterpret_cast<char*>(&text), 0, nullptr);
    std::string message = text ? text : "";
    LocalFree(text);
    while (!message.empty() && (message.back() == '\n' || message.back() == '\r' || message.back() == ' ' ||
                                message.back() == '.'))
        message.pop_back();
    return message;
}
