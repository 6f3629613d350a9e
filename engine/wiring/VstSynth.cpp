#include "engine/wiring/VstSynth.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include "engine/InstInput.h"
#include "engine/Synth.h"
#include "engine/codegen/EngineMutex.h"
#include "engine/PlayerApp.h"
#include "frontpanel/InstEditFloatPreset.h"
#include "frontpanel/VstEditor.h"
#include "frontpanel/VstWnd.h"
#include "platform/HostCall.h"
#include "platform/MessageBox.h"
#include "platform/vst/AEffEditor.h"
#include "platform/vst/CountingEntries.h"

const char PluginIdString[5] = "5x71";
const char VendorString[] = "";

namespace {
constexpr char kEffectName[] = "EffectName";
constexpr int kMidiStatusMask = 0xF0;
constexpr int kMidiDataMask = 0x7F;
constexpr int kNoteOff = 0x80;
constexpr int kNoteOn = 0x90;
constexpr int kControlChange = 0xB0;
}

VstSynth::VstSynth(CSynth* synth, audioMasterCallback audioMaster, VstInt32 numPrograms, VstInt32 numParams)
    : AudioEffectX(audioMaster, numPrograms, numParams), m_pSynth(synth)
{
    if (m_pSynth->m_bInstrument) {
        setNumInputs(0);
        setNumOutputs(2);
        isSynth(true);
    } else {
        setNumInputs(2);
        setNumOutputs(2);
    }
    setUniqueID(VstFourCC(PluginIdString[0], PluginIdString[1], PluginIdString[2], PluginIdString[3]));
    canProcessReplacing(true);
    UseCountingEntries(&cEffect);
    // The editor makes itself this effect's editor, which sets effFlagsHasEditor.
    if (!m_pSynth->m_bNoEditor)
        new CVstEditor(this, m_pSynth);
}

VstSynth::~VstSynth()
{
    // No graph worker of the instance runs, or starts, from here on (the editor included).
    if (m_pSynth)
        m_pSynth->m_graphWorkers.StopAll();
    // The base class deletes an editor it still holds: it must find none.
    if (AEffEditor* owned = editor) {
        owned->close();
        setEditor(nullptr);
        delete owned;
    }
    delete m_pSynth;
    m_pSynth = nullptr;
    // The synth's components free their GDI+ objects before GDI+ may be shut down.
    theApp.ReleaseOnce();
}

VstIntPtr VstSynth::dispatcher(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt)
{
    if (m_bClosed)
        return 0;
    if (opcode == effProcessEvents)
        return AudioEffectX::dispatcher(opcode, index, value, ptr, opt);
    // The boxes shown here belong to this instance.
    CModalTagScope tag(m_pSynth);
    if (opcode == effClose) {
        Close();
        return 1;
    }
    AfxShowQueuedMessages();
    // The host may have closed the instance inside one of those boxes.
    if (m_bClosed)
        return 0;
    const VstIntPtr result = AudioEffectX::dispatcher(opcode, index, value, ptr, opt);
    AfxShowQueuedMessages();
    return result;
}

void VstSynth::Close()
{
    // A call under way finishes; a later one finds no object behind the record and does
    // nothing (a block writes silence).
    cEffect.object = nullptr;
    m_bClosed = true;
    m_pSynth->m_bClosing = true;
    AfxBeginLibraryWork();
    HWND editorWindow = nullptr;
    if (CVstWnd* wnd = EditorWindowOf(m_pSynth)) {
        wnd->DropPendingDialogs();
        if (wnd->HasWindow())
            editorWindow = wnd->m_hWnd;
    }
    // No loop of the instance starts from here on; those that run end on their threads.
    const bool noLoopRuns = m_pSynth->CloseLoops(&AfterLastLoop, this);
    AfxEndModalLoops(m_pSynth, editorWindow);
    if (noLoopRuns)
        TakeDeletion();
}

void VstSynth::AfterLastLoop(void* self) { static_cast<VstSynth*>(self)->TakeDeletion(); }

void VstSynth::TakeDeletion()
{
    // The instance's windows are destroyed on their own thread, never on a host's audio or
    // engine thread.
    CVstWnd* wnd = EditorWindowOf(m_pSynth);
    if (wnd && wnd->RunOnWindowThread(&DeleteOnceCallsEnd, this))
        return;
    AfxRunWhenHostCallEnds(&DeleteOnceCallsEnd, this);
}

void VstSynth::DeleteOnceCallsEnd(void* self)
{
    auto* effect = static_cast<VstSynth*>(self);
    AfxWaitUntilNoCalls(HostCallsOf(&effect->cEffect));
    effect->close();
    delete effect;
    // What waited for the user-interface thread, the deletion's own messages included, shows
    // once the instance is gone.
    AfxShowQueuedMessages();
    AfxEndLibraryWork();
}

CInstEditFloatPreset* VstSynth::Parameter(VstInt32 index) const
{
    if (!m_pSynth || index < 0 || index >= m_pSynth->m_params.GetSize())
        return nullptr;
    return dynamic_cast<CInstEditFloatPreset*>(m_pSynth->m_params.GetAt(index));
}

void VstSynth::setParameter(VstInt32 index, float value)
{
    if (m_bClosed)
        return;
    // A host's value lies in 0..1: one beyond is held at the nearer end, and a NaN is
    // dropped, since either would reach the schematic's streams as non-finite samples.
    if (std::isnan(value))
        return;
    // Hosts call it from the audio thread while the editor may delete the parameter's
    // component or re-wire what it feeds.
    CSingleLock lock(&EngineMutex, true);
    if (CInstEditFloatPreset* p = Parameter(index))
        p->SetParameter(std::min(std::max(value, 0.0f), 1.0f));
}

float VstSynth::getParameter(VstInt32 index)
{
    if (m_bClosed)
        return 0.0f;
    CInstEditFloatPreset* p = Parameter(index);
    return p ? p->m_value : 0.0f;
}

void VstSynth::process(float** inputs, float** outputs, VstInt32 sampleFrames)
{
    if (m_bClosed)
        return;
    CNoWaitScope audioPath;
    m_pSynth->ProcessBlock(inputs, outputs, sampleFrames, BlockMode::Adding);
}

void VstSynth::processReplacing(float** inputs, float** outputs, VstInt32 sampleFrames)
{
    if (m_bClosed) {
        // Closed: silence, as the buffers are overwritten.
        for (VstInt32 channel = 0; outputs && channel < cEffect.numOutputs; ++channel)
            if (outputs[channel] && sampleFrames > 0)
                std::memset(outputs[channel], 0, sizeof(float) * size_t(sampleFrames));
        return;
    }
    CNoWaitScope audioPath;
    m_pSynth->ProcessBlock(inputs, outputs, sampleFrames, BlockMode::Replacing);
}

// The parameter's texts come from its "Name", "Disp" and "Label" inputs, cut to the host's 8
// characters. They are pulled through links, which a snapshot switch on another thread must
// not free meanwhile: each read is a walk of the editor's kind.
static void CopyParameterText(char* text, const CString& value)
{
    if (text)
        CopyHostText(text, value.GetString(), kVstMaxParamStrLen);
}

void VstSynth::getParameterLabel(VstInt32 index, char* label)
{
    CEditorWalk walk(m_pSynth);
    CInstEditFloatPreset* p = Parameter(index);
    CopyParameterText(label, p ? p->GetParameterLabel() : CString());
}

void VstSynth::getParameterDisplay(VstInt32 index, char* text)
{
    CEditorWalk walk(m_pSynth);
    CInstEditFloatPreset* p = Parameter(index);
    CopyParameterText(text, p ? p->GetParameterDisplay() : CString());
}

void VstSynth::getParameterName(VstInt32 index, char* text)
{
    CEditorWalk walk(m_pSynth);
    CInstEditFloatPreset* p = Parameter(index);
    CopyParameterText(text, p ? p->GetParameterName() : CString());
}

void VstSynth::suspend() {}

void VstSynth::resume()
{
    wantEvents(1);
}

VstInt32 VstSynth::processEvents(VstEvents* events)
{
    if (!events || m_bClosed)
        return 1;
    CNoWaitScope midiPath;
    for (VstInt32 i = 0; i < events->numEvents; ++i) {
        const VstEvent* event = (events->events)[i];
        // Hosts do not agree on byteSize: the type alone tells a MIDI event.
        if (!event || event->type != kVstMidiType)
            continue;
        const auto* midi = reinterpret_cast<const VstMidiEvent*>(event);
        const int status = BYTE(midi->midiData[0]) & kMidiStatusMask;
        if (status != kNoteOn && status != kNoteOff && status != kControlChange)
            continue;
        const int data1 = BYTE(midi->midiData[1]) & kMidiDataMask;
        const int data2 = status == kNoteOff ? 0 : BYTE(midi->midiData[2]) & kMidiDataMask;
        m_pSynth->MidiEvent(status, 0, data1, data2, midi->deltaFrames);
    }
    return 1;
}

bool VstSynth::getEffectName(char* name)
{
    std::strcpy(name, kEffectName);
    return true;
}

bool VstSynth::getVendorString(char* text)
{
    std::strcpy(text, VendorString);
    return true;
}

VstInt32 VstSynth::getVendorVersion()
{
    return 0;
}

VstInt32 VstSynth::canDo(char* text)
{
    if (text && (std::strcmp(text, "receiveVstEvents") == 0 || std::strcmp(text, "receiveVstMidiEvent") == 0))
        return 1;
    return -1;
}
