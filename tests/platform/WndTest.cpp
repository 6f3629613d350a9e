// The window classes on real Win32 windows (the test script provides the display): the
// message map and its order, command routing by code and id range, what a window's death
// does to its object, device contexts of windows that are gone, and dialogs from the
// library's resources.
#include <gtest/gtest.h>
#include <windows.h>
#include <new>
#include <string>
#include <vector>
#include "platform/Dc.h"
#include "platform/Dialog.h"
#include "platform/Exceptions.h"
#include "platform/Wnd.h"
#include "resources/resource.h"
#include "tests/support/MessageRecorder.h"

namespace {

// The four numbers lie in the WM_APP range, which Windows leaves to applications, so an answer
// other than 0 has to come from a row of the test maps.
constexpr UINT kPing = WM_APP + 1;
constexpr UINT kThrow = WM_APP + 2;
constexpr UINT kBaseOnly = WM_APP + 3;
constexpr UINT kOutOfMemory = WM_APP + 4;

// A window with a base map and a derived map over it, recording what its rows saw.
class BaseTestWnd : public CWnd {
public:
    const MessageMap* GetMessageMap() const override { return &s_map; }
    std::vector<std::string> m_seen;
    // Public, because the derived map points to it as the next map to search.
    static const MessageMap s_map;
};

class DerivedTestWnd : public BaseTestWnd {
public:
    const MessageMap* GetMessageMap() const override { return &s_map; }
    static const MessageMap s_map;
};

// The rows are captureless lambdas that get a plain CWnd*, so they reach m_seen through this cast.
// It is unchecked: the maps may serve only BaseTestWnd and classes derived from it.
BaseTestWnd* Seen(CWnd* w) { return static_cast<BaseTestWnd*>(w); }

const MessageMapEntry kBaseRows[] = {
    OnMessage(kPing, [](CWnd* w, WPARAM, LPARAM) -> LRESULT {
        Seen(w)->m_seen.push_back("base ping");
        return 1;
    }),
    OnMessage(kBaseOnly, [](CWnd* w, WPARAM, LPARAM) -> LRESULT {
        Seen(w)->m_seen.push_back("base only");
        return 3;
    }),
    OnNotify(EN_CHANGE, 100, 199, [](CWnd* w, WPARAM wParam, LPARAM) -> LRESULT {
        // WM_COMMAND carries the control id in the low word of wParam and the notification code in
        // the high word.
        Seen(w)->m_seen.push_back("base change " + std::to_string(LOWORD(wParam)));
        return 0;
    }),
    EndOfMessageMap(),
};
// The null base map ends the search; what is still unhandled goes to Windows.
const MessageMap BaseTestWnd::s_map = {nullptr, kBaseRows};

const MessageMapEntry kDerivedRows[] = {
    OnMessage(kPing, [](CWnd* w, WPARAM wParam, LPARAM) -> LRESULT {
        Seen(w)->m_seen.push_back("derived ping");
        // Doubling shows that wParam comes in and the result goes out: 21 gives 42, where the base
        // row would give 1.
        return LRESULT(wParam) * 2;
    }),
    OnMessage(kThrow, [](CWnd*, WPARAM, LPARAM) -> LRESULT { throw CArchiveException(CArchiveException::endOfFile); }),
    OnMessage(kOutOfMemory, [](CWnd*, WPARAM, LPARAM) -> LRESULT { throw std::bad_alloc(); }),
    OnNotify(EN_CHANGE, 150, 150, [](CWnd* w, WPARAM, LPARAM) -> LRESULT {
        // Id 150 also lies in the base row's range of 100 to 199; the record tells which of the
        // two rows won.
        Seen(w)->m_seen.push_back("derived change 150");
        return 0;
    }),
    OnMenuCommand(32770, [](CWnd* w, WPARAM, LPARAM) -> LRESULT {
        // 32770 is above 32767, so a comparison through a signed 16-bit id would turn it negative
        // and miss this row.
        Seen(w)->m_seen.push_back("menu 32770");
        return 0;
    }),
    EndOfMessageMap(),
};
// The link to the base map is what makes kBaseOnly and the other ids of the range reachable from a
// DerivedTestWnd.
const MessageMap DerivedTestWnd::s_map = {&BaseTestWnd::s_map, kDerivedRows};

const RECT kFrameRect = {0, 0, 200, 150};

// A top-level window of the library's class, to be a parent.
struct Frame : CWnd {
    // EXPECT and not ASSERT, because a fatal assertion returns from the function and cannot be
    // used in a constructor.
    Frame() { EXPECT_TRUE(CreateEx(0, nullptr, "frame", WS_POPUP, kFrameRect, nullptr, 0)); }
};

TEST(Wnd, DerivedRowsComeFirstAndTheBaseRowsFollow)
{
    Frame frame;
    DerivedTestWnd wnd;
    ASSERT_TRUE(wnd.Create(nullptr, "child", WS_CHILD | WS_VISIBLE, RECT{0, 0, 50, 40}, frame.m_hWnd, 7));
    EXPECT_EQ(wnd.m_hWnd, wnd.GetSafeHwnd());
    EXPECT_EQ(&wnd, CWnd::FromHandlePermanent(wnd.m_hWnd));
    EXPECT_EQ(7, wnd.GetDlgCtrlID());
    EXPECT_EQ(frame.m_hWnd, wnd.GetParent());
    EXPECT_EQ(42, wnd.SendMessage(kPing, 21));
    EXPECT_EQ(3, wnd.SendMessage(kBaseOnly));
    // A message no row takes gets Windows' own processing.
    wnd.SetWindowText("text");
    EXPECT_EQ("text", std::string(wnd.GetWindowText()));
    // One "derived ping" and no "base ping": the first matching row ends the search.
    EXPECT_EQ((std::vector<std::string>{"derived ping", "base only"}), wnd.m_seen);
    RECT client;
    wnd.GetClientRect(&client);
    // The child has no border, so its client area is the full 50 by 40 of the rectangle it was
    // created with.
    EXPECT_EQ(50, client.right);
    EXPECT_EQ(40, client.bottom);
}

TEST(Wnd, CommandsGoByCodeAndIdRange)
{
    Frame frame;
    DerivedTestWnd wnd;
    ASSERT_TRUE(wnd.Create(nullptr, "child", WS_CHILD, RECT{0, 0, 10, 10}, frame.m_hWnd, 1));
    struct Row {
        UINT id;
        UINT code;
        const char* seen; // null: no row takes it
    };
    // 99 and 200 lie just outside the base range, 100 and 199 are its two ends. Id 150 with
    // EN_KILLFOCUS has the right id but the wrong code, and 32770 with code 1 shows that a menu
    // row takes code 0 only.
    const Row rows[] = {
        {99, EN_CHANGE, nullptr},
        {100, EN_CHANGE, "base change 100"},
        {150, EN_CHANGE, "derived change 150"},
        {199, EN_CHANGE, "base change 199"},
        {200, EN_CHANGE, nullptr},
        {150, EN_KILLFOCUS, nullptr},
        {32770, 0, "menu 32770"},
        {32770, 1, nullptr},
    };
    for (const Row& row : rows) {
        wnd.m_seen.clear();
        // No control handle is passed in lParam; the rows match on the two halves of wParam alone.
        wnd.SendMessage(WM_COMMAND, MAKEWPARAM(row.id, row.code), 0);
        if (row.seen)
            EXPECT_EQ(std::vector<std::string>{row.seen}, wnd.m_seen) << row.id << "/" << row.code;
        else
            EXPECT_TRUE(wnd.m_seen.empty()) << row.id << "/" << row.code;
    }
}

TEST(Wnd, AnExceptionInAHandlerIsReportedAndTheWindowGoesOn)
{
    MessageRecorder rec;
    Frame frame;
    DerivedTestWnd wnd;
    ASSERT_TRUE(wnd.Create(nullptr, "child", WS_CHILD, RECT{0, 0, 10, 10}, frame.m_hWnd, 1));
    // The exception is caught before it can leave the window procedure into Windows' own frames,
    // and the sender gets 0.
    EXPECT_EQ(0, wnd.SendMessage(kThrow));
    EXPECT_EQ(1u, rec.Texts().size());
    // The expected text comes from a fresh exception with the same cause, so the test does not
    // depend on its wording.
    EXPECT_EQ(std::string(CArchiveException(CArchiveException::endOfFile).GetErrorMessage()), rec.Texts().at(0));
    EXPECT_EQ(0, wnd.SendMessage(kOutOfMemory));
    ASSERT_EQ(2u, rec.Texts().size());
    EXPECT_EQ("Out of memory.", rec.Texts().at(1));
    EXPECT_EQ(42, wnd.SendMessage(kPing, 21));
}

TEST(Wnd, AChildGoneWithItsParentLeavesItsObjectWithoutAHandle)
{
    // Declared outside the block so that the object outlives its parent window.
    DerivedTestWnd wnd;
    HWND child = nullptr;
    {
        Frame frame;
        ASSERT_TRUE(wnd.Create(nullptr, "child", WS_CHILD, RECT{0, 0, 10, 10}, frame.m_hWnd, 1));
        // Kept aside, because the object's own handle is null once the window is gone.
        child = wnd.m_hWnd;
        EXPECT_TRUE(wnd.HasWindow());
        // An object that has a window refuses a second one and keeps the first handle.
        EXPECT_FALSE(wnd.Create(nullptr, "again", WS_CHILD, RECT{0, 0, 10, 10}, frame.m_hWnd, 2));
        EXPECT_EQ(child, wnd.m_hWnd);
    }
    // The frame's end destroyed its window, and Windows destroys children along with their parent.
    EXPECT_FALSE(IsWindow(child));
    EXPECT_EQ(nullptr, wnd.m_hWnd);
    EXPECT_FALSE(wnd.HasWindow());
    // Windows may reuse handle values, so an entry left behind could lead to the wrong object.
    EXPECT_EQ(nullptr, CWnd::FromHandlePermanent(child));
    // Calls on an object without a window do nothing.
    EXPECT_EQ(0, wnd.SendMessage(kPing, 21));
    EXPECT_FALSE(wnd.DestroyWindow());
    EXPECT_FALSE(wnd.ShowWindow(SW_SHOW));
    // Nonzero values, so that the zeros below prove the call wrote to the rectangle.
    RECT client = {1, 2, 3, 4};
    wnd.GetClientRect(&client);
    EXPECT_EQ(0, client.right);
    EXPECT_EQ(0, client.bottom);
    EXPECT_EQ(nullptr, wnd.GetParent());
}

TEST(Wnd, DestroyingTheObjectDestroysItsLiveWindow)
{
    Frame frame;
    HWND child = nullptr;
    {
        DerivedTestWnd wnd;
        ASSERT_TRUE(wnd.Create(nullptr, "child", WS_CHILD, RECT{0, 0, 10, 10}, frame.m_hWnd, 1));
        child = wnd.m_hWnd;
    }
    EXPECT_FALSE(IsWindow(child));
    // The frame's own messages still work after its child went with its object.
    EXPECT_TRUE(frame.HasWindow());
}

TEST(Dc, NoDeviceContextForAWindowObjectWithoutAWindow)
{
    DerivedTestWnd never;
    {
        CClientDC dc(&never);
        EXPECT_EQ(nullptr, dc.GetSafeHdc());
        EXPECT_FALSE(dc.MoveTo(0, 0));
        EXPECT_FALSE(dc.LineTo(5, 5));
        // 0 means failure here, since the drawing modes start at 1.
        EXPECT_EQ(0, dc.SetROP2(R2_NOT));
    }
    {
        CPaintDC dc(&never);
        EXPECT_EQ(nullptr, dc.GetSafeHdc());
    }
    CClientDC none(nullptr);
    EXPECT_EQ(nullptr, none.GetSafeHdc());

    DerivedTestWnd gone;
    {
        Frame frame;
        ASSERT_TRUE(gone.Create(nullptr, "child", WS_CHILD, RECT{0, 0, 10, 10}, frame.m_hWnd, 1));
        // Declared after the frame, so it is destroyed first, while the window still exists.
        CClientDC dc(&gone);
        EXPECT_NE(nullptr, dc.GetSafeHdc());
        // SetROP2 answers the previous mode, which is R2_COPYPEN in a fresh device context.
        EXPECT_EQ(R2_COPYPEN, dc.SetROP2(R2_NOT));
        EXPECT_EQ(R2_NOT, dc.GetROP2());
    }
    CClientDC after(&gone);
    EXPECT_EQ(nullptr, after.GetSafeHdc());
}

class EndingDialog : public CDialog {
public:
    explicit EndingDialog(int result) : CDialog(IDD_EDITOR_BLANK), m_result(result) {}
    // Ending the dialog here lets DoModal return without waiting for a user. Handle and title have
    // to be read now, as the window is gone once DoModal is back.
    BOOL OnInitDialog() override
    {
        m_hadWindow = HasWindow();
        m_title = GetWindowText();
        EndDialog(m_result);
        return TRUE;
    }
    int m_result;
    bool m_hadWindow = false;
    CString m_title;
};

TEST(Dialog, RunsModalFromTheResourceAndAnswersTheEndingId)
{
    EndingDialog dialog(7);
    EXPECT_EQ(7, dialog.DoModal());
    EXPECT_TRUE(dialog.m_hadWindow);
    EXPECT_EQ("Dialog", std::string(dialog.m_title));
    EXPECT_EQ(nullptr, dialog.m_hWnd);
    // It can run again.
    dialog.m_result = IDCANCEL;
    EXPECT_EQ(IDCANCEL, dialog.DoModal());
}

TEST(Dialog, AMissingResourceAnswersMinusOne)
{
    CDialog dialog(54321);
    // -1 stands for a dialog that never ran, apart from the ids that end one.
    EXPECT_EQ(-1, dialog.DoModal());
    EXPECT_EQ(nullptr, dialog.m_hWnd);
}

}
