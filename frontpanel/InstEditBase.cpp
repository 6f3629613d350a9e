#include "frontpanel/InstEditBase.h"

#include "engine/InstOutput.h"
#include "engine/PassStamp.h"
#include "engine/Synth.h"
#include "engine/symbols/SymbolArea.h"
#include "frontpanel/EditControlIds.h"
#include "frontpanel/EditWindow.h"
#include "platform/MessageBox.h"

CInstEditBase::CInstEditBase(CSynth* synth, CInstModule* parent, CSymbol* symbol, int x, int y, int frontX,
                             int frontY)
    : CInst(synth, parent, symbol, x, y, frontX, frontY)
{
    if (synth)
        controlId = AllocEditControlId();
}

CInstEditBase::~CInstEditBase()
{
    FreeEditControlId(controlId);
    if (m_pEdit) {
        if (m_bWindowReady)
            m_pEdit->DestroyWindow();
        delete m_pEdit;
        m_pEdit = nullptr;
    }
}

bool CInstEditBase::HasEditWindow() const
{
    return m_pEdit && m_pEdit->HasWindow();
}

void CInstEditBase::FireOutput(CInst* sender, UINT stamp)
{
    if (CInstOutput* out = m_outputs.GetAt(0))
        out->TriggerId(sender, stamp);
}

void CInstEditBase::CreateEditWindow(HWND parent)
{
    // A control whose window went with an earlier editor window is made again.
    if (IsEditControlLost(m_pEdit)) {
        delete m_pEdit;
        m_pEdit = nullptr;
        m_bWindowReady = 0;
    }
    // Without a window to stand in (a view drawn off-screen) nothing is tried, and the
    // next draw in a window makes the control.
    if (m_bWindowReady || !parent)
        return;
    if (!m_pEdit)
        m_pEdit = new CEdit;
    if (CSymbolArea* area = FindEditArea(*this)) {
        if (!m_pEdit->m_hWnd) {
            int scale = m_pSynth ? m_pSynth->m_editScale : 10;
            // The text goes in with the window, so that making the control is not taken
            // for typing (which would fire output 0 and, for a preset box read from the
            // archive, replace its value by that of the empty text).
            CreateEditControl(*m_pEdit, parent, EditAreaRect(*this, *area, scale), controlId, m_text);
        }
    }
    m_bWindowReady = 1;
}

bool CInstEditBase::HasCtrlId(int id)
{
    return controlId == id;
}

void CInstEditBase::ShowEditWindow()
{
    if (!HasEditWindow())
        return;
    m_pEdit->ShowWindow(SW_SHOW);
    m_pEdit->Invalidate(TRUE);
}

void CInstEditBase::ShowWindowControls()
{
    ShowEditWindow();
}

void CInstEditBase::HideWindowControls()
{
    if (HasEditWindow())
        m_pEdit->ShowWindow(SW_HIDE);
}

void CInstEditBase::PlaceControl(int zoom)
{
    CSymbolArea* area = FindEditArea(*this);
    if (area && HasEditWindow() && m_bWindowReady)
        PlaceEditControl(*m_pEdit, EditAreaRect(*this, *area, zoom));
}

void CInstEditBase::Draw(CViewBase* view, Gdiplus::Graphics* g, int scale)
{
    CreateEditWindow(EditParentWindow(view));
    CInst::Draw(view, g, scale);
    if (!FindEditAreaOrReport(*this, m_bAreaReported))
        return;
    if (HasEditWindow() && m_bWindowReady) {
        m_pEdit->SetReadOnly(FALSE);
        PlaceControl(scale);
    }
}

void CInstEditBase::MoveWindowControls(CViewBase*, int, int, int, int zoom)
{
    PlaceControl(zoom);
}

void CInstEditBase::CreateWindowControls()
{
    HWND parent = HasEditWindow() ? ::GetParent(m_pEdit->m_hWnd) : nullptr;
    delete m_pEdit;
    m_pEdit = new CEdit;
    m_bWindowReady = 0;
    CreateEditWindow(parent);
}

void CInstEditBase::TriggerId(CInst* sender, UINT stamp, int)
{
    m_bUpdating = 1;
    if (stamp == m_lastStamp) {
        m_bUpdating = 0;
        return;
    }
    m_lastStamp = stamp;
    m_bSent = 0;
    ValueToText();
    // The control reports the new text, and OnEditChange fires output 0 with this stamp.
    ShowInControl();
    // No control, or the notification was not routed to this component.
    if (!m_bSent)
        FireOutput(sender, stamp);
    m_bUpdating = 0;
}

void CInstEditBase::OnEditChange()
{
    if (!m_pEdit || m_pEdit->IsShowingKeptText())
        return;
    if (HasEditWindow())
        KeepText(m_text, m_pEdit->GetWindowText());
    TextChanged();
}

void CInstEditBase::TextChanged()
{
    TextToValue();
    if (!m_bUpdating)
        m_lastStamp = TakePassStamp();
    FireOutput(this, m_lastStamp);
    m_bSent = 1;
}

void CInstEditBase::ShowInControl()
{
    if (HasEditWindow() && !m_pEdit->ShowText(m_text))
        TextChanged();
}

void CInstEditBase::TextToValue() {}
void CInstEditBase::ValueToText() {}
