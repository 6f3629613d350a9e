// A host of these tests' own for instances whose graphs a host parameter keeps busy: the
// instance made through the entry point, its editor open in a real window, an audio thread
// paced in real time whose blocks are timed by the performance counter, and probes that the
// tests put into the instance's root level as the editor adds components: a drawing element
// and a schematic box that hold the user-interface thread inside a paint, a graph gate that
// holds a worker while it pulls its graph or fires its result, and an event counter.
#pragma once
#include <windows.h>
#include <atomic>
#include <functional>
#include <memory>
#include <thread>
#include <vector>
#include "frontpanel/InstDrawBase.h"
#include "platform/vst/AEffect.h"
#include "tests/support/SchematicArchive.h"

class CSynth;
class CVstWnd;
class CWnd;

class GraphHost {
public:
    explicit GraphHost(const ArchiveBytes& archive);
    ~GraphHost();
    GraphHost(const GraphHost&) = delete;
    GraphHost& operator=(const GraphHost&) = delete;

    AEffect* Effect() const { return m_effect; }
    CSynth* Synth() const;
    // The component with that instance id in the root level, or null.
    CInst* Root(BYTE id) const;
    // Opens the editor as a host does, in a frame of the shared visible host window, and
    // paints it once; null when no window came.
    CVstWnd* OpenEditor();
    // A full paint of the editor window, as the window's thread gets it.
    void Paint();
    void Close();

private:
    AEffect* m_effect = nullptr;
    std::unique_ptr<CWnd> m_frame;
    CVstWnd* m_wnd = nullptr;
};

// The host's audio thread: blocks of `frames` samples through processReplacing, one per
// period of 44,100 Hz, each timed. With a host lock the thread holds it around each block,
// as hosts do; `between` runs on the audio thread between blocks (a host's automation).
class PacedAudio {
public:
    PacedAudio(AEffect* effect, int frames, CRITICAL_SECTION* hostLock = nullptr,
               std::function<void(int block)> between = nullptr);
    ~PacedAudio();
    void Stop();
    int Blocks() const { return m_blocks.load(); }
    // Whether `count` more blocks than now finish within ms.
    bool MoreBlocks(int count, DWORD ms) const;
    double LongestBlockMs() const { return m_longestMs.load(); }
    double PeriodMs() const { return 1000.0 * m_frames / 44100.0; }

private:
    void Run();
    AEffect* m_effect;
    int m_frames;
    CRITICAL_SECTION* m_hostLock;
    std::function<void(int)> m_between;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_blocks{0};
    std::atomic<double> m_longestMs{0.0};
    std::thread m_thread;
};

// A place where the test holds the first thread that comes by while it is armed (any thread,
// or only the one named), until the test lets it go; then every thread passes.
class HoldPoint {
public:
    HoldPoint();
    ~HoldPoint();
    HoldPoint(const HoldPoint&) = delete;
    HoldPoint& operator=(const HoldPoint&) = delete;
    void Arm(DWORD onlyThread = 0);
    // Called by the probe where it stands; holds the thread when it is the one.
    void Reach();
    bool WaitHeld(DWORD ms) const;
    DWORD HeldThread() const { return m_held.load(); }
    void Release();

private:
    std::atomic<bool> m_armed{false};
    std::atomic<DWORD> m_thread{0};
    std::atomic<DWORD> m_held{0};
    HANDLE m_entered;
    HANDLE m_release;
};

// A drawing element of the panel and a box of the schematic in one: when its hold point is
// armed, the paint that reaches it is held there.
class CPaintGate : public CInstDrawBase {
public:
    using CInstDrawBase::CInstDrawBase;
    const char* GetClassName() const override { return "CPaintGate"; }
    void VDraw(int originX, int originY, CViewBase* parent, Gdiplus::Graphics* g, float scale) override;
    void Draw(CViewBase* view, Gdiplus::Graphics* g, int scale) override;
    HoldPoint hold;
};

// A graph passed through: input 0's graph answered on output 0, and input 0's events fired on
// output 0 with the stamp they came with. Each pull and each event is counted and may be held.
class CGraphGate : public CInst {
public:
    using CInst::CInst;
    const char* GetClassName() const override { return "CGraphGate"; }
    int GetNPointsLeft(UINT stamp, int index) override;
    void TriggerId(CInst* sender, UINT stamp, int index) override;
    HoldPoint pullHold;
    HoldPoint eventHold;
    std::atomic<int> pulls{0};
    std::atomic<int> events{0};
};

// Counts the events that reach it, and remembers when the last one came.
class CEventCounter : public CInst {
public:
    using CInst::CInst;
    const char* GetClassName() const override { return "CEventCounter"; }
    void TriggerId(CInst* sender, UINT stamp, int index) override;
    std::atomic<int> events{0};
    std::atomic<double> lastMs{0.0};
    // Waits until no event has come for quietMs (at most ms in all); false when events kept
    // coming.
    bool WaitQuiet(double quietMs, double ms) const;
    // Waits until at least `count` events have come; false after ms.
    bool WaitEvents(int count, double ms) const;
};

// Probes put into the instance's root level and linked there as the editor does, under the
// engine lock.
CPaintGate* AddPaintGate(CSynth* synth);
CGraphGate* AddGraphGate(CSynth* synth);
CEventCounter* AddEventCounter(CSynth* synth, const char* inputName);
void LinkLive(CInst* from, int out, CInst* to, int in);
// Removes the link from output `out` of `from` to input `in` of `to`, if there is one.
void UnlinkLive(CInst* from, int out, CInst* to, int in);
// Puts the gate into the link from output 0 of `from` to input 0 of `to`.
void InsertGate(CGraphGate* gate, CInst* from, CInst* to);
