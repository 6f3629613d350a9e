// The synth's editor-side operations: the editor's idle work and the search for the
// component that owns an edit control.
#include "engine/Synth.h"

#include "engine/EditorWindow.h"
#include "engine/InstModule.h"

void CSynth::OnEditorIdle()
{
    if (m_pPendingViewModule) {
        if (m_pViewModule)
            m_pViewModule->HideLevelControls();
        m_pViewModule = m_pPendingViewModule;
        m_pViewModule->ShowLevelControls();
        m_pPendingViewModule = nullptr;
        if (m_pWnd)
            m_pWnd->ShowNewLevel();
    }
    while (!m_redrawQueue.IsEmpty()) {
        CInst* inst = m_redrawQueue.GetAt(0);
        inst->QueuedUpdate();
        m_redrawQueue.RemoveAt(0);
    }
}

void CSynth::IdleInstances()
{
    for (int i = 0; i < m_blockHooks.GetSize(); ++i)
        m_blockHooks.GetAt(i)->OnEditorIdle();
}

CInst* CSynth::FindControl(int controlId)
{
    return m_pViewModule ? m_pViewModule->FindControl(controlId) : nullptr;
}
