// CInstEditBase: the base of the edit components that keep a value or a text entered by
// hand in an edit control over their box (EditFloat, EditFloatPreset, EditSmallInt and
// EditString). It owns the control, keeps the component's text in it, turns typed text
// into the value and fires output 0, and turns a value arriving at input 0 into text.
#pragma once
#include "engine/Inst.h"
#include "frontpanel/EditWindow.h"

class CInstEditBase : public CInst {
public:
    // With a synth the component takes its control id from the id table and holds it
    // until it is destroyed; without one it keeps -1.
    CInstEditBase(CSynth* synth, CInstModule* parent, CSymbol* symbol, int x, int y, int frontX, int frontY);
    // Gives the id back and destroys the control.
    ~CInstEditBase() override;
    const char* GetClassName() const override { return "CInstEditBase"; }

    // Throws the control away and makes a new one under the window the old one stood in;
    // without one, the next draw makes it.
    void CreateWindowControls() override;
    // Makes the control on the first draw (under the view's window), draws the box and
    // places the control over the box at the view's zoom.
    void Draw(CViewBase* view, Gdiplus::Graphics* g, int scale) override;
    void MoveWindowControls(CViewBase* view, int toolMode, int px, int py, int zoom) override;
    // A value arrived: once per stamp it becomes the text of the box, and output 0 fires
    // with the incoming stamp (through the control's change notification when there is a
    // control, directly otherwise).
    void TriggerId(CInst* sender, UINT stamp, int index) override;
    // The control's text changed: it becomes the value and output 0 fires, with the
    // incoming stamp while a value is being shown, with a fresh one when the user typed.
    // A text that another thread had the control show changes nothing here: that thread
    // did the change's work when it gave the text.
    void OnEditChange() override;
    void HideWindowControls() override;
    void ShowWindowControls() override;

    // ---- Operations the edit base appends to the component interface ----
    virtual void CreateEditWindow(HWND parent);
    virtual bool HasCtrlId(int id);
    virtual void ShowEditWindow();
    // Parse the text into the value; pull input 0 with a fresh stamp into the value and
    // format the text. The base keeps no value and does nothing.
    virtual void TextToValue();
    virtual void ValueToText();

    // The control exists and has a live window.
    bool HasEditWindow() const { return m_control.HasWindow(); }
    CEdit* GetEdit() const { return m_control.Edit(); }

    BYTE m_bUpdating = 0;      // a value that arrived at input 0 is being written into the control
    BYTE m_bSent = 0;          // output 0 has fired for the value in hand
    CString m_text;            // the text that the box shows
    UINT m_lastStamp = 0xFFFFFFFFu; // pass stamp of the last value handled

protected:
    // Output 0 fires TriggerId with the sender and stamp.
    void FireOutput(CInst* sender, UINT stamp);
    // What a change of the text does, once the text is in m_text: the value is read from
    // it and output 0 fires.
    virtual void TextChanged();
    // Shows m_text in the control, if there is one. On the control's thread the control
    // reports the change and OnEditChange runs from it; from another thread nothing waits
    // for the control's thread: the control shows the text when that thread next takes
    // its messages, and the change's work runs here at once, as the report would run it.
    void ShowInControl();
    // What TriggerId does with a value whose stamp is new: it becomes the text, and output
    // 0 fires with that stamp.
    void ShowArrivedValue(CInst* sender, UINT stamp);

    EditBoxControl m_control;
};
