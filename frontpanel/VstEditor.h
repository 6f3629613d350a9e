// CVstEditor: the plug-in's editor as the host drives it through the VST 2 editor calls:
// its size, open on the host's window, idle and close. It owns the editor window, which
// the first open makes and the destructor deletes.
#pragma once
#include <windows.h>
#include "platform/vst/AEffEditor.h"

class CSynth;
class CVstWnd;

class CVstEditor : public AEffEditor {
public:
    // Becomes the effect's editor (setting effFlagsHasEditor) and fixes its size: the panel
    // view's size when the synth has one, else the schematic header's editor size when the
    // header held it, else 600 x 400. A size of 0 or less, or beyond what an ERect holds,
    // gives 600 x 400. The synth is not owned.
    CVstEditor(AudioEffect* effect, CSynth* synth);
    // Destroys the editor window when it still has one and deletes the window object.
    ~CVstEditor() override;

    // Every editor of the process hands out one rectangle, filled by the first call.
    bool getRect(ERect** rect) override;
    // Makes the editor window (the first time) and, on every call, its Windows window as a
    // visible child of the host's window at (0, 0) with the editor's size.
    bool open(void* parent) override;
    // Ends a drag in hand; the window goes with the host's window, and the next open makes
    // a new one.
    void close() override;
    // The synth's idle work (a pending view switch), then the base's update.
    void idle() override;
    void update() override;

    static constexpr int kDefaultWidth = 600;
    static constexpr int kDefaultHeight = 400;

    BYTE m_bOpen = 0;              // set by open, never cleared
    CVstWnd* m_pWnd = nullptr;     // owned
    CSynth* m_pSynth = nullptr;    // not owned
    int m_width = kDefaultWidth;   // pixels
    int m_height = kDefaultHeight;
};
