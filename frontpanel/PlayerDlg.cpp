#include "frontpanel/PlayerDlg.h"

#include <algorithm>
#include "engine/GuiLock.h"
#include "engine/InstInput.h"
#include "engine/PassStamp.h"
#include "engine/Synth.h"
#include "engine/Truncate.h"
#include "frontpanel/InstCustomDlg.h"
#include "frontpanel/RBCustomView.h"
#include "platform/App.h"
#include "resources/resource.h"

CPlayerDlg::CPlayerDlg(CInstCustomDlg* component, CWnd* owner)
    : CDialog(IDD_PLAYER, owner), m_pComponent(component),
      m_hIcon(::LoadIconA(AfxGetResourceHandle(), MAKEINTRESOURCEA(IDI_PLAYER)))
{
}

CPlayerDlg::~CPlayerDlg()
{
    // The view goes before the dialog object, and with it the component's reference.
    m_pView.reset();
}

namespace {
// The dialog's outer size from the component's inputs, each pulled with its own stamp.
SIZE DialogSize(CInstCustomDlg* component, SIZE client)
{
    if (!component)
        return client;
    CInstInput* width = component->GetInput(CInstCustomDlg::kWidthInput);
    CInstInput* height = component->GetInput(CInstCustomDlg::kHeightInput);
    CInstInput* grid = component->GetInput(CInstCustomDlg::kGridSizeInput);
    const float w = width ? width->GetFloat(TakePassStamp()) : 0.0f;
    const float h = height ? height->GetFloat(TakePassStamp()) : 0.0f;
    const int gridSize = grid ? grid->GetInt(TakePassStamp()) : 0;
    // A negative product would make an invalid window size.
    return SIZE{std::max(0, TruncToInt(double(w) * gridSize)), std::max(0, TruncToInt(double(h) * gridSize))};
}

// The view, made by its run-time class name; null if that names no custom view.
std::unique_ptr<CRBCustomView> MakeViewByName(const char* className)
{
    const CRuntimeClass* viewClass = CRuntimeClass::FromName(className);
    std::unique_ptr<CObject> made(viewClass ? viewClass->CreateObject() : nullptr);
    auto* view = dynamic_cast<CRBCustomView*>(made.get());
    if (view)
        made.release();
    return std::unique_ptr<CRBCustomView>(view);
}
}

BOOL CPlayerDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    SendMessage(WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(m_hIcon));
    SendMessage(WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(m_hIcon));

    RECT client;
    GetClientRect(&client);
    m_pView = MakeViewByName(kViewClassName);
    if (m_pView) {
        {
            // A redraw asked for on another thread reads the component's view under this lock.
            CSingleLock hold(&ViewLinkLock(), true);
            m_pView->m_pPlayerDlg = this;
            m_pView->m_pDialogInst = m_pComponent;
            if (m_pComponent)
                m_pComponent->m_pView = m_pView.get();
        }
        m_pView->Create(nullptr, "", WS_CHILD | WS_VISIBLE, client, m_hWnd, 0);
        m_pView->ShowWindow(SW_SHOW);
    }

    const SIZE size = DialogSize(m_pComponent, SIZE{client.right - client.left, client.bottom - client.top});
    RECT outer;
    ::GetWindowRect(m_hWnd, &outer);
    MoveWindow(outer.left, outer.top, size.cx, size.cy);
    if (m_pView)
        m_pView->MoveWindow(0, 0, size.cx, size.cy);
    return TRUE;
}

INT_PTR CPlayerDlg::OnDialogMessage(UINT message, WPARAM, LPARAM)
{
    switch (message) {
    case WM_PAINT:
        if (::IsIconic(m_hWnd)) {
            PAINTSTRUCT ps;
            HDC dc = ::BeginPaint(m_hWnd, &ps);
            RECT client;
            GetClientRect(&client);
            const int x = (client.right - client.left - ::GetSystemMetrics(SM_CXICON) + 1) / 2;
            const int y = (client.bottom - client.top - ::GetSystemMetrics(SM_CYICON) + 1) / 2;
            ::DrawIcon(dc, x, y, m_hIcon);
            ::EndPaint(m_hWnd, &ps);
            return TRUE;
        }
        return FALSE;
    case WM_QUERYDRAGICON:
        return reinterpret_cast<INT_PTR>(m_hIcon);
    case WM_DESTROY:
        // The front panel's edit controls let their windows go with the dialog.
        if (m_pComponent && m_pComponent->m_pSynth)
            m_pComponent->m_pSynth->CloseWindowControls();
        return FALSE;
    default:
        return FALSE;
    }
}

void CPlayerDlg::DetachComponent()
{
    m_pComponent = nullptr;
    if (!HasWindow())
        return;
    // Another thread cannot end the modal loop itself; it asks the dialog to cancel.
    if (::GetWindowThreadProcessId(m_hWnd, nullptr) == ::GetCurrentThreadId())
        EndDialog(IDCANCEL);
    else
        ::PostMessageA(m_hWnd, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
}
