/*
 * Finds the place of an edit box from its type record and manages the life of the control that
 * stands there. Make creates the window once, Place and Show act on it at later draws, and Renew
 * or Drop clears the ready flag so that the next Make starts afresh. A window that vanished with
 * its parent is noticed by Make, which replaces the stale control object.
 */
#include "frontpanel/EditWindow.h"

#include <mutex>

#include "engine/Inst.h"
#include "engine/Synth.h"
#include "engine/ViewBase.h"
#include "engine/symbols/Symbol.h"
#include "engine/symbols/SymbolArea.h"
#include "frontpanel/EditControlIds.h"
#include "platform/MessageBox.h"

CSymbolArea* FindEditArea(const CInst& inst)
{
    return inst.m_pSymbol ? inst.m_pSymbol->FindArea("editArea") : nullptr;
}

CSymbolArea* FindEditAreaOrReport(const CInst& inst, BYTE& reported)
{
    CSymbolArea* area = FindEditArea(inst);
    if (!area && !reported) {
        // Set before the message appears, because a message box dispatches messages and a repaint
        // during it would report again.
        reported = 1;
        AfxMessageBox("CInstEdit::Draw> pNamedArea!=NULL", MB_OK);
    }
    return area;
}

RECT EditAreaRect(const CInst& inst, const CSymbolArea& area, int scale)
{
    RECT rect;
    // The position loses its fraction before scaling: m_x 12.7, area x 3 and width 8 at scale 10
    // give left 150 and right 230.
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
    // Must be declared before the lock: locals are destroyed in reverse order, so this one
    // outlives it.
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
    // A handle still stored without a live window marks the loss; a control that never had a
    // window is not lost.
    return edit && edit->m_hWnd && !edit->HasWindow();
}

bool EditBoxControl::HasWindow() const
{
    return m_pEdit && m_pEdit->HasWindow();
}

void EditBoxControl::Make(CInst& box, HWND parent, const CString& text, IdSource ids)
{
    if (IsEditControlLost(m_pEdit)) {
        delete m_pEdit;
        m_pEdit = nullptr;
        m_bWindowReady = 0;
    }
    if (m_bWindowReady || !parent)
        return;
    if (!m_pEdit)
        m_pEdit = new CEdit;
    CSymbolArea* area = FindEditArea(box);
    if (area && !m_pEdit->m_hWnd) {
        // An id from the table the edit-base components use, so that no two live
        // controls carry the same id.
        if (ids == IdSource::TakenOnMaking && box.controlId < kFirstEditControlId)
            box.controlId = AllocEditControlId();
        int scale = box.m_pSynth ? box.m_pSynth->m_editScale : 10;
        // The text goes in with the window, so that making the control is not taken for
        // typing (which would fire output 0 and, for a preset box read from the archive,
        // replace its value by that of the empty text).
        CreateEditControl(*m_pEdit, parent, EditAreaRect(box, *area, scale), box.controlId, text);
    }
    // Set even when the area is missing or creation failed, so that draws don't retry each time.
    m_bWindowReady = 1;
}

bool EditBoxControl::FindAreaOrReport(const CInst& box)
{
    return FindEditAreaOrReport(box, m_bAreaReported) != nullptr;
}

void EditBoxControl::Place(const CInst& box, int zoom)
{
    CSymbolArea* area = FindEditArea(box);
    if (area && IsShown())
        PlaceEditControl(*m_pEdit, EditAreaRect(box, *area, zoom));
}

void EditBoxControl::Show()
{
    if (!HasWindow())
        return;
    m_pEdit->ShowWindow(SW_SHOW);
    m_pEdit->Invalidate(TRUE);
}

void EditBoxControl::Hide()
{
    if (HasWindow())
        m_pEdit->ShowWindow(SW_HIDE);
}

bool EditBoxControl::ShowTextLater(const CString& text)
{
    // False also when there is no window, since then no text waits on another thread.
    return HasWindow() && !m_pEdit->ShowText(text);
}

HWND EditBoxControl::Renew()
{
    // The parent has to be asked for before the delete, which takes the old window handle with it.
    HWND parent = HasWindow() ? ::GetParent(m_pEdit->m_hWnd) : nullptr;
    delete m_pEdit;
    m_pEdit = new CEdit;
    m_bWindowReady = 0;
    return parent;
}

void EditBoxControl::Drop(CString& text)
{
    if (!m_bWindowReady || !m_pEdit)
        return;
    // If the window is already gone, the caller's text stays as it was rather than becoming empty.
    if (HasWindow())
        text = m_pEdit->GetWindowText();
    m_bWindowReady = 0;
    delete m_pEdit;
    m_pEdit = nullptr;
}

void EditBoxControl::Destroy()
{
    if (!m_pEdit)
        return;
    if (m_bWindowReady)
        m_pEdit->DestroyWindow();
    delete m_pEdit;
    m_pEdit = nullptr;
}
