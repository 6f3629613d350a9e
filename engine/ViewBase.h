// CViewBase: the window class from which the editor's views derive. It holds what views
// share: the zoom in pixels per grid unit, a view name (components compare it with "sch"
// for the schematic view and "front" for the front panel to decide what they draw) and a
// view mode, the fields through which mouse components talk to the view, and an
// off-screen picture that a view can paint from. It can be made by its run-time class
// name "CViewBase".
#pragma once
#include "platform/GdiPlus.h"
#include "platform/MergedPost.h"
#include "platform/String.h"
#include "platform/Wnd.h"

class CInst;

class CViewBase : public CWnd {
public:
    CViewBase() = default;
    ~CViewBase() override;
    const char* GetClassName() const override { return "CViewBase"; }
    const MessageMap* GetMessageMap() const override;
    static const CRuntimeClass classCViewBase;

    // The view's picture for a width x height client area, drawn from (0, 0). The base
    // draws nothing.
    virtual void Draw(Gdiplus::Graphics* graphics, int width, int height);
    // A hook with one argument that views may use; the base does nothing.
    virtual void ViewHook(DWORD word);

    // Frees the off-screen Graphics, then the off-screen bitmap, then the cached bitmap,
    // so that the next paint draws anew.
    void DropCache();
    // Draws the view into a new (w + 40) x (h + 40) bitmap and makes a cached bitmap of it
    // for the target Graphics; keeps all three.
    void BuildCache(int width, int height, Gdiplus::Graphics* target);

    // Draws the view with Draw straight onto the paint device context of a WM_PAINT,
    // without the cache, under the GUI lock.
    void PaintUncached();

    // The base's handlers; derived views that keep them list them after their own rows.
    void OnPaint();
    int OnCreate();
    void OnSize();
    void OnDestroy();

    // Shifted by DrawTranspose while a mouse event travels below it; grid units.
    struct MouseOffset {
        float x = 0.0f;
        float y = 0.0f;
    };
    MouseOffset m_mouseOffset;
    BYTE m_bHoverHandled = 0;  // a mouse component took the hover
    BYTE m_bClickHandled = 0;  // a component of a module's panel took the button-down
    Gdiplus::CachedBitmap* m_pCachedBitmap = nullptr;   // owned
    Gdiplus::Graphics* m_pOffscreenGraphics = nullptr;  // owned
    Gdiplus::Bitmap* m_pOffscreenBitmap = nullptr;      // owned
    RECT m_clientRect = {0, 0, 0, 0};  // stored at every WM_SIZE
    CString m_viewName = "base";
    int m_zoom = 10;                   // pixels per grid unit; the derived view sets it
    CString m_viewMode = "none";
    CInst* m_pCapture = nullptr;       // the mouse component that holds the mouse
    // The client pixels that partial redraws asked for off the view's thread wait to be
    // drawn, as one rectangle that holds them all, behind one posted message.
    CMergedPost<RECT> m_postedRedraw;

protected:
    static const MessageMap s_messageMap;
};

// A GDI+ Graphics on a device context with the drawing quality the views use: smoothing
// HighQuality and text rendering AntiAlias.
void SetViewQuality(Gdiplus::Graphics* graphics);
