/*
 * Paints a view through an off-screen bitmap: BuildCache has Draw fill it and makes a cached
 * bitmap for the target device, which OnPaint copies to the window. Draw is empty here, so the
 * picture comes from a derived class. OnPaint takes its size from the rectangle that OnSize
 * stored, so a size message has to come first. PaintUncached asks the window for its size instead
 * and draws straight to it under the GUI lock.
 */
#include "engine/ViewBase.h"

#include "engine/GuiLock.h"
#include "engine/Inst.h"
#include "platform/Dc.h"

namespace {
// The off-screen picture has room beyond the client area on the right and at the bottom.
constexpr int kCacheMargin = 40;

const MessageMapEntry kViewBaseEntries[] = {
    OnMessage(WM_PAINT, [](CWnd* w, WPARAM, LPARAM) -> LRESULT {
        static_cast<CViewBase*>(w)->OnPaint();
        return 0;
    }),
    OnMessage(WM_CREATE, [](CWnd* w, WPARAM, LPARAM) -> LRESULT { return static_cast<CViewBase*>(w)->OnCreate(); }),
    OnMessage(WM_DESTROY, [](CWnd* w, WPARAM, LPARAM) -> LRESULT {
        static_cast<CViewBase*>(w)->OnDestroy();
        return 0;
    }),
    OnMessage(WM_SIZE, [](CWnd* w, WPARAM, LPARAM) -> LRESULT {
        static_cast<CViewBase*>(w)->OnSize();
        return 0;
    }),
    EndOfMessageMap(),
};
}

const MessageMap CViewBase::s_messageMap = {&CWnd::s_messageMap, kViewBaseEntries};
const CRuntimeClass CViewBase::classCViewBase("CViewBase", &CreateObjectOf<CViewBase>);

void SetViewQuality(Gdiplus::Graphics* graphics)
{
    graphics->SetSmoothingMode(Gdiplus::SmoothingModeHighQuality);
    graphics->SetTextRenderingHint(Gdiplus::TextRenderingHintAntiAlias);
}

CViewBase::~CViewBase()
{
    // A component that holds this view's mouse must not reach the view once it has gone.
    if (m_pCapture)
        m_pCapture->ForgetView(this);
    DropCache();
}

const MessageMap* CViewBase::GetMessageMap() const { return &s_messageMap; }

void CViewBase::Draw(Gdiplus::Graphics*, int, int) {}
void CViewBase::ViewHook(DWORD) {}

// The graphics object goes before the bitmap it draws on. Cleared pointers make a repeated call
// harmless.
void CViewBase::DropCache()
{
    delete m_pOffscreenGraphics;
    m_pOffscreenGraphics = nullptr;
    delete m_pOffscreenBitmap;
    m_pOffscreenBitmap = nullptr;
    delete m_pCachedBitmap;
    m_pCachedBitmap = nullptr;
}

void CViewBase::BuildCache(int width, int height, Gdiplus::Graphics* target)
{
    DropCache();
    // A 200 by 100 client area gets a 240 by 140 bitmap, while Draw is still told 200 by 100.
    m_pOffscreenBitmap = new Gdiplus::Bitmap(width + kCacheMargin, height + kCacheMargin, PixelFormat32bppARGB);
    m_pOffscreenGraphics = new Gdiplus::Graphics(m_pOffscreenBitmap);
    SetViewQuality(m_pOffscreenGraphics);
    Draw(m_pOffscreenGraphics, width, height);
    // The cached bitmap is a snapshot of the pixels, so Draw must have finished by now.
    m_pCachedBitmap = new Gdiplus::CachedBitmap(m_pOffscreenBitmap, target);
}

void CViewBase::OnPaint()
{
    DropCache();
    // Constructed ahead of the size check, because beginning the paint validates the update
    // region; without that Windows would keep sending WM_PAINT.
    CPaintDC dc(this);
    if (!dc.GetSafeHdc())
        return;
    Gdiplus::Graphics graphics(dc.GetSafeHdc());
    SetViewQuality(&graphics);
    const int w = m_clientRect.right - m_clientRect.left;
    const int h = m_clientRect.bottom - m_clientRect.top;
    if (w < 1 || h < 1)
        return;
    if (!m_pOffscreenBitmap)
        BuildCache(w, h, &graphics);
    if (graphics.DrawCachedBitmap(m_pCachedBitmap, 0, 0) != Gdiplus::Ok) {
        // A cached bitmap made for another device (the display changed) is built anew once.
        DropCache();
        BuildCache(w, h, &graphics);
        graphics.DrawCachedBitmap(m_pCachedBitmap, 0, 0);
    }
}

void CViewBase::PaintUncached()
{
    CPaintDC dc(this);
    if (!dc.GetSafeHdc())
        return;
    RECT client;
    GetClientRect(&client);
    Gdiplus::Graphics graphics(dc.GetSafeHdc());
    SetViewQuality(&graphics);
    CGuiLock lock;
    Draw(&graphics, client.right - client.left, client.bottom - client.top);
}

// Answering -1 to WM_CREATE makes window creation fail; every other default result becomes 0.
int CViewBase::OnCreate() { return Default() == -1 ? -1 : 0; }

void CViewBase::OnSize()
{
    Default();
    GetClientRect(&m_clientRect);
    DropCache();
}

void CViewBase::OnDestroy()
{
    DropCache();
    m_postedRedraw.WindowGone();
    Default();
}
