// How long the host's audio thread waits for the editor's thread while the editor draws the
// schematic: the demo's level, and a level of 200 components and links. An instance made
// through the entry point, its editor open on a visible window showing the level; an audio
// thread renders 256-sample blocks back to back, sends a note through processEvents every
// few blocks, and takes the engine lock once before each block. For each level, side by
// side: the editor idle, repainting the whole window, and hovering with mouse moves (each
// hover's end redraws the area under it). Printed: the longest take of the engine lock,
// processEvents and processReplacing, and what one paint takes on the editor's thread.
// A block is 5.8 ms at 44,100 Hz. It asserts nothing about time.
// Run under Wine with a display: wine bench_EditorDrawWait.exe
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <memory>
#include <thread>
#include <vector>
#include <windows.h>
#include "catalogue/Registration.h"
#include "engine/InstInput.h"
#include "engine/InstModule.h"
#include "engine/symbols/Symbol.h"
#include "engine/InstOutput.h"
#include "engine/Schematic.h"
#include "engine/Synth.h"
#include "engine/codegen/EngineMutex.h"
#include "engine/wiring/PluginEntry.h"
#include "engine/wiring/VstSynth.h"
#include "frontpanel/VstWnd.h"
#include "platform/App.h"
#include "platform/File.h"
#include "platform/MessageBox.h"
#include "platform/Sync.h"
#include "platform/vst/AEffect.h"
#include "tests/support/SchematicArchive.h"
#include "tests/support/SnapshotSchematic.h"
#include "tools/demo/DemoSchematic.h"

namespace {

constexpr int kBlock = 256;
constexpr int kPaints = 60;
constexpr int kMoves = 600;
constexpr int kBusyLevelSize = 200;

double Now()
{
    LARGE_INTEGER frequency, now;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&now);
    return double(now.QuadPart) / double(frequency.QuadPart);
}

VstIntPtr VSTCALLBACK Host(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void*, float)
{
    return opcode == audioMasterVersion ? 2400 : 0;
}

ArchiveBytes DemoBytes()
{
    CSynth builder;
    BuildDemoSchematic(builder);
    CMemFile file;
    WriteDemoArchive(builder, file);
    return ArchiveBytes(file.GetData(), file.GetData() + file.GetLength());
}

struct Longest {
    double lock = 0, events = 0, block = 0;
};

// The host's audio thread, until stopped.
class Audio {
public:
    explicit Audio(AEffect* effect) : m_effect(effect), m_thread([this] { Run(); }) {}
    Longest Stop()
    {
        m_stop = true;
        m_thread.join();
        return m_longest;
    }

private:
    void Run()
    {
        std::vector<float> left(kBlock), right(kBlock);
        float* outputs[2] = {left.data(), right.data()};
        VstMidiEvent note = {};
        note.type = kVstMidiType;
        note.byteSize = sizeof(note);
        struct {
            VstInt32 numEvents;
            VstIntPtr reserved;
            VstEvent* events[1];
        } list{1, 0, {reinterpret_cast<VstEvent*>(&note)}};
        for (int b = 0; !m_stop; ++b) {
            double t = Now();
            {
                CSingleLock lock(&EngineMutex, true);
            }
            double u = Now();
            m_longest.lock = std::max(m_longest.lock, u - t);
            if (b % 8 == 0) {
                note.midiData[0] = char(b % 16 == 0 ? 0x90 : 0x80);
                note.midiData[1] = 57;
                note.midiData[2] = 100;
                m_effect->dispatcher(m_effect, effProcessEvents, 0, 0, &list, 0.0f);
            }
            t = Now();
            m_longest.events = std::max(m_longest.events, t - u);
            m_effect->processReplacing(m_effect, nullptr, outputs, kBlock);
            m_longest.block = std::max(m_longest.block, Now() - t);
            ::Sleep(0);
        }
    }
    AEffect* m_effect;
    std::atomic<bool> m_stop{false};
    Longest m_longest;
    std::thread m_thread;
};

void Pump()
{
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
        DispatchMessageA(&msg);
}

enum class Work { Idle, Repaint, Hover };

// Where the hover goes: each component's body, then one of its connectors.
std::vector<POINT> HoverPoints(CSynth* synth)
{
    std::vector<POINT> points;
    const int z = CVstWnd::kSchematicZoom;
    CInstArray& insts = synth->m_pRoot->GetSchematic()->m_insts;
    for (int i = 0; i < insts.GetSize(); ++i) {
        CInst* inst = insts.GetAt(i);
        const CSymbol* r = inst->m_pSymbol;
        if (!r)
            continue;
        points.push_back(POINT{int(z * (inst->m_x + r->m_extentX + r->m_extentWidth / 2)),
                               int(z * (inst->m_y + r->m_extentY + r->m_extentHeight / 2)) + 3});
        if (CInstOutput* out = inst->GetOutput(0))
            points.push_back(POINT{z * out->GetX(), z * out->GetY()});
    }
    return points;
}

void Measure(const char* name, const ArchiveBytes& archive)
{
    AEffect* effect = nullptr;
    {
        ScopedSchematicFile file(archive);
        effect = RavelboxMain(&Host);
    }
    if (!effect) {
        std::printf("%s: no instance\n", name);
        return;
    }
    CSynth* synth = static_cast<VstSynth*>(static_cast<AudioEffect*>(effect->object))->m_pSynth;
    synth->m_pVstView = nullptr;  // the schematic, not the front panel
    HWND host = CreateWindowExA(0, "STATIC", "host", WS_POPUP | WS_VISIBLE, 0, 0, 1100, 700, nullptr, nullptr,
                                nullptr, nullptr);
    effect->dispatcher(effect, effEditOpen, 0, 0, host, 0.0f);
    CVstWnd* wnd = EditorWindowOf(synth);
    wnd->UpdateWindow();
    Pump();
    const std::vector<POINT> points = HoverPoints(synth);
    std::printf("%s (%d components, %d links):\n", name, synth->m_pRoot->GetSchematic()->m_insts.GetSize(),
                synth->m_pRoot->GetSchematic()->m_links.GetSize());
    const struct {
        const char* what;
        Work work;
    } rows[] = {{"editor idle", Work::Idle}, {"repainting", Work::Repaint}, {"hovering", Work::Hover}};
    for (const auto& row : rows) {
        Audio audio(effect);
        double longestPaint = 0, total = 0;
        const int steps = row.work == Work::Hover ? kMoves : kPaints;
        for (int i = 0; i < steps; ++i) {
            const double t = Now();
            if (row.work == Work::Repaint) {
                wnd->Invalidate(FALSE);
                wnd->UpdateWindow();
            } else if (row.work == Work::Hover) {
                const POINT at = points[size_t(i) % points.size()];
                wnd->SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(at.x, at.y));
            } else {
                ::Sleep(5);
            }
            Pump();
            const double took = Now() - t;
            longestPaint = std::max(longestPaint, took);
            total += took;
        }
        const Longest longest = audio.Stop();
        std::printf("  %-12s engine lock %7.3f ms  processEvents %7.3f ms  processReplacing %7.3f ms"
                    "  | editor step %7.3f ms mean, %7.3f ms longest\n",
                    row.what, longest.lock * 1e3, longest.events * 1e3, longest.block * 1e3, total / steps * 1e3,
                    longestPaint * 1e3);
    }
    effect->dispatcher(effect, effClose, 0, 0, nullptr, 0.0f);
    DestroyWindow(host);
}

}  // namespace

int main()
{
    AfxDllProcessAttach(GetModuleHandleA(nullptr));
    SetMessageBoxHook([](const char*, UINT) { return IDOK; });
    RegisterConnectorSymbols();
    RegisterConnectorNames();
    RegisterToolbox();
    const ArchiveBytes demo = DemoBytes();
    // The snapshot schematic's own voice and parameter path, filled up with plain components.
    const SnapshotSchematic small = BuildSnapshotSchematic();
    int voiceComponents = 0;
    {
        ScopedSchematicFile file(small.archive);
        AEffect* effect = RavelboxMain(&Host);
        voiceComponents = static_cast<VstSynth*>(static_cast<AudioEffect*>(effect->object))
                              ->m_pSynth->m_pRoot->GetSchematic()
                              ->m_insts.GetSize();
        effect->dispatcher(effect, effClose, 0, 0, nullptr, 0.0f);
    }
    const SnapshotSchematic busy = BuildSnapshotSchematic(kBusyLevelSize - voiceComponents);
    Measure("demo", demo);
    Measure("200-component level", busy.archive);
    return 0;
}
