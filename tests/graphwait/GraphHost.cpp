/*
 * Runs a plug-in instance inside the test process and gives a test control over when its threads
 * stop and go on. A GraphHost makes the instance and closes it, PacedAudio calls it from a thread
 * of its own, and the probes are added to its root level while it runs. A probe counts a call
 * first and then goes to its HoldPoint, where the thread waits between Arm and Release. Changes to
 * the level's components and links are made under EngineMutex.
 */
#include "tests/graphwait/GraphHost.h"

#include <algorithm>
#include "components/GraphBuffer.h"
#include "engine/InstInput.h"
#include "engine/InstOutput.h"
#include "engine/Link.h"
#include "engine/Schematic.h"
#include "engine/Synth.h"
#include "engine/codegen/EngineMutex.h"
#include "engine/wiring/PluginEntry.h"
#include "engine/wiring/VstSynth.h"
#include "frontpanel/VstWnd.h"
#include "tests/support/HostWindows.h"
#include "tests/support/SchematicBuilder.h"
#include "tests/support/Watchdog.h"

namespace {

VstIntPtr VSTCALLBACK Host(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void*, float)
{
    return opcode == audioMasterVersion ? 2400 : 0;
}

// The probes' type records, kept for the whole program: a probe may live as long as the
// last instance.
SchematicBuilder& Records()
{
    // Never deleted, so no destructor at program exit takes the records from a probe that is still
    // there.
    static SchematicBuilder* records = new SchematicBuilder;
    return *records;
}

template <typename T>
T* AddLive(CSynth* synth, CSymbol* record)
{
    CInstModule* root = synth->m_pRoot;
    auto* inst = new T(synth, root, record, 250, 250, 0, 0);
    CSingleLock lock(&EngineMutex, true);
    root->GetSchematic()->AddInst(inst);
    return inst;
}

}  // namespace

// The schematic file lasts only as long as this constructor, so the entry point is called while it
// is in scope.
GraphHost::GraphHost(const ArchiveBytes& archive)
{
    ScopedSchematicFile file(archive);
    m_effect = RavelboxMain(&Host);
}

GraphHost::~GraphHost() { Close(); }

CSynth* GraphHost::Synth() const
{
    // The void pointer goes back to AudioEffect first and then down to VstSynth: a direct cast
    // would skip any pointer adjustment between the two. Null after Close, so Root and OpenEditor
    // need an open instance.
    return m_effect ? static_cast<VstSynth*>(static_cast<AudioEffect*>(m_effect->object))->m_pSynth : nullptr;
}

CInst* GraphHost::Root(BYTE id) const
{
    CInstArray& insts = Synth()->m_pRoot->GetSchematic()->m_insts;
    for (int i = 0; i < insts.GetSize(); ++i)
        if (insts.GetAt(i)->instId == id)
            return insts.GetAt(i);
    return nullptr;
}

CVstWnd* GraphHost::OpenEditor()
{
    m_frame = std::make_unique<CWnd>();
    m_frame->Create(nullptr, "frame", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, RECT{0, 0, 700, 520},
                    SharedVisibleHostWindow(), 0);
    m_effect->dispatcher(m_effect, effEditOpen, 0, 0, m_frame->m_hWnd, 0.0f);
    m_wnd = EditorWindowOf(Synth());
    if (m_wnd)
        Paint();
    return m_wnd;
}

void GraphHost::Paint()
{
    m_wnd->Invalidate(FALSE);
    m_wnd->UpdateWindow();
    PumpMessages();
}

// The editor goes before the instance, and the frame last, because it is the parent window handed
// to the editor. A second call, such as the destructor's after a test's own, returns at the null
// effect.
void GraphHost::Close()
{
    if (!m_effect)
        return;
    if (m_wnd)
        m_effect->dispatcher(m_effect, effEditClose, 0, 0, nullptr, 0.0f);
    m_wnd = nullptr;
    m_effect->dispatcher(m_effect, effClose, 0, 0, nullptr, 0.0f);
    m_effect = nullptr;
    m_frame.reset();
    PumpMessages();
}

// The thread is the last member, so all that Run reads is initialised before it starts.
PacedAudio::PacedAudio(AEffect* effect, int frames, CRITICAL_SECTION* hostLock, std::function<void(int)> between)
    : m_effect(effect), m_frames(frames), m_hostLock(hostLock), m_between(std::move(between)),
      m_thread([this] { Run(); })
{
}

PacedAudio::~PacedAudio() { Stop(); }

// The caller must not hold the host lock: Run may be waiting for it, and the join would then never
// return.
void PacedAudio::Stop()
{
    m_stop = true;
    if (m_thread.joinable())
        m_thread.join();
}

bool PacedAudio::MoreBlocks(int count, DWORD ms) const
{
    const int target = Blocks() + count;
    const double until = NowMs() + ms;
    while (Blocks() < target && NowMs() < until)
        Sleep(1);
    return Blocks() >= target;
}

void PacedAudio::Run()
{
    SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_TIME_CRITICAL);
    std::vector<float> left(static_cast<size_t>(m_frames)), right(static_cast<size_t>(m_frames));
    float* outputs[2] = {left.data(), right.data()};
    const double period = PeriodMs();
    double next = NowMs();
    for (int block = 0; !m_stop; ++block) {
        // Taken before the host lock, so a block's time includes the wait for that lock; the time
        // spent in `between` is left out.
        const double start = NowMs();
        if (m_hostLock)
            EnterCriticalSection(m_hostLock);
        m_effect->processReplacing(m_effect, nullptr, outputs, m_frames);
        const double took = NowMs() - start;
        if (m_between)
            m_between(block);
        if (m_hostLock)
            LeaveCriticalSection(m_hostLock);
        if (took > m_longestMs.load())
            m_longestMs = took;
        ++m_blocks;
        // One block a period; a late block starts the count again rather than catching up.
        next = std::max(next + period, NowMs() - period);
        // With a 10 ms period and a block due at 110 that ends at 135, next becomes 125: the
        // following block starts at once, and at most one period of delay is carried on. Close to
        // the due time Sleep(0) replaces Sleep(1), which could overshoot.
        for (double now = NowMs(); now < next && !m_stop; now = NowMs())
            Sleep(next - now > 1.5 ? 1 : 0);
    }
}

// Both events are manual-reset: they stay set until the next Arm, so WaitHeld can be asked
// repeatedly and a Release that comes before the wait is not lost.
HoldPoint::HoldPoint()
    : m_entered(CreateEventA(nullptr, TRUE, FALSE, nullptr)), m_release(CreateEventA(nullptr, TRUE, FALSE, nullptr))
{
}

HoldPoint::~HoldPoint()
{
    Release();
    CloseHandle(m_entered);
    CloseHandle(m_release);
}

void HoldPoint::Arm(DWORD onlyThread)
{
    m_thread = onlyThread;
    m_held = 0;
    ResetEvent(m_entered);
    ResetEvent(m_release);
    // Set last, so a thread that sees the point armed finds the thread filter and both events
    // ready.
    m_armed = true;
}

void HoldPoint::Reach()
{
    if (!m_armed.load())
        return;
    const DWORD self = GetCurrentThreadId();
    // Another thread passes without disarming, so the named one can still be caught.
    if (m_thread.load() && m_thread.load() != self)
        return;
    bool armed = true;
    // Of several threads arriving together only one wins the exchange; the others pass even while
    // it is held.
    if (!m_armed.compare_exchange_strong(armed, false))
        return;
    // Stored before the event is set, so HeldThread is valid once WaitHeld returns true.
    m_held = self;
    SetEvent(m_entered);
    // A test that never lets go fails on its own checks; the thread goes on at the latest here.
    WaitForSingleObject(m_release, 60000);
}

bool HoldPoint::WaitHeld(DWORD ms) const { return WaitForSingleObject(m_entered, ms) == WAIT_OBJECT_0; }

void HoldPoint::Release()
{
    m_armed = false;
    SetEvent(m_release);
}

void CPaintGate::VDraw(int, int, CViewBase*, Gdiplus::Graphics*, float) { hold.Reach(); }

void CPaintGate::Draw(CViewBase* view, Gdiplus::Graphics* g, int scale)
{
    hold.Reach();
    CInstDrawBase::Draw(view, g, scale);
}

int CGraphGate::GetNPointsLeft(UINT, int)
{
    // Counted before the hold, so a test sees the pull while it is held. The input is asked only
    // after the release and answers with its graph as of then.
    ++pulls;
    pullHold.Reach();
    return AskGraph(GetInput(0)).ToWord();
}

void CGraphGate::TriggerId(CInst*, UINT stamp, int)
{
    ++events;
    eventHold.Reach();
    if (CInstOutput* out = GetOutput(0))
        out->TriggerId(this, stamp);
}

void CEventCounter::TriggerId(CInst*, UINT, int)
{
    // The time is written before the count, so a WaitQuiet that follows WaitEvents measures from
    // the counted event or a later one.
    lastMs = NowMs();
    ++events;
}

bool CEventCounter::WaitQuiet(double quietMs, double ms) const
{
    const double until = NowMs() + ms;
    for (;;) {
        // Quiet time before the call counts too: with quietMs 50 and the last event 20 ms ago,
        // this returns true after about 30 ms.
        const double now = NowMs();
        if (now - lastMs.load() >= quietMs)
            return true;
        if (now >= until)
            return false;
        Sleep(5);
    }
}

bool CEventCounter::WaitEvents(int count, double ms) const
{
    const double until = NowMs() + ms;
    while (events.load() < count && NowMs() < until)
        Sleep(1);
    return events.load() >= count;
}

CPaintGate* AddPaintGate(CSynth* synth)
{
    static CSymbol* record = Records().Record("PaintGate", {"modviewInput"}, {"modviewOutput"});
    return AddLive<CPaintGate>(synth, record);
}

CGraphGate* AddGraphGate(CSynth* synth)
{
    static CSymbol* record = Records().Record("GraphGate", {"graphInput"}, {"graphOutput"});
    return AddLive<CGraphGate>(synth, record);
}

CEventCounter* AddEventCounter(CSynth* synth, const char* inputName)
{
    // Not a static record as for the gates, since the input's type differs from call to call.
    return AddLive<CEventCounter>(synth, Records().Record("EventCounter", {inputName}, {}));
}

void LinkLive(CInst* from, int out, CInst* to, int in)
{
    CInstModule* level = from->m_pParent;
    auto* link = new CLink(level);
    CSingleLock lock(&EngineMutex, true);
    link->SetInput(to->GetInput(in));
    link->SetOutput(from->GetOutput(out));
    level->AddLink(link);
}

void UnlinkLive(CInst* from, int out, CInst* to, int in)
{
    CSingleLock lock(&EngineMutex, true);
    CInstOutput* output = from->GetOutput(out);
    for (int i = 0; i < output->GetLinkCount(); ++i) {
        CLink* link = output->GetLink(i);
        if (link->m_pInstInput != to->GetInput(in))
            continue;
        link->m_pOwner->RemoveLink(link);
        link->SetInput(nullptr);
        link->SetOutput(nullptr);
        delete link;
        // Ends at the first match, as the link is deleted and the list may have changed.
        return;
    }
}

void InsertGate(CGraphGate* gate, CInst* from, CInst* to)
{
    // Held across all three steps, so no thread that takes the lock finds the chain broken. The
    // helpers lock it again on the same thread, which needs a lock its holder can re-enter.
    CSingleLock lock(&EngineMutex, true);
    UnlinkLive(from, 0, to, 0);
    LinkLive(from, 0, gate, 0);
    LinkLive(gate, 0, to, 0);
}
