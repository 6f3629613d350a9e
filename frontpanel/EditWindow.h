// What the edit components share about their edit control: it stands over the named area
// "editArea" of the type record, in grid units from the component's position, and is a
// single-line child of the window that shows the schematic. EditBoxControl is the one
// control a box keeps, with the steps of making, placing, showing and dropping it.
#pragma once
#include <windows.h>
#include "platform/EditCtrl.h"

class CInst;
class CSymbolArea;
class CViewBase;

// The type record's "editArea", or null (no record, or no such area).
CSymbolArea* FindEditArea(const CInst& inst);
// The "editArea", or null after reporting its absence; painting repeats many times a
// second, so the message is shown at the first draw only (`reported` remembers it).
CSymbolArea* FindEditAreaOrReport(const CInst& inst, BYTE& reported);
// The area in pixels at `scale` pixels per grid unit.
RECT EditAreaRect(const CInst& inst, const CSymbolArea& area, int scale);
// The window a component drawn in the view makes its control under: the view's own.
HWND EditParentWindow(CViewBase* view);
// Child, visible, automatic horizontal scrolling, with the text already in it.
bool CreateEditControl(CEdit& edit, HWND parent, const RECT& rect, int id, const CString& text);
void PlaceEditControl(CEdit& edit, const RECT& rect);
// An edit component's text is written on the control's thread (typing) and on whatever
// thread a value arrives on, and read on any: its copies go under one short lock, which
// is never held while anything else is called.
void KeepText(CString& kept, const CString& text);
CString KeptText(const CString& kept);
// A control was made and its window has gone since: a child window goes with its parent
// when the host closes the editor.
bool IsEditControlLost(const CEdit* edit);

// The edit control of an edit box and the state of its making. The making runs at the
// first draw in a window, whether or not a window comes of it; a control whose window
// went with an earlier editor window is made again at the next draw.
class EditBoxControl {
public:
    // The box's control id: given at construction, or taken from the id table when the
    // control's window is made (and kept for the box's life).
    enum class IdSource { Given, TakenOnMaking };

    EditBoxControl() = default;
    EditBoxControl(const EditBoxControl&) = delete;
    EditBoxControl& operator=(const EditBoxControl&) = delete;
    ~EditBoxControl() { Destroy(); }

    CEdit* Edit() const { return m_pEdit; }
    // The control exists and has a live window.
    bool HasWindow() const;
    // The making has run.
    bool IsReady() const { return m_bWindowReady != 0; }
    // Live and made: what placing the control and reading it ask.
    bool IsShown() const { return HasWindow() && IsReady(); }

    // Makes the control under `parent` over the box's "editArea" at the synth's edit
    // scale, with `text` in it. Without a parent (a view drawn off-screen) nothing is
    // tried, and the next draw in a window makes it.
    void Make(CInst& box, HWND parent, const CString& text, IdSource ids);
    // The "editArea" for a draw: false, after the message at the first draw, without it.
    bool FindAreaOrReport(const CInst& box);
    // Moves the made control over the box's area at `zoom` pixels per grid unit.
    void Place(const CInst& box, int zoom);
    void Show();
    void Hide();
    // Shows the text in the control, if there is one. True when the control is another
    // thread's: it shows the text when that thread next takes its messages, and its change
    // report does nothing, so the change's work falls to the caller now.
    bool ShowTextLater(const CString& text);
    // Puts a fresh control object in place of this one, to be made under the window the
    // old one stood in, which it answers (none when it had no window).
    HWND Renew();
    // Keeps the window's text in `text` and throws the made control away; the next draw
    // makes a new one.
    void Drop(CString& text);
    // Destroys the window of a made control and the control object.
    void Destroy();

private:
    CEdit* m_pEdit = nullptr;  // owned; allocated on first need
    BYTE m_bWindowReady = 0;   // the making has run
    BYTE m_bAreaReported = 0;  // a missing "editArea" is reported at the first draw only
};
