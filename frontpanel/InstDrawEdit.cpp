#include "frontpanel/InstDrawEdit.h"

#include "engine/GuiLock.h"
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

void CInstDrawEdit::DestroyControl(int i)
{
    CEdit* edit = m_edits.GetAt(i);
    if (edit && edit->HasWindow())
        edit->DestroyWindow();
    delete edit;
    m_edits.RemoveAt(i);
    m_parents.RemoveAt(i);
    m_ids.RemoveAt(i);
}

void CInstDrawEdit::ReleaseResources()
{
    CGuiLock lock;
    for (int i = m_edits.GetSize() - 1; i >= 0; --i)
        DestroyControl(i);
}

void CInstDrawEdit::CloseWindowControls(DWORD) { ReleaseResources(); }

void CInstDrawEdit::ShowTextInControls(const CString& text, int except)
{
    for (int i = 0; i < m_edits.GetSize(); ++i) {
        CEdit* edit = m_edits.GetAt(i);
        if (i != except && edit && edit->HasWindow())
            edit->ShowText(text);
    }
}

void CInstDrawEdit::TriggerId(CInst*, UINT, int index)
{
    if (index == kAreaInput) {
        ReadArea();
    } else if (index == kTextInput) {
        CInstInput* in = GetInput(kTextInput);
        const CString text = in ? in->GetString() : CString();
        CGuiLock lock;
        KeepText(m_text, text);
        m_bUpdating = 1;
        ShowTextInControls(text, -1);
        m_bUpdating = 0;
    }
}

void CInstDrawEdit::OnCtrlChange(CViewBase* view)
{
    {
        CGuiLock lock;
        if (m_bUpdating)
            return;
        const int i = FindParent(view);
        if (i < 0)
            return;
        CEdit* edit = m_edits.GetAt(i);
        // A text that another thread had the control show is no typing.
        if (!edit || edit->IsShowingKeptText())
            return;
        m_bUpdating = 1;
        if (edit->HasWindow())
            KeepText(m_text, edit->GetWindowText());
        // The other controls report their new text at once; m_bUpdating turns it away.
        ShowTextInControls(KeptText(m_text), i);
    }
    // The event goes without the GUI lock: a receiver may take the engine lock, which is
    // never taken while the GUI lock is held.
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
    CGuiLock lock;
    int i = FindParent(parent);
    // The window of a control goes with its parent's window when the host closes the
    // editor; the next editor window, the same view object, gets a new control.
    if (i >= 0 && IsEditControlLost(m_edits.GetAt(i))) {
        DestroyControl(i);
        i = -1;
    }
    if (i < 0) {
        // An unlinked Text input leaves the text that the record gave.
        CInstInput* in = GetInput(kTextInput);
        if (in && in->GetLinkCount() > 0)
            KeepText(m_text, in->GetString());
        const CString text = KeptText(m_text);
        auto* edit = new CEdit;
        m_bUpdating = 1;
        const bool made = CreateEditControl(*edit, parent->m_hWnd, rect, controlId, text);
        m_bUpdating = 0;
        if (!made) {
            delete edit;
            AfxMessageBox(kCreateFailedMessage, MB_OK);
            return;
        }
        m_edits.Add(edit);
        m_parents.Add(parent);
        m_ids.Add(WORD(controlId));
        return;
    }
    PlaceEditControl(*m_edits.GetAt(i), rect);
    m_edits.GetAt(i)->Invalidate(TRUE);
}
