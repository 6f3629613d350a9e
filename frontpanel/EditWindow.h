// What the edit components share about their edit control: it stands over the named area
// "editArea" of the type record, in grid units from the component's position, and is a
// single-line child of the window that shows the schematic.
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
