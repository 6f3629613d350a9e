// CEditorWindow: what the synth tells the editor window that shows its network. The window
// belongs to the layer above the engine, which implements this interface.
#pragma once

class CInst;

class CEditorWindow {
public:
    // A component about to be deleted: no field of the window points at it afterwards.
    virtual void ForgetComponent(CInst* inst) = 0;
    // The viewed level has changed: the window drops its cached drawing and repaints.
    virtual void ShowNewLevel() = 0;

protected:
    ~CEditorWindow() = default;
};
