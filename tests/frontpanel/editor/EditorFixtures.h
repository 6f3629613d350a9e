// Fixtures of the editor tests: an effect with its editor over a built schematic and a
// probe component that records what the editor window asks of it; the host windows and
// the pixel reads come from the test support.
#pragma once
#include <windows.h>
#include <functional>
#include <memory>
#include <string>
#include <vector>
#include "engine/Inst.h"
#include "frontpanel/VstEditor.h"
#include "frontpanel/VstWnd.h"
#include "platform/Wnd.h"
#include "platform/vst/AudioEffect.h"
#include "tests/support/ChainElements.h"
#include "tests/support/HostWindows.h"
#include "tests/support/SchematicBuilder.h"

// An effect that owns its editor, as the plug-in object does.
class EditorRig {
public:
    EditorRig();
    ~EditorRig();
    SchematicBuilder& Builder() { return *m_builder; }
    CSynth& Synth() { return m_builder->Synth(); }
    AudioEffect& Effect() { return *m_effect; }
    // Makes the editor over the rig's synth (or none); the effect owns it.
    CVstEditor* MakeEditor(bool withSynth = true);
    CVstEditor* Editor() { return m_editor; }

private:
    std::unique_ptr<SchematicBuilder> m_builder;
    std::unique_ptr<AudioEffect> m_effect;
    CVstEditor* m_editor = nullptr;
};

class CInstCustomView;
// The synth's panel view: a VSTView in the root level whose Area is (0, 0, width, height)
// and whose GridS is the grid size, both from one probe.
CInstCustomView* AddPanelView(SchematicBuilder& b, float width, float height, int gridSize);
// Makes the rig's editor, opens it on the shared visible host window and paints it.
CVstWnd* OpenOnScreen(EditorRig& rig);
// A window's client pixel as the display shows it, after GDI has flushed.
DWORD ShownPixel(CWnd* wnd, int x, int y);

// Counts the editor-side calls a component receives.
class ControlProbe : public CInst {
public:
    using CInst::CInst;
    const char* GetClassName() const override { return "ControlProbe"; }
    void OnEditChange() override { ++m_editChanges; }
    void OnComboChange() override { ++m_comboChanges; }
    void HideWindowControls() override { ++m_hides; }
    void ShowWindowControls() override { ++m_shows; }
    void OnEditorIdle() override { ++m_idles; }
    int m_editChanges = 0;
    int m_comboChanges = 0;
    int m_hides = 0;
    int m_shows = 0;
    int m_idles = 0;
};

// Runs a step inside the next modal loop of this thread: a thread timer fires once the
// loop dispatches messages, and again until the condition (when given) holds. Without a
// modal loop the step runs at the next PumpMessages.
class ModalScript {
public:
    explicit ModalScript(std::function<void()> step, std::function<bool()> ready = nullptr);
    ~ModalScript();
    bool Ran() const { return s_ran; }

private:
    static void CALLBACK Fire(HWND, UINT, UINT_PTR id, DWORD);
    static std::function<void()> s_step;
    static std::function<bool()> s_ready;
    static bool s_ran;
    UINT_PTR m_timer = 0;
};

// The visible dialog (window class "#32770") of this thread, or null, and a window's text.
HWND ShownDialog();
std::string TextOf(HWND window);

// Left-button and move messages as the mouse sends them, at window pixels.
void MouseDown(CWnd* wnd, int x, int y);
void MouseMove(CWnd* wnd, int x, int y);
void MouseUp(CWnd* wnd, int x, int y);

// A connector's place in window pixels at the schematic zoom.
POINT At(CInstInput* in);
POINT At(CInstOutput* out);
// A left-button drag with the real mouse between two client points, with a move half-way.
void RealDrag(HWND wnd, POINT from, POINT to);

// Whether the component stands in the level.
bool Holds(CSchematic* level, const CInst* inst);
// The middle of the component's box at the schematic zoom, which lies on none of its
// connectors.
POINT Body(CInst* inst);
// Where a hover goes: each root component's body (which starts a hover) and each of its
// connectors (which ends it and asks for the links there).
std::vector<POINT> HoverPoints(CSynth* synth);
// Deletes the component as a user does: hovers over its box, points at its first icon
// (the red cross) and clicks it. Nothing happens when the hover does not find it.
void ClickDelete(CVstWnd* wnd, CInst* inst);
// The same with the icon at that place in the row (0: the red cross, 1: the caption's).
void ClickActionIcon(CVstWnd* wnd, CInst* inst, int icon);

// Starts the request on another thread while this one holds the GUI lock (or the view-link
// lock), gives it far longer than it takes without the lock, runs `underTheLock` still
// holding it, then lets go and waits for the request: whether the request was through while
// the lock was held.
bool ThroughWhileTheGuiLockIsHeld(const std::function<void()>& request, const std::function<void()>& underTheLock);
bool ThroughWhileTheViewLinkLockIsHeld(const std::function<void()>& request,
                                       const std::function<void()>& underTheLock);

// What a window's thread finds when it takes its messages again after another thread asked
// for kRedrawFloodCount redraws (ask(i), i from 0) while it took none: whether a click of its
// own still posts behind what waits for the window, how many messages the thread takes
// before the click reaches the window (counting stops at kMessagesAheadCap), and whether it
// did: the journal then holds a line that starts with the click's note.
constexpr int kRedrawFloodCount = 100000;
constexpr int kMessagesAheadCap = 100;
struct AfterRedrawFlood {
    bool clickPosted = false;
    int ahead = 0;
    bool clicked = false;
};
AfterRedrawFlood FloodWithRedraws(HWND window, POINT click, const ChainJournal& journal, const std::string& clickNote,
                                  const std::function<void(int)>& ask);

// The window's client pixels (32-bit, top row first) as the display shows them.
std::vector<DWORD> ClientPixels(HWND window);
