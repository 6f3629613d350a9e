// CInstDrawEdit: the front panel's edit box, an element of the draw chain that keeps a
// real edit control over its area in each window the chain is drawn for, all showing one
// text. Text typed into the control of a custom view leaves on output 1. Its record keeps
// the text of the controls.
#pragma once
#include "frontpanel/InstDrawBase.h"
#include "platform/Sync.h"

class CEdit;

class CInstDrawEdit : public CInstDrawBase {
public:
    // With a synth the component takes one control id, which all its controls carry.
    CInstDrawEdit(CSynth* synth, CInstModule* parent, CSymbol* symbol, int x, int y, int frontX, int frontY);
    // Gives the id back and destroys every control.
    ~CInstDrawEdit() override;
    const char* GetClassName() const override { return "CInstDrawEdit"; }

    // Output 1: the text.
    CString GetString(int index) override;
    // Input 1: the area is read again (it shows at the next draw). Input 2: the new text
    // shows in every control; nothing is fired.
    void TriggerId(CInst* sender, UINT stamp, int index) override;
    // The control in the view was typed into: its text goes to the other controls and
    // output 1 fires once, with a fresh stamp.
    void OnCtrlChange(CViewBase* view) override;
    // Generic header, then the text (escaped).
    void LoadBin(CArchive& ar) override;
    void SaveBin(CArchive& ar) override;
    // The panel dialog closes: every control goes, and the next draw in a window makes
    // that window's control again.
    void CloseWindowControls(DWORD word) override;
    void ReleaseResources() override;
    // Makes the parent window's control on its first draw there (again when its window has
    // gone with an earlier editor window) and places it over the area at the pass's scale:
    // the area's own position in the window, whatever origin the pass has. Off the window's
    // thread, or without a window, nothing is made. A new control shows the text of input
    // 2 (while it is linked; else the record's).
    void VDraw(int originX, int originY, CViewBase* parent, Gdiplus::Graphics* g, float scale) override;

    static constexpr WORD kTypeId = 211;
    static constexpr int kAreaInput = 1;
    static constexpr int kTextInput = 2;
    static constexpr int kTextOutput = 1;
    static constexpr const char* kCreateFailedMessage = "CInstDrawEdit::VDraw> Create and Move failed";

    float m_area[4] = {0.0f, 0.0f, 0.0f, 0.0f}; // x, y, w, h in grid units, as last read
    CString m_text;                             // the text of the controls and of output 1
    // The controls: changed on the windows' thread and read on any thread under
    // m_controlsLock, which is held for no window call but a posted show.
    CArrayOf<CViewBase*> m_parents;             // the parent of each control; not owned
    CArrayOf<CEdit*> m_edits;                   // one control per parent; owned
    CWordArray m_ids;                           // the control id of each control
    BYTE m_bUpdating = 0;                       // this component writes its controls' text
    CMutex m_controlsLock;

private:
    void ReadArea();
    int FindParent(const CViewBase* parent) const;
    // Takes control i out of the lists; the caller holds m_controlsLock.
    CEdit* TakeControl(int i);
    // Destroys the window of a control taken out and the control; on the control's thread.
    static void DestroyControl(CEdit* edit);
    // Shows the text in every control but the one at index `except`.
    void ShowTextInControls(const CString& text, int except);
};
