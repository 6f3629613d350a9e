// The system calls the class library's procedures (a window's, a dialog's, a new thread's
// start) in whatever floating-point state its caller holds: a host's message loop with
// exceptions unmasked, 24-bit precision and rounding down, or a fresh thread at Windows'
// default. Each of them computes in the plug-in's own state, and the caller finds its own
// again when the call returns.
#include <gtest/gtest.h>

#include <cstdio>
#include <windows.h>
#include "platform/Dialog.h"
#include "platform/FloatState.h"
#include "platform/Thread.h"
#include "platform/Wnd.h"
#include "resources/resource.h"
#include "tests/support/HostFloatState.h"

namespace {

constexpr UINT kRecordMessage = WM_APP + 0x31;
// Invalid, zero-divide and overflow unmasked, 24-bit precision, rounding down in both units.
constexpr FloatState kHostState = {0x0032 | kX87RoundDown, 0x1900 | kMxcsrRoundDown};

bool IsPluginState(const FloatState& seen)
{
    return seen.x87 == CPluginFloatState::kX87Control && (seen.mxcsr & ~kMxcsrFlags) == CPluginFloatState::kMxcsr;
}

::testing::AssertionResult InPluginState(const FloatState& seen)
{
    if (IsPluginState(seen))
        return ::testing::AssertionSuccess();
    char text[48];
    std::snprintf(text, sizeof text, "x87 0x%04X, MXCSR 0x%04X", seen.x87, seen.mxcsr);
    return ::testing::AssertionFailure() << text;
}

class RecordingWnd : public CWnd {
public:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == kRecordMessage) {
            m_seen = CurrentFloatState();
            return 1;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
    FloatState m_seen = {};
};

class RecordingDialog : public CDialog {
public:
    RecordingDialog() : CDialog(IDD_EDITOR_BLANK) {}
    BOOL OnInitDialog() override
    {
        m_seen = CurrentFloatState();
        EndDialog(IDOK);
        return TRUE;
    }
    FloatState m_seen = {};
};

// Runs the call in the host's state and answers what the caller has afterwards.
template <typename F>
FloatUnits InHostState(F&& call, FloatState* loaded)
{
    const FloatState own = CurrentFloatState();
    LoadFloatState(kHostState);
    *loaded = CurrentFloatState();
    call();
    const FloatUnits after = ReadFloatUnits();
    LoadFloatState(own);
    return after;
}

void ExpectHandedBack(const FloatState& loaded, const FloatUnits& after)
{
    EXPECT_EQ(loaded.x87, after.control);
    EXPECT_EQ(loaded.mxcsr & ~kMxcsrFlags, after.mxcsr & ~kMxcsrFlags);
    EXPECT_EQ(0xFFFF, after.tags);
    EXPECT_FALSE(X87ExceptionPending(after)) << std::hex << after.status;
}

TEST(FloatStateAtEntries, AWindowProcedureComputesInThePluginsStateAndHandsTheCallersBack)
{
    RecordingWnd wnd;
    ASSERT_TRUE(wnd.Create(nullptr, "probe", WS_POPUP, RECT{0, 0, 40, 30}, nullptr, 0));
    FloatState loaded;
    LRESULT answer = 0;
    const FloatUnits after = InHostState([&] { answer = SendMessageA(wnd.m_hWnd, kRecordMessage, 0, 0); }, &loaded);
    EXPECT_EQ(1, answer);
    EXPECT_TRUE(InPluginState(wnd.m_seen));
    ExpectHandedBack(loaded, after);
}

TEST(FloatStateAtEntries, ADialogProcedureComputesInThePluginsStateAndHandsTheCallersBack)
{
    RecordingDialog dialog;
    FloatState loaded;
    INT_PTR answer = 0;
    const FloatUnits after = InHostState([&] { answer = dialog.DoModal(); }, &loaded);
    EXPECT_EQ(IDOK, answer);
    EXPECT_TRUE(InPluginState(dialog.m_seen));
    ExpectHandedBack(loaded, after);
}

UINT RecordThreadState(LPVOID seen)
{
    *static_cast<FloatState*>(seen) = CurrentFloatState();
    return 0;
}

// A new thread starts at Windows' default (53-bit x87, subnormals kept), not at the
// state of the thread that made it.
TEST(FloatStateAtEntries, AThreadThePluginStartsComputesInThePluginsState)
{
    FloatState seen = {};
    CWinThread* thread = AfxBeginThread(&RecordThreadState, &seen, THREAD_PRIORITY_NORMAL, 0, CREATE_SUSPENDED);
    ASSERT_NE(nullptr, thread);
    thread->m_bAutoDelete = false;
    ResumeThread(thread->m_hThread);
    ASSERT_EQ(WAIT_OBJECT_0, WaitForSingleObject(thread->m_hThread, 10000));
    delete thread;
    EXPECT_TRUE(InPluginState(seen));
}

}  // namespace
