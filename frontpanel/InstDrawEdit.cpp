#include "frontpanel/InstDrawEdit.h"

#include <vector>
#include "engine/InstInput.h"
#include "engine/InstOutput.h"
#include "engine/PassStamp.h"
#include "engine/Truncate.h"
#include "engine/ViewBase.h"
#include "frontpanel/DrawValues.h"
#include "frontpanel/EditControlIds.h"
#include "frontpanel/EditTextEscapes.h"
#include "frontpanel/EditWindow.h"
#include "frontpanel/PanelChain.h"
#include "platform/Archive.h"
#include "platform/EditCtrl.h"
#include "platform/MessageBox.h"

CInstDrawEdit::CInstDrawEdit(CSynth* synth, CInstModule* parent, CSymbol* symbol, int x, int y, int frontX,
                             int frontY)
    : CInstDrawBase(synth, parent, symbol, x, y, frontX, frontY)
{
    if (synth)
        controlId = AllocEditControlId();
}

CInstDrawEdit::~CInstDrawEdit()
{
    FreeEditControlId(controlId);
    ReleaseResources();
}

void CInstDrawEdit::LoadBin(CArchive& ar)
{
    LoadGenericRecord(ar);
    KeepText(m_text, UnescapeEditText(ar.ReadString()));
}

void CInstDrawEdit::SaveBin(CArchive& ar)
{
    SaveGenericRecord(ar, kTypeId);
    ar << EscapeEditText(KeptText(m_text));
}

CString CInstDrawEdit::GetString(int) { return KeptText(m_text); }

void CInstDrawEdit::ReadArea()
{
    // Held within the grid's bounds, as every element holds its area, so that the pixels
    // and the edges made of their sums stay integers.
    DrawArea area{m_area[0], m_area[1], m_area[2], m_area[3]};
    ::ReadArea(this, kAreaInput, &area);
    m_area[0] = area.x;
    m_area[1] = area.y;
    m_area[2] = area.w;
    m_area[3] = area.h;
}

int CInstDrawEdit::FindParent(const CViewBase* parent) const
{
    for (int i = 0; i < m_parents.GetSize(); ++i)
        if (m_parents.GetAt(i) == parent)
            return i;
    return -1;
}

CEdit* CInstDrawEdit::TakeControl(int i)
{
    CEdit* edit = m_edits.GetAt(i);
    m_edits.RemoveAt(i);
    m_parents.RemoveAt(i);
    m_ids.RemoveAt(i);
    return edit;
}

void CInstDrawEdit::DestroyControl(CEdit* edit)
{
    if (edit && edit->HasWindow())
        edit->DestroyWindow();
    delete edit;
}

void CInstDrawEdit::ReleaseResources()
{
    std::vector<CEdit*> taken;
    {
        CSingleLock hold(&m_controlsLock, true);
        while (m_edits.GetSize() > 0)
            taken.push_back(TakeControl(m_edits.GetSize() - 1));
    }
    for (CEdit* edit : taken)
        DestroyControl(edit);
}

void CInstDrawEdit::CloseWindowControls(DWORD) { ReleaseResources(); }

void CInstDrawEdit::ShowTextInControls(const CString& text, int except)
{
    // A control of another thread is shown the text through a posted message, under the
    // list's lock (its thread may destroy it otherwise). A control of this thread sets it at
    // once and reports the change here at once, which m_bUpdating turns away; it is shown
    // without the lock, since only this thread destroys it.
    std::vector<CEdit*> own;
    {
        CSingleLock hold(&m_controlsLock, true);
        for (int i = 0; i < m_edits.GetSize(); ++i) {
            CEdit* edit = m_edits.GetAt(i);
            if (i == except || !edit || !edit->HasWindow())
                continue;
            if (edit->IsOwnThread())
                own.push_back(edit);
            else
                edit->ShowText(text);
        }
    }
    const BYTE updating = m_bUpdating;
    m_bUpdating = 1;
    for (CEdit* edit : own)
        edit->ShowText(text);
    m_bUpdating = updating;
}

void CInstDrawEdit::TriggerId(CInst*, UINT, int index)
{
    if (index == kAreaInput) {
        ReadArea();
    } else if (index == kTextInput) {
        // An event may come on any thread, with the engine lock held: nothing here waits for
        // a paint or for the controls' thread.
        CInstInput* in = GetInput(kTextInput);
        const CString text = in ? in->GetString() : CString();
        KeepText(m_text, text);
        ShowTextInControls(text, -1);
    }
}

void CInstDrawEdit::OnCtrlChange(CViewBase* view)
{
    if (m_bUpdating)
        return;
    CEdit* edit = nullptr;
    int i = -1;
    {
        CSingleLock hold(&m_controlsLock, true);
        i = FindParent(view);
        if (i >= 0)
            edit = m_edits.GetAt(i);
    }
    // A text that another thread had the control show is no typing. The control is the
    // view's, whose thread this is.
    if (!edit || edit->IsShowingKeptText())
        return;
    m_bUpdating = 1;
    if (edit->HasWindow())
        KeepText(m_text, edit->GetWindowText());
    // The other controls report their new text at once; m_bUpdating turns it away.
    ShowTextInControls(KeptText(m_text), i);
    // The event goes without any lock: a receiver may take the engine lock.
    if (CInstOutput* out = GetOutput(kTextOutput))
        out->TriggerId(this, TakePassStamp());
    m_bUpdating = 0;
}

void CInstDrawEdit::VDraw(int, int, CViewBase* parent, Gdiplus::Graphics*, float scale)
{
    ReadArea();
    // A window's controls belong to the thread that runs its messages, and a view drawn
    // off-screen has no window to put one in.
    if (!parent || !IsViewThread(parent))
        return;
    RECT rect;
    rect.left = TruncToInt(double(m_area[0]) * scale);
    rect.top = TruncToInt(double(m_area[1]) * scale);
    // Summed as doubles: a scale of a huge grid size takes each part to the int bounds.
    rect.right = TruncToInt(double(rect.left) + double(TruncToInt(double(m_area[2]) * scale)));
    rect.bottom = TruncToInt(double(rect.top) + double(TruncToInt(double(m_area[3]) * scale)));
    CEdit* edit = nullptr;
    CEdit* lost = nullptr;
    {
        CSingleLock hold(&m_controlsLock, true);
        const int i = FindParent(parent);
        // The window of a control goes with its parent's window when the host closes the
        // editor; the next editor window, the same view object, gets a new control.
        if (i >= 0 && IsEditControlLost(m_edits.GetAt(i)))
            lost = TakeControl(i);
        else if (i >= 0)
            edit = m_edits.GetAt(i);
    }
    DestroyControl(lost);
    if (edit) {
        PlaceEditControl(*edit, rect);
        edit->Invalidate(TRUE);
        return;
    }
    // An unlinked Text input leaves the text that the record gave.
    CInstInput* in = GetInput(kTextInput);
    if (in && in->GetLinkCount() > 0)
        KeepText(m_text, in->GetString());
    const CString text = KeptText(m_text);
    auto* made = new CEdit;
    m_bUpdating = 1;
    const bool created = CreateEditControl(*made, parent->m_hWnd, rect, controlId, text);
    m_bUpdating = 0;
    if (!created) {
        delete made;
        AfxMessageBox(kCreateFailedMessage, MB_OK);
        return;
    }
    CSingleLock hold(&m_controlsLock, true);
    m_edits.Add(made);
    m_parents.Add(parent);
    m_ids.Add(WORD(controlId));
}
