// The synth's editor-side operations: the editor's idle work and the search for the
// component that owns an edit control.
#include "engine/Synth.h"

#include "engine/EditorWindow.h"
#include "engine/InstModule.h"
#include "engine/State.h"
#include "engine/codegen/EngineMutex.h"
#include "platform/MessageBox.h"

namespace {
// The synth whose walk is this thread's outermost one, and how deep this thread's walks
// nest; a walk of another synth inside it counts for that synth as an outermost one.
thread_local CSynth* WalkedSynth = nullptr;
thread_local int WalkDepth = 0;
}

void CSynth::BeginEditorWalk()
{
    CSingleLock lock(&EngineMutex, true);
    ++m_editorWalks;
}

void CSynth::EndEditorWalk()
{
    CSingleLock lock(&EngineMutex, true);
    if (--m_editorWalks > 0 || !m_pKeptState)
        return;
    CState* state = m_pKeptState;
    m_pKeptState = nullptr;
    m_pKeptStateOwner = nullptr;
    ApplyState(nullptr, state);
}

void CSynth::ApplyState(CInst* owner, CState* state)
{
    if (!state)
        return;
    if (m_editorWalks > 0) {
        m_pKeptStateOwner = owner;
        m_pKeptState = state;
        return;
    }
    state->SetState(this);
    ++m_stateSwitches;
}

void CSynth::DropKeptState(CInst* owner)
{
    CSingleLock lock(&EngineMutex, true);
    if (owner && m_pKeptStateOwner == owner) {
        m_pKeptStateOwner = nullptr;
        m_pKeptState = nullptr;
    }
}

CEditorWalk::CEditorWalk(CSynth* synth)
    : m_pSynth(synth), m_bOutermost(synth && (WalkDepth == 0 || WalkedSynth != synth)), m_tag(synth)
{
    if (!m_pSynth)
        return;
    if (m_bOutermost)
        m_pSynth->BeginEditorWalk();
    if (WalkDepth++ == 0)
        WalkedSynth = m_pSynth;
}

CEditorWalk::~CEditorWalk()
{
    if (!m_pSynth)
        return;
    if (--WalkDepth == 0)
        WalkedSynth = nullptr;
    if (m_bOutermost)
        m_pSynth->EndEditorWalk();
}

CEditorWalkPause::CEditorWalkPause(CSynth* synth)
{
    // Only this thread's outermost walk holds the synth's count; nested walks took nothing.
    if (!synth || WalkDepth == 0 || WalkedSynth != synth)
        return;
    m_pSynth = synth;
    m_depth = WalkDepth;
    WalkDepth = 0;
    WalkedSynth = nullptr;
    m_pSynth->EndEditorWalk();
}

CEditorWalkPause::~CEditorWalkPause()
{
    if (!m_pSynth)
        return;
    m_pSynth->BeginEditorWalk();
    WalkDepth = m_depth;
    WalkedSynth = m_pSynth;
}

namespace {
// Every modal loop of the class library runs here: the walk this thread is in, if any,
// pauses while the loop waits for a person (see CEditorWalkPause).
INT_PTR RunPausingTheWalk(const ModalLoop& loop)
{
    // An instance that the host has closed runs no loop any more: the loop answers 0, which
    // no caller takes for a person's OK.
    if (const auto* synth = static_cast<const CSynth*>(AfxModalTag()))
        if (synth->m_bClosing)
            return 0;
    CEditorWalkPause pause(WalkedSynth);
    return loop();
}

struct PauseWalksForModalLoops {
    PauseWalksForModalLoops() { SetModalLoopGuard(&RunPausingTheWalk); }
} g_pauseWalksForModalLoops;
}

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
