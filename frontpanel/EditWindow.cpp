#include "frontpanel/EditWindow.h"

#include <mutex>

#include "engine/Inst.h"
#include "engine/symbols/Symbol.h"
#include "engine/symbols/SymbolArea.h"
#include "frontpanel/ViewBase.h"
#include "platform/MessageBox.h"

CSymbolArea* FindEditArea(const CInst& inst)
{
    return inst.m_pSymbol ? inst.m_pSymbol->FindArea("editArea") : nullptr;
}

CSymbolArea* FindEditAreaOrReport(const CInst& inst, BYTE& reported)
{
    CSymbolArea* area = FindEditArea(inst);
    if (!area && !reported) {
        reported = 1;
        AfxMessageBox("CInstEdit::Draw> pNamedArea!=NULL", MB_OK);
    }
    return area;
}

RECT EditAreaRect(const CInst& inst, const CSymbolArea& area, int scale)
{
    RECT rect;
    rect.left = (int(inst.m_x) + area.m_x) * scale;
    rect.top = (int(inst.m_y) + area.m_y) * scale;
    rect.right = rect.left + area.m_width * scale;
    rect.bottom = rect.top + area.m_height * scale;
    return rect;
}

HWND EditParentWindow(CViewBase* view)
{
    return view ? view->GetSafeHwnd() : nullptr;
}

bool CreateEditControl(CEdit& edit, HWND parent, const RECT& rect, int id, const CString& text)
{
    if (!parent)
        return false;
    return edit.Create(WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, rect, parent, UINT(id), text) != FALSE;
}

void PlaceEditControl(CEdit& edit, const RECT& rect)
{
    edit.MoveWindow(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, TRUE);
}

namespace {
std::mutex g_textLock;
}

void KeepText(CString& kept, const CString& text)
{
    CString old;
    std::lock_guard<std::mutex> lock(g_textLock);
    old = kept; // the old text is freed after the lock is let go
    kept = text;
}

CString KeptText(const CString& kept)
{
    std::lock_guard<std::mutex> lock(g_textLock);
    return kept;
}

bool IsEditControlLost(const CEdit* edit)
{
    return edit && edit->m_hWnd && !edit->HasWindow();
}
