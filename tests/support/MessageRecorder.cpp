#include "tests/support/MessageRecorder.h"

#include <algorithm>
#include <mutex>
#include "platform/MessageBox.h"

namespace {
// Built before, and so destroyed after, the application object and the other statics of
// the library: a message shown while they are destroyed at exit is still recorded into a
// live list (without the priority the order would follow the link order).
std::mutex g_lock __attribute__((init_priority(200)));
std::vector<std::string> g_texts __attribute__((init_priority(200)));
std::vector<DWORD> g_threads __attribute__((init_priority(200)));

int RecordMessage(const char* text, UINT type)
{
    std::lock_guard<std::mutex> guard(g_lock);
    g_texts.push_back(text);
    g_threads.push_back(GetCurrentThreadId());
    UINT buttons = type & 0x0F;
    return buttons == MB_YESNO || buttons == MB_YESNOCANCEL ? IDYES : IDOK;
}

struct InstallAtStart {
    InstallAtStart() { SetMessageBoxHook(&RecordMessage); }
} g_install;
}

MessageRecorder::MessageRecorder()
{
    SetMessageBoxHook(&RecordMessage);
    Clear();
}

MessageRecorder::~MessageRecorder()
{
    Clear();
}

std::vector<std::string> MessageRecorder::Texts() const
{
    AfxShowQueuedMessages();
    std::lock_guard<std::mutex> guard(g_lock);
    return g_texts;
}

std::vector<DWORD> MessageRecorder::Threads() const
{
    AfxShowQueuedMessages();
    std::lock_guard<std::mutex> guard(g_lock);
    return g_threads;
}

bool MessageRecorder::Saw(const std::string& text) const
{
    AfxShowQueuedMessages();
    std::lock_guard<std::mutex> guard(g_lock);
    return std::find(g_texts.begin(), g_texts.end(), text) != g_texts.end();
}

void MessageRecorder::Clear()
{
    AfxShowQueuedMessages();
    std::lock_guard<std::mutex> guard(g_lock);
    g_texts.clear();
    g_threads.clear();
}
