/*
 * CaptureEditor takes a loaded plug-in through one editor session: it asks for the size, opens the
 * editor inside a frame window, lets it run for a while and writes what the screen shows to a PNG.
 * The size checks come before the frame exists, so a refusal leaves no window behind. The helpers
 * above it handle the message queue, the window class, the frame's size, the screen copy and GDI+.
 * Once the editor is open the steps run through to its closing, and a failed save is reported
 * after that.
 */
#include "tools/host/EditorCapture.h"

#include <gdiplus.h>

#include <cstdio>
#include <memory>
#include <vector>

namespace {

// Five rounds of 50 ms give the editor about a quarter of a second to settle before the picture is
// taken.
constexpr int kIdleRounds = 5;
constexpr DWORD kIdleIntervalMs = 50; // what hosts do
constexpr int kMaxEditorSide = 4096;
// Used both to create the frame and to compute its outer size; if the two differed, the client
// area would come out wrong. WS_CLIPCHILDREN keeps the frame from painting over the editor's child
// window.
const DWORD kFrameStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
const char kFrameClass[] = "HostEditorFrame";

void PumpMessages()
{
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}

// A second capture in the same process finds the class registered already, which counts as
// success.
bool RegisterFrameClass()
{
    WNDCLASSA wc = {};
    wc.lpfnWndProc = &DefWindowProcA;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    wc.lpszClassName = kFrameClass;
    return RegisterClassA(&wc) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

// The adjusted rectangle starts at negative coordinates, so the outer size is a difference: with
// 3-pixel borders and a 25-pixel caption, 400 x 300 becomes (-3, -28, 403, 303), that is 406 x
// 331.
void SizeClientArea(HWND frame, int width, int height)
{
    RECT r = {0, 0, width, height};
    AdjustWindowRectEx(&r, kFrameStyle, FALSE, 0);
    SetWindowPos(frame, nullptr, 0, 0, r.right - r.left, r.bottom - r.top, SWP_NOMOVE | SWP_NOZORDER);
}

bool FindPngEncoder(CLSID& clsid)
{
    UINT count = 0, bytes = 0;
    if (Gdiplus::GetImageEncodersSize(&count, &bytes) != Gdiplus::Ok || bytes == 0)
        return false;
    // GDI+ puts the strings behind the array of records, so the buffer takes the byte size it
    // reported, not count times the record size.
    std::vector<uint8_t> buffer(bytes);
    auto* codecs = reinterpret_cast<Gdiplus::ImageCodecInfo*>(buffer.data());
    if (Gdiplus::GetImageEncoders(count, bytes, codecs) != Gdiplus::Ok)
        return false;
    for (UINT i = 0; i < count; ++i) {
        if (wcscmp(codecs[i].MimeType, L"image/png") == 0) {
            clsid = codecs[i].Clsid;
            return true;
        }
    }
    return false;
}

// Copies the frame's client area, with the editor's child windows, into a bitmap.
HBITMAP CopyClientArea(HWND frame, int width, int height)
{
    HDC screen = GetDC(frame);
    HDC memory = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, width, height);
    HGDIOBJ old = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, width, height, screen, 0, 0, SRCCOPY | CAPTUREBLT);
    SelectObject(memory, old);
    DeleteDC(memory);
    ReleaseDC(frame, screen);
    return bitmap;
}

bool SavePng(HBITMAP bitmap, const std::string& path, std::string& error)
{
    Gdiplus::GdiplusStartupInput input;
    ULONG_PTR token = 0;
    if (Gdiplus::GdiplusStartup(&token, &input, nullptr) != Gdiplus::Ok) {
        error = "GDI+ does not start";
        return false;
    }
    // The inner block destroys the GDI+ bitmap before GdiplusShutdown, after which no GDI+ object
    // may be used.
    bool ok = false;
    {
        CLSID png;
        Gdiplus::Bitmap image(bitmap, nullptr);
        std::wstring widePath;
        // With -1 the count includes the terminating zero, which the resize drops again: "a.png"
        // gives 6, then 5 characters.
        int n = MultiByteToWideChar(CP_ACP, 0, path.c_str(), -1, nullptr, 0);
        if (n > 0) {
            widePath.assign(static_cast<size_t>(n), L'\0');
            MultiByteToWideChar(CP_ACP, 0, path.c_str(), -1, &widePath[0], n);
            widePath.resize(static_cast<size_t>(n - 1));
        }
        if (!FindPngEncoder(png))
            error = "GDI+ has no PNG encoder";
        else if (image.GetLastStatus() != Gdiplus::Ok)
            error = "GDI+ cannot take the captured bitmap";
        else if (image.Save(widePath.c_str(), &png, nullptr) != Gdiplus::Ok)
            error = "cannot write " + path;
        else
            ok = true;
    }
    Gdiplus::GdiplusShutdown(token);
    return ok;
}

} // namespace

int CaptureEditor(LoadedPlugin& plugin, const std::string& pngPath, std::string& error)
{
    AEffect* effect = plugin.Effect();
    if (!(effect->flags & effFlagsHasEditor)) {
        error = "the plug-in has no editor (effFlagsHasEditor is clear)";
        return kExitPlugin;
    }
    ERect* rect = nullptr;
    plugin.Dispatch(effEditGetRect, 0, 0, &rect);
    if (!rect) {
        error = "the plug-in gave no editor rectangle (effEditGetRect)";
        return kExitPlugin;
    }
    int width = rect->right - rect->left;
    int height = rect->bottom - rect->top;
    if (width <= 0 || height <= 0 || width > kMaxEditorSide || height > kMaxEditorSide) {
        error = "the editor rectangle " + std::to_string(width) + " x " + std::to_string(height) + " is unusable";
        return kExitPlugin;
    }
    if (!RegisterFrameClass()) {
        error = "cannot register the editor window class";
        return kExitPlugin;
    }
    HWND frame = CreateWindowExA(0, kFrameClass, "host: editor", kFrameStyle, 0, 0, 100, 100, nullptr, nullptr,
                                 GetModuleHandleA(nullptr), nullptr);
    if (!frame) {
        error = "cannot create the editor window (is there a display?): " + SystemMessage(GetLastError());
        return kExitPlugin;
    }
    SizeClientArea(frame, width, height);
    // The copy reads the window's device context, so the frame has to be on screen.
    ShowWindow(frame, SW_SHOWNORMAL);
    UpdateWindow(frame);
    PumpMessages();
    Host().editorFrame = frame;

    plugin.Dispatch(effEditOpen, 0, 0, frame);
    // Hosts ask again after opening: the size may only be known now.
    rect = nullptr;
    plugin.Dispatch(effEditGetRect, 0, 0, &rect);
    // An unusable second answer is no error; the first size stays.
    if (rect && rect->right - rect->left > 0 && rect->bottom - rect->top > 0 &&
        rect->right - rect->left <= kMaxEditorSide && rect->bottom - rect->top <= kMaxEditorSide) {
        width = rect->right - rect->left;
        height = rect->bottom - rect->top;
        SizeClientArea(frame, width, height);
    }
    for (int i = 0; i < kIdleRounds; ++i) {
        PumpMessages();
        plugin.Dispatch(effEditIdle);
        Sleep(kIdleIntervalMs);
    }
    RedrawWindow(frame, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    PumpMessages();
    GdiFlush();

    RECT client;
    GetClientRect(frame, &client);
    HBITMAP bitmap = CopyClientArea(frame, client.right, client.bottom);
    bool saved = SavePng(bitmap, pngPath, error);
    DeleteObject(bitmap);

    // The editor closes while its parent window still exists; destroying the frame first would
    // take the editor's child windows with it.
    plugin.Dispatch(effEditClose);
    Host().editorFrame = nullptr;
    DestroyWindow(frame);
    PumpMessages();
    if (!saved)
        return kExitUsage;
    std::printf("editor: %d x %d pixels, saved to %s\n", static_cast<int>(client.right),
                static_cast<int>(client.bottom), pngPath.c_str());
    return kExitOk;
}
