/*
 * Keeps what the plug-in instances share: GDI+, the cursor handles and the reading of the
 * processor's features. The first StartOnce starts GDI+ and then loads the trailer, later ones
 * only raise InstanceCount, and the ReleaseOnce that brings the count back to 0 shuts GDI+ down.
 * CursorForId answers null for every id until LoadCursors has filled the table.
 */
#include "engine/PlayerApp.h"

#include <intrin.h>
#include "engine/Drawing.h"
#include "platform/GdiPlus.h"
#include "resources/resource.h"

int InstanceCount;
CMemFile* SchematicMemFile;
HCURSOR CursorHandles[kCursorCount];
HCURSOR ArrowCursor;
HCURSOR HandCursor;

namespace {
// Load order of the cursors; CursorHandles follows it.
constexpr UINT kCursorIds[kCursorCount] = {
    IDC_CURSOR_COMPONENT, IDC_CURSOR_CROSS, IDC_CURSOR_CONNECTOR, IDC_CURSOR_ARROW,
    IDC_CURSOR_BACKGROUND, IDC_CURSOR_SIZE_WE, IDC_CURSOR_HAND, IDC_CURSOR_SIZE_NS,
    IDC_CURSOR_NO, IDC_CURSOR_WAIT, IDC_CURSOR_PANEL,
};
constexpr unsigned kCpuidSseBit = 1u << 25;
constexpr unsigned kCpuidSse2Bit = 1u << 26;

unsigned ReadProcessorFeatures()
{
    int registers[4] = {}; // eax, ebx, ecx, edx
    __cpuid(registers, 1);
    return unsigned(registers[3]);
}

CpuFeatureRead g_featureRead = &ReadProcessorFeatures;
}

void LoadCursors()
{
    HINSTANCE module = AfxGetResourceHandle();
    for (int i = 0; i < kCursorCount; ++i) {
        CursorHandles[i] = LoadCursorA(module, MAKEINTRESOURCEA(kCursorIds[i]));
        if (kCursorIds[i] == IDC_CURSOR_ARROW)
            ArrowCursor = CursorHandles[i];
        else if (kCursorIds[i] == IDC_CURSOR_HAND)
            HandCursor = CursorHandles[i];
    }
}

void CPlayerApp::StartOnce()
{
    if (InstanceCount == 0) {
        Gdiplus::GdiplusStartupInput input; // version 1, no debug callback, nothing suppressed
        ULONG_PTR token = 0;
        // A failed start leaves the token 0, so the last release skips the shutdown. The count
        // still rises, so no later instance tries again until it has fallen back to 0.
        if (Gdiplus::GdiplusStartup(&token, &input, nullptr) == Gdiplus::Ok)
            m_gdiplusToken = token;
        LoadTrailer();
    }
    ++InstanceCount;
}

void CPlayerApp::ReleaseOnce()
{
    if (InstanceCount <= 0)
        return; // a release without a start-up: nothing to give back
    // With two live instances the first release only lowers the count to 1; the second reaches 0
    // and shuts down.
    if (--InstanceCount == 0 && m_gdiplusToken) {
        ReleaseCachedFontFamilies(); // a later start-up must fetch a live family
        Gdiplus::GdiplusShutdown(m_gdiplusToken);
        m_gdiplusToken = 0;
    }
}

HCURSOR CursorForId(UINT resourceId)
{
    for (int i = 0; i < kCursorCount; ++i)
        if (kCursorIds[i] == resourceId)
            return CursorHandles[i];
    return nullptr;
}

CString GetModulePath()
{
    char path[MAX_PATH + 1] = {};
    // A failed call gives length 0 and so an empty path; a longer path is cut at MAX_PATH
    // characters.
    DWORD length = GetModuleFileNameA(AfxGetInstanceHandle(), path, MAX_PATH);
    return CString(path, int(length < MAX_PATH ? length : MAX_PATH));
}

CpuFeatureRead SetCpuFeatureRead(CpuFeatureRead read)
{
    CpuFeatureRead previous = g_featureRead;
    g_featureRead = read ? read : &ReadProcessorFeatures;
    return previous;
}

bool HasSSE()
{
    return (g_featureRead() & kCpuidSseBit) != 0;
}

bool HasSSE2()
{
    return (g_featureRead() & kCpuidSse2Bit) != 0;
}
