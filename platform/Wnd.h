// CWnd: a thin window object over one Win32 window handle. It keeps the handle, wraps the
// few calls the system makes on any window (show, move, text, invalidate, messages),
// creates windows of the library's own class whose messages go through a message map,
// and destroys a window it still holds when it goes.
#pragma once
#include <windows.h>
#include "platform/Object.h"
#include "platform/String.h"

class CWnd;

// A handler of one message. It gets the message's two words; what it returns is the
// message's result. A handler that wants Windows' own processing calls CWnd::Default.
using MessageHandler = LRESULT (*)(CWnd* wnd, WPARAM wParam, LPARAM lParam);

// One row of a message map. For WM_COMMAND a row matches by notification code (0 for a
// menu command) and by a range of control or command ids, both ends included; for other
// messages only the message counts. A row with message 0 ends a table.
struct MessageMapEntry {
    UINT message;
    UINT code;
    UINT idFirst;
    UINT idLast;
    MessageHandler handler;
};

// A class's table, searched before the table of the class it derives from.
struct MessageMap {
    const MessageMap* base;
    const MessageMapEntry* entries;
};

class CWnd : public CObject {
public:
    CWnd() = default;
    // Destroys the window if the object still holds a live one; its last messages then go
    // to Windows' own processing, since the derived parts of the object are gone.
    ~CWnd() override;
    CWnd(const CWnd&) = delete;
    CWnd& operator=(const CWnd&) = delete;
    const char* GetClassName() const override { return "CWnd"; }

    HWND GetSafeHwnd() const { return m_hWnd; }
    // The object holds a handle and Windows still knows it: a child window goes with its
    // parent, and the object is not told.
    bool HasWindow() const;
    // Takes over a window made elsewhere; the previous handle is let go, not destroyed.
    void Attach(HWND hWnd) { m_hWnd = hWnd; }
    HWND Detach();
    // The object that made the window, when it is a window of the library's class.
    static CWnd* FromHandlePermanent(HWND hWnd);

    // Makes the window with this object as its owner of messages. A null class name is the
    // library's default class (no background brush, no class cursor, double clicks). False
    // when the object already holds a live window or Windows makes none.
    virtual BOOL CreateEx(DWORD exStyle, const char* className, const char* windowName, DWORD style,
                          const RECT& rect, HWND parent, UINT id);
    virtual BOOL Create(const char* className, const char* windowName, DWORD style, const RECT& rect,
                        HWND parent, UINT id);
    // Destroys the window (only a live one) and forgets the handle.
    virtual BOOL DestroyWindow();

    BOOL ShowWindow(int command);
    BOOL MoveWindow(int x, int y, int width, int height, BOOL repaint = TRUE);
    void SetWindowText(const CString& text);
    CString GetWindowText() const;
    // The whole client area.
    void Invalidate(BOOL erase = TRUE);
    void UpdateWindow();
    // An empty rectangle when there is no window.
    void GetClientRect(RECT* rect) const;
    HWND GetParent() const;
    LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;
    int GetDlgCtrlID() const;
    bool IsWindowVisible() const;

    // ---- Message handling ----
    virtual const MessageMap* GetMessageMap() const;
    // Every message of a window of the library's class comes here: commands go to
    // OnCommand, other messages to the first matching map row, the rest to Default.
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    // A WM_COMMAND: the id and code go through OnCmdMsg; true when a row took it.
    virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
    // Runs the first WM_COMMAND row of the map for this id and code.
    virtual BOOL OnCmdMsg(UINT id, int code, WPARAM wParam, LPARAM lParam);
    // Windows' own processing of the message being handled.
    LRESULT Default();

    HWND m_hWnd = nullptr;

protected:
    static const MessageMap s_messageMap;
    // The row for a message other than WM_COMMAND, searched from this class to the base.
    const MessageMapEntry* FindEntry(UINT message) const;
    // Called after the window's last message; the handle is already forgotten.
    virtual void PostNcDestroy() {}

private:
    friend LRESULT CALLBACK LibraryWindowProc(HWND, UINT, WPARAM, LPARAM);
    struct CurrentMessage {
        UINT message = 0;
        WPARAM wParam = 0;
        LPARAM lParam = 0;
    };
    CurrentMessage m_current;
};

// The name of the library's default window class, registered for the module on first use.
const char* DefaultWindowClassName();

// Fills rows of a message map: a plain message, a WM_COMMAND notification over an id range,
// and a menu command. The handler is usually a captureless lambda that casts the window.
constexpr MessageMapEntry OnMessage(UINT message, MessageHandler handler)
{
    return MessageMapEntry{message, 0, 0, 0, handler};
}
constexpr MessageMapEntry OnNotify(UINT code, UINT idFirst, UINT idLast, MessageHandler handler)
{
    return MessageMapEntry{WM_COMMAND, code, idFirst, idLast, handler};
}
constexpr MessageMapEntry OnMenuCommand(UINT id, MessageHandler handler)
{
    return MessageMapEntry{WM_COMMAND, 0, id, id, handler};
}
constexpr MessageMapEntry EndOfMessageMap() { return MessageMapEntry{0, 0, 0, 0, nullptr}; }
