/*
 * Turns a value arriving at input 0 into text, and changed text into a value that fires output 0.
 * An arriving value passes from TriggerId through ShowArrivedValue and ValueToText to the control,
 * whose change report leads to TextChanged; typed text enters at OnEditChange and ends there too.
 * m_bUpdating tells TextChanged which stamp to use, and m_bSent tells ShowArrivedValue whether it
 * ran. Derived classes supply the two conversions.
 */
#include "frontpanel/InstEditBase.h"

#include "engine/InstOutput.h"
#include "engine/PassStamp.h"
#include "frontpanel/EditControlIds.h"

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
    m_control.Destroy();
}

void CInstEditBase::FireOutput(CInst* sender, UINT stamp)
{
    if (CInstOutput* out = m_outputs.GetAt(0))
        out->TriggerId(sender, stamp);
}

void CInstEditBase::CreateEditWindow(HWND parent)
{
    m_control.Make(*this, parent, m_text, EditBoxControl::IdSource::Given);
}

bool CInstEditBase::HasCtrlId(int id)
{
    return controlId == id;
}

void CInstEditBase::ShowEditWindow()
{
    m_control.Show();
}

void CInstEditBase::ShowWindowControls()
{
    ShowEditWindow();
}

void CInstEditBase::HideWindowControls()
{
    m_control.Hide();
}

void CInstEditBase::Draw(CViewBase* view, Gdiplus::Graphics* g, int scale)
{
    CreateEditWindow(EditParentWindow(view));
    CInst::Draw(view, g, scale);
    if (!m_control.FindAreaOrReport(*this))
        return;
    if (m_control.IsShown()) {
        m_control.Edit()->SetReadOnly(FALSE);
        m_control.Place(*this, scale);
    }
}

void CInstEditBase::MoveWindowControls(CViewBase*, int, int, int, int zoom)
{
    m_control.Place(*this, zoom);
}

void CInstEditBase::CreateWindowControls()
{
    CreateEditWindow(m_control.Renew());
}

void CInstEditBase::TriggerId(CInst* sender, UINT stamp, int)
{
    // If stamp 7 was handled last, another event with 7 is dropped, which also stops one that
    // returns through a feedback link.
    if (stamp != m_lastStamp)
        ShowArrivedValue(sender, stamp);
}

void CInstEditBase::ShowArrivedValue(CInst* sender, UINT stamp)
{
    m_bUpdating = 1;
    m_lastStamp = stamp;
    // Must be cleared before the text is shown: TextChanged may set it during that call, and
    // clearing it afterwards would fire output 0 twice.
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
    CEdit* edit = m_control.Edit();
    if (!edit || edit->IsShowingKeptText())
        return;
    if (HasEditWindow())
        KeepText(m_text, edit->GetWindowText());
    TextChanged();
}

void CInstEditBase::TextChanged()
{
    TextToValue();
    // The fresh stamp is stored before firing, so a typed change that comes back to input 0 is
    // ignored.
    if (!m_bUpdating)
        m_lastStamp = TakePassStamp();
    FireOutput(this, m_lastStamp);
    m_bSent = 1;
}

void CInstEditBase::ShowInControl()
{
    if (m_control.ShowTextLater(m_text))
        TextChanged();
}

void CInstEditBase::TextToValue() {}
void CInstEditBase::ValueToText() {}
