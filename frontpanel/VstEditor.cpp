#include "frontpanel/VstEditor.h"

#include <cstdint>
#include "engine/Synth.h"
#include "frontpanel/InstCustomView.h"
#include "frontpanel/VstWnd.h"
#include "platform/vst/AudioEffect.h"

namespace {

constexpr char kWindowName[] = "Window name";

// Instances of one process come from one plug-in file and one schematic, and so share one
// size: the first getRect fills the rectangle and every later one hands it out as it is.
ERect SharedEditorRect = {0, 0, 0, 0};
bool SharedEditorRectFilled = false;

// An ERect holds each side in 16 signed bits.
bool IsUsableSize(int width, int height)
{
    return width > 0 && height > 0 && width <= INT16_MAX && height <= INT16_MAX;
}

}

CVstEditor::CVstEditor(AudioEffect* effect, CSynth* synth) : AEffEditor(effect), m_pSynth(synth)
{
    if (effect)
        effect->setEditor(this);
    if (!synth)
        return;
    int width = kDefaultWidth;
    int height = kDefaultHeight;
    if (auto* view = dynamic_cast<CInstCustomView*>(synth->m_pVstView)) {
        width = view->GetViewWidth();
        height = view->GetViewHeight();
    } else if (synth->m_bHasFrame) {
        width = synth->m_editorWidth;
        height = synth->m_editorHeight;
    }
    if (!IsUsableSize(width, height)) {
        width = kDefaultWidth;
        height = kDefaultHeight;
    }
    m_width = width;
    m_height = height;
}

CVstEditor::~CVstEditor()
{
    if (!m_pWnd)
        return;
    if (m_pWnd->HasWindow())
        m_pWnd->DestroyWindow();
    if (m_pSynth && m_pSynth->m_pWnd == m_pWnd)
        m_pSynth->m_pWnd = nullptr;
    delete m_pWnd;
    m_pWnd = nullptr;
}

bool CVstEditor::getRect(ERect** rect)
{
    if (!SharedEditorRectFilled) {
        SharedEditorRect.top = 0;
        SharedEditorRect.left = 0;
        SharedEditorRect.bottom = static_cast<int16_t>(m_height);
        SharedEditorRect.right = static_cast<int16_t>(m_width);
        SharedEditorRectFilled = true;
    }
    if (rect)
        *rect = &SharedEditorRect;
    return true;
}

bool CVstEditor::open(void* parent)
{
    systemWindow = parent;
    if (!m_pWnd)
        m_pWnd = new CVstWnd();
    m_pWnd->m_pEditor = this;
    if (m_pSynth)
        m_pSynth->m_pWnd = m_pWnd;
    // A window from an earlier open that is still alive would be left behind, orphaned,
    // when the object takes a new one.
    if (m_pWnd->HasWindow())
        m_pWnd->DestroyWindow();
    RECT rect = {0, 0, m_width, m_height};
    m_pWnd->Create(nullptr, kWindowName, WS_CHILD | WS_VISIBLE, rect, static_cast<HWND>(parent), 0);
    m_pWnd->m_pSynth = m_pSynth;
    m_bOpen = 1;
    if (m_pSynth)
        m_pSynth->m_bEditorOpen = 1;
    return true;
}

void CVstEditor::close()
{
    // The window stays until the host's window goes, but no drag outlives the editor.
    CEditorWalk walk(m_pSynth);
    if (m_pWnd)
        m_pWnd->EndDrags();
}

void CVstEditor::idle()
{
    // The idle work reaches components and their links, as the window's messages do.
    CEditorWalk walk(m_pSynth);
    if (m_pSynth) {
        m_pSynth->IdleInstances();
        m_pSynth->OnEditorIdle();
    }
    AEffEditor::idle();
}

void CVstEditor::update() {}
