/*
 * Gives the edit tests a real parent window, a bench of linked components and a whole plug-in
 * instance. A change in an edit control reaches ParentProc as a notification, is counted, and goes
 * by its control id through the synth to the component's OnEditChange. Source and Sink link
 * recording components to the two sides of a box, and Triggers turns the calls they recorded into
 * short texts to compare. EntryInstance instead goes through the plug-in's entry point with a
 * minimal host; its editor has to be opened before its window is used.
 */
#include "tests/frontpanel/edits/EditHarness.h"

#include <gtest/gtest.h>

#include "catalogue/Registration.h"
#include "catalogue/TypeTable.h"
#include "engine/InstModule.h"
#include "engine/Registries.h"
#include "engine/Schematic.h"
#include "engine/wiring/PluginEntry.h"
#include "engine/wiring/VstSynth.h"
#include "frontpanel/VstEditor.h"
#include "platform/App.h"
#include "platform/EditCtrl.h"
#include "platform/File.h"
#include "frontpanel/VstWnd.h"
#include "tests/support/HostWindows.h"
#include "tools/demo/DemoSchematic.h"

namespace {

const char kParentClass[] = "RavelboxEditTestParent";

// The view is null until the constructor has stored it, so messages sent during window creation go
// to DefWindowProcA. Notifications are counted before the id is looked at, so m_notifications can
// exceed m_routed.
LRESULT CALLBACK ParentProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* view = reinterpret_cast<EditParentView*>(GetWindowLongPtrA(hWnd, GWLP_USERDATA));
    if (view && message == WM_COMMAND && HIWORD(wParam) == EN_CHANGE) {
        ++view->m_notifications;
        int id = LOWORD(wParam);
        if (id >= 1024 && id <= 6024 && view->m_pSynth)
            if (CInst* inst = view->m_pSynth->FindControl(id)) {
                ++view->m_routed;
                inst->OnEditChange();
            }
        return 0;
    }
    return DefWindowProcA(hWnd, message, wParam, lParam);
}

void RegisterParentClass()
{
    static bool registered = false;
    if (registered)
        return;
    WNDCLASSA wc = {};
    wc.lpfnWndProc = ParentProc;
    wc.hInstance = AfxGetInstanceHandle();
    wc.lpszClassName = kParentClass;
    wc.hbrBackground = HBRUSH(COLOR_WINDOW + 1);
    // Set from the result, so a failed registration is tried again at the next call, while a
    // successful one is not repeated.
    registered = RegisterClassA(&wc) != 0;
}

}

EditParentView::EditParentView(CSynth* synth) : m_pSynth(synth)
{
    RegisterParentClass();
    m_viewName = "sch";
    m_hWnd = CreateWindowExA(0, kParentClass, "edit test", WS_POPUP, 0, 0, 600, 400, nullptr,
                             nullptr, AfxGetInstanceHandle(), nullptr);
    // The window keeps a bare pointer to this object, so the view must not move or go away while
    // the window can still get messages.
    if (m_hWnd)
        SetWindowLongPtrA(m_hWnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
}

void TypeInto(CEdit* edit, const char* text)
{
    if (!edit)
        return;
    // Selects the whole text, so ReplaceSel puts the new text in place of the old and the control
    // notifies its parent as it does for typing.
    edit->SetSel(0, -1);
    edit->ReplaceSel(text);
}

void DeleteFromLevel(CInst* inst)
{
    if (!inst || !inst->m_pParent)
        return;
    // Deletion works on the selection of the level, so anything else selected there would go too.
    inst->m_bSelected = 1;
    inst->m_pParent->GetSchematic()->DeleteSelected();
}

RECT ControlRect(CEdit* edit)
{
    RECT rect = {};
    if (!edit || !edit->HasWindow())
        return rect;
    GetWindowRect(edit->m_hWnd, &rect);
    // GetWindowRect gives screen coordinates; the two corners of the rectangle are mapped as two
    // points into the parent's client area.
    MapWindowPoints(nullptr, GetParent(edit->m_hWnd), reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

EditBench::EditBench()
{
    // The registrations come first because ToolboxRecord and TableRecord look up what they enter.
    RegisterConnectorSymbols();
    RegisterConnectorNames();
    RegisterToolbox();
    m_view = std::make_unique<EditParentView>(&m_schematic.Synth());
    m_canvas = std::make_unique<TestCanvas>(600, 400);
}

EditBench::~EditBench()
{
    // The components go with the synth first; the window's children would go with it.
    m_canvas.reset();
}

CSymbol* EditBench::ToolboxRecord(const char* key)
{
    return FindToolboxSymbol(key);
}

CSymbol* EditBench::TableRecord(short typeId)
{
    return FindSymbolById(typeId);
}

CRecordingInst* EditBench::Source(CInst* target, int in, const char* outputName)
{
    CSymbol* record = m_schematic.Record("Source", {}, {outputName});
    auto* probe = Add<CRecordingInst>(record);
    m_schematic.Link(probe, 0, target, in);
    return probe;
}

CRecordingInst* EditBench::Sink(CInst* producer, const char* inputName)
{
    CSymbol* record = m_schematic.Record("Sink", {inputName}, {});
    auto* probe = Add<CRecordingInst>(record);
    m_schematic.Link(producer, 0, probe, 0);
    return probe;
}

void EditBench::Draw(CInst* inst, int zoom)
{
    inst->Draw(m_view.get(), m_canvas->Graphics(), zoom);
}

std::vector<std::string> EditBench::Triggers(const CRecordingInst* probe)
{
    std::vector<std::string> fires;
    for (const std::string& call : probe->m_calls) {
        if (call.rfind("TriggerId(", 0) != 0)
            continue;
        // The prefix is ten characters long, so "TriggerId(X,77)" has its bracket at 14 and yields
        // the four characters "X,77".
        size_t close = call.find(')');
        fires.push_back(call.substr(10, close - 10));
    }
    return fires;
}

namespace {
VstIntPtr VSTCALLBACK VersionOnlyHost(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void*, float)
{
    return opcode == audioMasterVersion ? 2400 : 0;
}
}

EntryInstance::EntryInstance() : m_effect(RavelboxMain(&VersionOnlyHost)) {}

EntryInstance::~EntryInstance()
{
    if (m_effect)
        m_effect->dispatcher(m_effect, effClose, 0, 0, nullptr, 0.0f);
}

void EntryInstance::OpenEditor()
{
    // The frame must exist first, since its handle is the parent passed to effEditOpen. The ASSERT
    // macros return from this function alone, so a caller goes on after a failure.
    m_frame = std::make_unique<EditorFrame>(440, 400);
    ASSERT_EQ(1, m_effect->dispatcher(m_effect, effEditOpen, 0, 0, m_frame->m_hWnd, 0.0f));
    ASSERT_NE(nullptr, Editor()->m_pWnd);
    Editor()->m_pWnd->UpdateWindow();
    PumpMessages();
}

void EntryInstance::CloseEditor()
{
    // The editor closes while the host frame still exists; the frame is destroyed after it.
    m_effect->dispatcher(m_effect, effEditClose, 0, 0, nullptr, 0.0f);
    m_frame.reset();
    PumpMessages();
}

CSynth* EntryInstance::Synth()
{
    // The object field is a void pointer, so it is cast to the AudioEffect base first and only
    // then down to VstSynth.
    return static_cast<VstSynth*>(static_cast<AudioEffect*>(m_effect->object))->m_pSynth;
}

CVstEditor* EntryInstance::Editor()
{
    return static_cast<CVstEditor*>(static_cast<AudioEffect*>(m_effect->object)->getEditor());
}

ArchiveBytes DemoArchive()
{
    RegisterConnectorSymbols();
    RegisterConnectorNames();
    RegisterToolbox();
    CSynth builder;
    BuildDemoSchematic(builder);
    CMemFile file;
    WriteDemoArchive(builder, file);
    // The bytes are copied out here because the memory file ends with this function.
    return ArchiveBytes(file.GetData(), file.GetData() + file.GetLength());
}
