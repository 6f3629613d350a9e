// What the mouse components share: passing a mouse event on down output 0, claiming a
// hover or a click in the view, and the base of the components that also pass button
// events on (MouseButtons, MouseEvent, MouseToXY).
#pragma once
#include "engine/Inst.h"
#include "frontpanel/PanelChain.h"

// Sends MouseEventRight(view, code, pt, gx, gy, g, zoom) down output 0 of the component.
void PassMouseEvent(CInst& inst, CViewBase* view, int code, POINT pt, float gx, float gy, Gdiplus::Graphics* g,
                    int zoom);
// Sends MouseButtonRight(text, button, state, x, y, extra) down the output of the component.
void PassButtonEvent(CInst& inst, int output, CString text, int button, int state, float x, float y, DWORD extra);
// What MLDown and MLUp do with a mouse event: their own button code goes on down output 0
// with the click claimed (answers false); a hover is claimed (answers true); other codes
// are ignored.
bool ActOnButton(CInst& inst, int buttonCode, CViewBase* view, int code, POINT pt, float gx, float gy,
                 Gdiplus::Graphics* g, int zoom);
// Shows the hand cursor and marks the hover as handled, so the view shows no cursor of
// its own.
void ClaimHover(CViewBase* view);
// Marks the button-down or up as handled by a component of the panel.
void ClaimClick(CViewBase* view);
// Fires outputs 0 and then 1 (a new position), each with a fresh stamp, this component as
// the sender.
void FirePosition(CInst& inst);
// The view's cursors (HandCursor, ArrowCursor).
void ShowHandCursor();
void ShowArrowCursor();

// The base of MouseButtons, MouseEvent and MouseToXY: an event at any input fires output 0
// with the sender and stamp; a text at any input fires Trigger on output 0; a named value
// of the second kind goes on as text (times 270, "%f") with a fresh stamp; the text form
// writes the generic element under the type's key.
class CInstMouseRelay : public CInst {
public:
    CInstMouseRelay(CSynth* synth, CInstModule* parent, CSymbol* symbol, int x, int y, int frontX, int frontY);
    const char* GetClassName() const override { return "CInstMouseRelay"; }

    void TriggerId(CInst* sender, UINT stamp, int index) override;
    void SetString(CString text, DWORD word, int index) override;
    CString GetString(int index) override;
    void SetNamedValue2(CString name, float value, DWORD word, int index) override;
    void WriteXmlPanel(CFile* file, int& depth) override;
    void WriteXml(CStdioFile* file, int& depth) override;
    CString WriteXmlText(int& depth) override;

    CString m_string; // nothing sets it

protected:
    // The key of the text form's element.
    virtual const char* TypeKey() const = 0;
};
