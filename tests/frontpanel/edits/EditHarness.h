// Edit controls in tests: a plain top-level window that stands in for the editor window
// (never shown: a mapped window takes seconds to go again under Xvfb).
// It is the view the components are drawn in ("sch") and the parent of their controls,
// and it routes its controls' change notifications to the component carrying the id in
// the synth's viewed level, as the editor window does (ids 1024 to 6024).
#pragma once
#include <memory>
#include <string>
#include <vector>
#include "engine/Synth.h"
#include "engine/ViewBase.h"
#include "tests/support/GdiplusSession.h"
#include "tests/support/RecordingInst.h"
#include "tests/support/SchematicArchive.h"
#include "tests/support/SchematicBuilder.h"

class CEdit;
class CVstEditor;
class EditorFrame;
struct AEffect;

class EditParentView : public CViewBase {
public:
    explicit EditParentView(CSynth* synth);
    const char* GetClassName() const override { return "EditParentView"; }

    CSynth* m_pSynth;
    int m_notifications = 0; // EN_CHANGE notifications the window received
    int m_routed = 0;        // of which reached a component
};

// Puts the text into the control as typing does: the whole text is selected and replaced,
// which the control reports with one EN_CHANGE.
void TypeInto(CEdit* edit, const char* text);
// The control's rectangle in its parent's client pixels.
RECT ControlRect(CEdit* edit);

// Deletes the component from its level as the editor deletes a selection.
void DeleteFromLevel(CInst* inst);

// A synth with the catalogue's records, GDI+, a parent window and a canvas to draw on.
class EditBench {
public:
    EditBench();
    ~EditBench();

    CSynth& Synth() { return m_schematic.Synth(); }
    CInstModule* Root() { return m_schematic.Root(); }
    SchematicBuilder& Schematic() { return m_schematic; }
    EditParentView& View() { return *m_view; }

    // The catalogue's record of the type: by key from the toolbox, or by id from the table.
    static CSymbol* ToolboxRecord(const char* key);
    static CSymbol* TableRecord(short typeId);

    template <typename T>
    T* Add(CSymbol* record, int x = 0, int y = 0)
    {
        return m_schematic.Add<T>(Root(), record, x, y);
    }
    // A probe whose output 0 is of the connector name, linked to input `in` of the target.
    CRecordingInst* Source(CInst* target, int in, const char* outputName);
    // A probe with one input of the connector name, linked from output 0 of the producer.
    CRecordingInst* Sink(CInst* producer, const char* inputName);
    // Draws the component into the view at the editor's schematic zoom.
    void Draw(CInst* inst, int zoom = 8);

    // The TriggerId calls a probe received, as "sender,stamp".
    static std::vector<std::string> Triggers(const CRecordingInst* probe);
    static std::string Sender(const CInst* inst) { return CRecordingInst::Arg(static_cast<const void*>(inst)); }

private:
    GdiplusSession m_gdiplus;
    SchematicBuilder m_schematic;
    std::unique_ptr<EditParentView> m_view;
    std::unique_ptr<TestCanvas> m_canvas;
};

// One plug-in instance made through the entry point over the application's schematic file,
// for a host that answers only its version; closed through the dispatcher.
class EntryInstance {
public:
    EntryInstance();
    ~EntryInstance();
    EntryInstance(const EntryInstance&) = delete;
    EntryInstance& operator=(const EntryInstance&) = delete;
    AEffect* Effect() { return m_effect; }
    CSynth* Synth();
    CVstEditor* Editor();
    // Opens the editor as a host does, in a frame of the visible host window, and lets it
    // paint, which draws the level and with it the boxes' controls.
    void OpenEditor();
    // Closes it as a host does: the call, then the frame destroyed.
    void CloseEditor();

private:
    AEffect* m_effect;
    std::unique_ptr<EditorFrame> m_frame;
};

// The demo's schematic archive, built by the demo's own code with the types registered.
ArchiveBytes DemoArchive();
