// CSynth: the engine of one plug-in instance. It owns the component network (the root
// module and through it every level, component and link) and is where the host's calls
// meet that network: the host parameters, the audio ends and the MIDI target, the code
// units of compiled voices, the per-sample and per-block lists and the editor's view state.
#pragma once
#include <windows.h>
#include <atomic>
#include "engine/GraphWorkerList.h"
#include "engine/Inst.h"
#include "engine/codegen/Closure.h"
#include "platform/MessageBox.h"

class CEditorWindow;
class CState;

// How a block meets the host's output buffers: processReplacing overwrites them, process
// adds to what they hold.
enum class BlockMode { Replacing, Adding };

// The synth is its instance's owner of modal loops: the loops run inside its walks and its
// dispatcher calls belong to it.
class CSynth : public CModalOwner {
public:
    CSynth();
    virtual ~CSynth();
    CSynth(const CSynth&) = delete;
    CSynth& operator=(const CSynth&) = delete;

    static const int kAudioInputChannels = 16;

    // Builds the root module and reads the schematic archive from SchematicMemFile into
    // it, then collects the host parameters. An archive that ends early, or a record that
    // a component refuses, raises the class library's archive exception, which leaves
    // this call; the part of the network already read stays with the root, and the memory
    // file is back at its first byte in every case.
    void New();
    // The header fields after the format byte (and version), then the root module's record
    // with the whole network, and the after-load pass.
    void ReadHeader(CArchive& ar);

    // One MIDI message from the host; the time offset is not passed on, so the event takes
    // effect when it is handled. Before the first block, it first builds the outputs' code.
    void MidiEvent(int status, int channel, int data1, int data2, int timeOffset);

    // One audio block: the host's inputs to the audio-input components, then the compiled
    // left and right code once per sample tick, each step under EngineMutex by itself.
    void ProcessBlock(float** inputs, float** outputs, int n, BlockMode mode);
    void FeedAudioInput(int channel, int n, const float* buffer);
    void RenderBlock(int n, float* left, BlockMode mode);
    void WriteRightChannel(int n, float* right, BlockMode mode);

    // The editor's idle work: IdleInstances first, then OnEditorIdle.
    void OnEditorIdle();
    void IdleInstances();

    // The editor's walks of the network (paints, hover, hit tests, clicks and drags, edit
    // notifications, idle, the host's parameter texts) run without EngineMutex: a paint
    // takes far longer than a block, and the audio thread must not wait for it. A snapshot
    // switch asked for on any thread meanwhile is kept and applied when the last walk ends,
    // so no walk reads a link that a switch frees, and what a walk sees of the root level is
    // what one snapshot or the other left. Begin and end take EngineMutex for a moment;
    // CEditorWalk pairs them.
    void BeginEditorWalk();
    void EndEditorWalk();
    // Applies the State component's snapshot now, or keeps it (the latest one asked for)
    // until the editor's walks end. The caller holds EngineMutex.
    void ApplyState(CInst* owner, CState* state);
    // A State component about to go: the snapshot it asked for is not applied.
    void DropKeptState(CInst* owner);

    // The component that owns the edit window with that id, searched in the level the
    // editor shows.
    CInst* FindControl(int controlId);
    // A component (with, for a module, everything inside it) about to be deleted leaves
    // every list of the synth and of its code units, and the editor window forgets it.
    void ForgetComponent(CInst* inst);
    void CloseWindowControls(DWORD word = 0);
    void CollectParameters(CObArray* list);

    // Each list keeps a unit once; removing drops every occurrence.
    void AddVoiceUnit(CDynCode* unit);
    void RemoveVoiceUnit(CDynCode* unit);
    void AddMonoUnit(CDynCode* unit);
    void RemoveMonoUnit(CDynCode* unit);

    // An edit component registers with the address of its 16-bit preset index, which the
    // synth keeps equal to the component's position in the list.
    void AddPresetControl(CInst* edit, WORD* pPresetIndex);
    void RemovePresetControl(CInst* edit);

    // The first panel-graphic record whose type key and second name both match exactly.
    CSymbol* FindSymbolByNames(const CString& typeKey, const CString& secondName) const;

    // ---- Network and load state ----
    CInstModule* m_pRoot = nullptr;   // owned
    BYTE m_bLoaded = 0;
    DWORD m_version = 0;              // the archive's version, when its format byte has one
    BYTE m_bInstrument = 1;
    BYTE m_bNoEditor = 1;
    BYTE m_bHasFrame = 0;
    int m_editorWidth = 0;
    int m_editorHeight = 0;
    // Raised whenever a link joins or leaves a connector of this synth's components (the
    // editor's thread); read by the compiled groups' builds on the audio and MIDI threads.
    std::atomic<DWORD> m_linkChanges{0};

    // ---- Host-facing lists and components ----
    CObArray m_params;                // the host parameters; not owning
    CInstArray m_presetControls;      // not owning
    CArrayOf<WORD*> m_presetIndexSlots; // parallel to m_presetControls
    CInst* m_pLeftOut = nullptr;
    CInst* m_pRightOut = nullptr;
    CInst* m_pMidiTarget = nullptr;
    CInstArray m_audioInputs[kAudioInputChannels]; // per host input channel; not owning

    // ---- Audio state ----
    alignas(16) CCodeClosure m_leftClosure;
    alignas(16) CCodeClosure m_rightClosure;
    CDynCode* m_pOutputUnit = nullptr; // owned; the unit the outputs' streams compile into
    UINT m_sampleStamp = 0xFFFFFFFFu;
    float* m_pRightBuffer = nullptr;   // owned
    int m_rightBufferCapacity = 0;      // samples m_pRightBuffer holds (it has one more)
    BYTE m_bFillingBuffer = 0;
    BYTE m_bFirstSampleDone = 0;
    BYTE m_bBlockRendered = 0;         // this block's RenderBlock ran its sample ticks
    LONGLONG m_samplePos = 0;
    UINT m_blockCount = 0;
    CArrayOf<CDynCode*> m_voiceUnits;  // owned units adopted by a component
    CArrayOf<CDynCode*> m_monoUnits;   // owned units made by the unpack component
    CInstArray m_perSampleList;        // not owning
    CInstArray m_blockHooks;           // not owning

private:
    // The first tick, or the first MIDI event if it comes earlier: compiles the outputs'
    // streams into the synth's unit and starts the fixed voice in its lane 0.
    void StartOutputs();
    // CaptureSample on each member of the per-sample list, in list order.
    void CallPerSampleList(UINT stamp);
    void CheckVoiceUnits();

    CArrayOf<CDynCode*> m_unitsToCheck;

public:

    // ---- Editor and view state ----
    CInst* m_pVstView = nullptr;
    CInstModule* m_pViewModule = nullptr;
    CInstModule* m_pPendingViewModule = nullptr;
    CEditorWindow* m_pWnd = nullptr;  // the open editor window, or null
    BYTE m_bEditorOpen = 0;
    CInstArray m_redrawQueue;          // not owning
    int m_zoom = 10;
    int m_editScale = 10;
    BYTE m_bUseSse = 1;
    CArrayOf<CSymbol*> m_panelGraphics; // not owning
    // Under EngineMutex: the walks in progress and the snapshot kept for their end.
    int m_editorWalks = 0;
    CInst* m_pKeptStateOwner = nullptr;
    CState* m_pKeptState = nullptr;      // owned by m_pKeptStateOwner
    // Snapshots applied so far: an editor drag that holds a link across messages sees that
    // the link may have gone.
    std::atomic<UINT> m_stateSwitches{0};

    // The graph workers of this synth's components: stopped, and their threads waited for,
    // before anything of the synth goes.
    CGraphWorkerList m_graphWorkers;
    // The host has closed the instance: its loops end, and none opens any more, until it is
    // deleted.
    std::atomic<bool> m_bClosing{false};
};

// One walk of the editor's over the synth's network, for its scope; a null synth makes none.
// Walks nest: only a thread's outermost walk takes EngineMutex, when it begins and ends, and
// it is entered where the thread holds no GUI lock (that lock is taken after EngineMutex).
// The modal loops run inside a walk belong to its synth.
class CEditorWalk {
public:
    explicit CEditorWalk(CSynth* synth);
    ~CEditorWalk();
    CEditorWalk(const CEditorWalk&) = delete;
    CEditorWalk& operator=(const CEditorWalk&) = delete;

private:
    CSynth* m_pSynth;
    bool m_bOutermost;
    CModalTagScope m_tag;
};

// A modal loop run inside a walk (a message box, a dialog, a file dialog) lasts as long as a
// person wants: for its scope this thread's walks of the synth end, so snapshot switches
// apply meanwhile, and each message of the loop is a walk of its own. The walks begin again
// at its end; what the caller held of the root level's links before the loop is gone by
// then. Every modal loop of the class library runs inside one, for the thread's outermost
// walk (see RunModalLoop).
class CEditorWalkPause {
public:
    explicit CEditorWalkPause(CSynth* synth);
    ~CEditorWalkPause();
    CEditorWalkPause(const CEditorWalkPause&) = delete;
    CEditorWalkPause& operator=(const CEditorWalkPause&) = delete;

private:
    CSynth* m_pSynth = nullptr; // set while a walk of it is paused
    int m_depth = 0;
};
