#include "platform/MessageBox.h"

#include <atomic>

namespace {
std::atomic<MessageBoxHook> g_hook{nullptr};
}

int AfxMessageBox(const char* text, UINT type, UINT /*helpId*/)
{
    if (MessageBoxHook hook = g_hook.load())
        return hook(text ? text : "", type);
    return MessageBoxA(GetActiveWindow(), text ? text : "", "", type | MB_TASKMODAL);
}

MessageBoxHook SetMessageBoxHook(MessageBoxHook hook)
{
    return g_hook.exchange(hook);
}
