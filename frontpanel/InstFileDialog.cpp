#include "frontpanel/InstFileDialog.h"

#include <commdlg.h>
#include "engine/InstInput.h"
#include "engine/InstOutput.h"
#include "engine/PassStamp.h"
#include "engine/Synth.h"
#include "frontpanel/EditWindow.h"
#include "frontpanel/VstWnd.h"
#include "platform/FileDialog.h"

CInstFileDialog::CInstFileDialog(CSynth* synth, CInstModule* parent, CSymbol* symbol, int x, int y, int frontX,
                                 int frontY)
    : CInst(synth, parent, symbol, x, y, frontX, frontY)
{
}

CInstFileDialog::~CInstFileDialog()
{
    if (CVstWnd* wnd = EditorWindowOf(m_pSynth))
        wnd->DropPendingDialog(this);
}

void CInstFileDialog::LoadBin(CArchive& ar) { LoadGenericRecord(ar); }
void CInstFileDialog::SaveBin(CArchive& ar) { SaveGenericRecord(ar, kTypeId); }

CString CInstFileDialog::GetString(int) { return KeptText(m_path); }

int CInstFileDialog::MapEditCode(int button)
{
    switch (button) {
    case 0: return 1;
    case 1: return 2;
    case 2: return 5;
    default: return 0;
    }
}

CString CInstFileDialog::Filter()
{
    CInstInput* in = GetInput(kFilterInput);
    const CString filter = in ? in->GetString() : CString();
    // A text without a single description and pattern would offer nothing to choose.
    const bool usable = !filter.IsEmpty() && CFileDialog::FilterPairs(filter).size() > 2;
    return usable ? filter : CString(kDefaultFilter);
}

void CInstFileDialog::TriggerId(CInst*, UINT, int index)
{
    if (index != kTriggerInput)
        return;
    // The editor window's thread is the user-interface thread; without a window there is
    // no thread on which a modal dialog may run.
    CVstWnd* wnd = EditorWindowOf(m_pSynth);
    if (wnd && wnd->HasWindow())
        wnd->OpenDialog(this);
}

void CInstFileDialog::RunDialog(CWnd* owner)
{
    const CString filter = Filter();
    CFileDialog dialog(TRUE, nullptr, kInitialFileName, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, filter, owner);
    dialog.m_ofn.lpstrTitle = kTitle;
    const INT_PTR result = dialog.DoModal();
    // The editor deletes no component whose dialog is open.
    --m_openDialogs;
    if (result != IDOK)
        return;
    KeepText(m_path, dialog.GetPathName());
    if (CInstOutput* out = GetOutput(0))
        out->TriggerId(this, TakePassStamp());
}
