#include "tests/support/MessageRecorder.h"

#include <algorithm>
#include <mutex>
#include "platform/MessageBox.h"

namespace {
std::mutex g_lock;
std::vector<std::string> g_texts;

int RecordMessage(const char* text, UINT type)
{
    std::lock_guard<std::mutex> guard(g_lock);
    g_texts.push_back(text);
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
    std::lock_guard<std::mutex> guard(g_lock);
    return g_texts;
}

bool MessageRecorder::Saw(const std::string& text) const
{
    std::lock_guard<std::mutex> guard(g_lock);
    return std::find(g_texts.begin(), g_texts.end(), text) != g_texts.end();
}

void MessageRecorder::Clear()
{
    std::lock_guard<std::mutex> guard(g_lock);
    g_texts.clear();
}
