// CViewBase: the base of the editor's views. Components compare its name ("sch" for the
// schematic view, "front" for the front panel) to decide what they draw; its window, its
// off-screen picture and the mouse fields come with the editor.
#pragma once
#include "platform/String.h"
#include "platform/Wnd.h"

class CViewBase : public CWnd {
public:
    CViewBase() = default;
    const char* GetClassName() const override { return "CViewBase"; }

    CString m_viewName = "base";
    int m_zoom = 10;
};
