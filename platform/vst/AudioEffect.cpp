/*
 * Carries host calls from the C record to a C++ object. The constructor fills a zeroed record with
 * static entries and its own address; an entry finds the object through the record and calls a
 * virtual operation, with dispatcher choosing it by opcode. Because effClose deletes the object
 * from inside such a call, the record is allocated apart from it and passes into a ring once its
 * object pointer is cleared. The ring has its own lock; the object's operations take none here.
 */
#include "platform/vst/AudioEffect.h"

#include <cstring>
#include <mutex>
#include "platform/vst/AEffEditor.h"
#include "platform/FloatState.h"

namespace {
// A record with its count of calls; the record is the first member, so that its address is
// the block's.
struct CountedRecord {
    AEffect record;
    std::atomic<long> calls{0};
};

// Records given back, the oldest first; a record pushed out is freed.
constexpr int kKeptRecords = 64;

// A ring in which m_next marks the slot to fill and, once the ring is full, the oldest record.
// With 64 slots, the 65th record given back lands in slot 0 and frees the first.
class GivenBackRecords {
public:
    ~GivenBackRecords()
    {
        for (CountedRecord*& kept : m_kept) {
            delete kept;
            kept = nullptr;
        }
    }
    void Keep(CountedRecord* record)
    {
        CountedRecord* pushedOut = nullptr;
        {
            std::lock_guard<std::mutex> guard(m_lock);
            pushedOut = m_kept[m_next];
            m_kept[m_next] = record;
            m_next = (m_next + 1) % kKeptRecords;
        }
        // Freed outside the guard's scope, so the lock covers just the exchange. Until the ring
        // has gone round once this is null and nothing is freed.
        delete pushedOut;
    }

private:
    std::mutex m_lock;
    CountedRecord* m_kept[kKeptRecords] = {};
    int m_next = 0;
};

GivenBackRecords g_givenBack;

// Valid only for a record from TakeEffectRecord: any other AEffect has no block around it, and its
// count would lie past its end.
CountedRecord* CountedOf(AEffect* record) { return reinterpret_cast<CountedRecord*>(record); }
}

AEffect* TakeEffectRecord()
{
    auto* counted = new CountedRecord;
    // Plain new leaves the record's fields unset, and the constructor relies on zero for those it
    // does not fill, such as flags and initialDelay. The count has its own initialiser and stays
    // out of the memset.
    std::memset(&counted->record, 0, sizeof(counted->record));
    return &counted->record;
}

void GiveBackEffectRecord(AEffect* record)
{
    if (!record)
        return;
    // Cleared before the record enters the ring, because from then on another thread's Keep may
    // push it out and free it.
    record->object = nullptr;
    g_givenBack.Keep(CountedOf(record));
}

std::atomic<long>& HostCallsOf(AEffect* record) { return CountedOf(record)->calls; }

AudioEffect::AudioEffect(audioMasterCallback audioMaster, VstInt32 numPrograms, VstInt32 numParams)
    : audioMaster(audioMaster), numPrograms(numPrograms), numParams(numParams), cEffect(*TakeEffectRecord())
{
    cEffect.magic = kEffectMagic;
    cEffect.dispatcher = &DispatchEffectClass;
    cEffect.process = &ProcessClass;
    cEffect.setParameter = &SetParameterClass;
    cEffect.getParameter = &GetParameterClass;
    cEffect.numPrograms = numPrograms;
    cEffect.numParams = numParams;
    cEffect.numInputs = 1;
    cEffect.numOutputs = 2;
    cEffect.ioRatio = 1.0f;
    // Stored as an AudioEffect pointer, the type EffectOf casts back to, so the trip through void*
    // also holds for derived classes.
    cEffect.object = this;
    cEffect.uniqueID = VstFourCC('N', 'o', 'E', 'f');
    cEffect.version = 1;
    cEffect.processReplacing = &ProcessReplacingClass;
}

AudioEffect::~AudioEffect()
{
    delete editor;
    editor = nullptr;
    GiveBackEffectRecord(&cEffect);
}

void AudioEffect::setParameter(VstInt32, float) {}
float AudioEffect::getParameter(VstInt32) { return 0.0f; }
void AudioEffect::processReplacing(float**, float**, VstInt32) {}

VstIntPtr AudioEffect::dispatcher(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt)
{
    switch (opcode) {
    case effOpen:
        open();
        return 0;
    case effClose:
        // The host lets go of the record; nothing may touch the object afterwards.
        close();
        // The virtual destructor runs the derived ones first and then gives the record back. The
        // answer is a constant, so no member is read after this.
        delete this;
        return 1;
    case effSetProgram:
        // Tested at the full width of value, before the narrowing cast. With one program only 0
        // passes; the host gets 0 back whether or not the number was taken.
        if (value >= 0 && value < numPrograms)
            setProgram(static_cast<VstInt32>(value));
        return 0;
    case effGetProgram:
        return getProgram();
    case effSetProgramName:
        if (ptr)
            setProgramName(static_cast<char*>(ptr));
        return 0;
    case effGetProgramName:
        // A 30-character name arrives as its first 24 plus the zero, so the host's buffer needs 25
        // bytes. With a null buffer the operation still runs and only the copy is dropped.
        TextToHost(ptr, kVstMaxProgNameLen, [&](char* text) { getProgramName(text); });
        return 0;
    case effGetParamLabel:
        TextToHost(ptr, kVstMaxParamStrLen, [&](char* text) { getParameterLabel(index, text); });
        return 0;
    case effGetParamDisplay:
        TextToHost(ptr, kVstMaxParamStrLen, [&](char* text) { getParameterDisplay(index, text); });
        return 0;
    case effGetParamName:
        TextToHost(ptr, kVstMaxParamStrLen, [&](char* text) { getParameterName(index, text); });
        return 0;
    case effSetSampleRate:
        setSampleRate(opt);
        return 0;
    case effSetBlockSize:
        setBlockSize(static_cast<VstInt32>(value));
        return 0;
    case effMainsChanged:
        if (value == 0)
            suspend();
        else
            resume();
        return 0;
    case effEditGetRect:
        if (editor && ptr)
            return editor->getRect(static_cast<ERect**>(ptr)) ? 1 : 0;
        return 0;
    case effEditOpen:
        if (editor)
            return editor->open(ptr) ? 1 : 0;
        return 0;
    case effEditClose:
        if (editor)
            editor->close();
        return 0;
    case effEditIdle:
        if (editor)
            editor->idle();
        return 0;
    // Hosts that still ask are answered as the customary base answers them.
    case effIdentify:
        return VstFourCC('N', 'v', 'E', 'f');
    case effGetChunk:
        // A nonzero index becomes isPreset in both chunk calls. setChunk gets ptr unchecked, so an
        // override has to handle null itself.
        return ptr ? getChunk(static_cast<void**>(ptr), index != 0) : 0;
    case effSetChunk:
        return setChunk(ptr, static_cast<VstInt32>(value), index != 0);
    default:
        return 0;
    }
}

void AudioEffect::open() {}
void AudioEffect::close() {}
VstInt32 AudioEffect::getProgram() { return curProgram; }
// Keeps the number as given: the dispatcher has tested the range, and a direct caller must do so
// itself.
void AudioEffect::setProgram(VstInt32 program) { curProgram = program; }
void AudioEffect::setProgramName(char*) {}
void AudioEffect::getProgramName(char* name) { *name = 0; }
void AudioEffect::getParameterLabel(VstInt32, char* label) { *label = 0; }
void AudioEffect::getParameterDisplay(VstInt32, char* text) { *text = 0; }
void AudioEffect::getParameterName(VstInt32, char* text) { *text = 0; }
void AudioEffect::setSampleRate(float rate) { sampleRate = rate; }
void AudioEffect::setBlockSize(VstInt32 size) { blockSize = size; }
void AudioEffect::suspend() {}
void AudioEffect::resume() {}
VstInt32 AudioEffect::getChunk(void**, bool) { return 0; }
VstInt32 AudioEffect::setChunk(void*, VstInt32, bool) { return 0; }

void AudioEffect::setUniqueID(VstInt32 id) { cEffect.uniqueID = id; }
void AudioEffect::setNumInputs(VstInt32 inputs) { cEffect.numInputs = inputs; }
void AudioEffect::setNumOutputs(VstInt32 outputs) { cEffect.numOutputs = outputs; }
void AudioEffect::setInitialDelay(VstInt32 delay) { cEffect.initialDelay = delay; }

void AudioEffect::canProcessReplacing(bool state)
{
    if (state)
        cEffect.flags |= effFlagsCanReplacing;
    else
        cEffect.flags &= ~effFlagsCanReplacing;
}

void AudioEffect::setEditor(AEffEditor* newEditor)
{
    // An editor replaced here is not deleted, as the destructor frees just the one held at the
    // end; the caller still owns the earlier one.
    editor = newEditor;
    if (editor)
        cEffect.flags |= effFlagsHasEditor;
    else
        cEffect.flags &= ~effFlagsHasEditor;
}

AEffEditor* AudioEffect::getEditor() { return editor; }
AEffect* AudioEffect::getAeffect() { return &cEffect; }
float AudioEffect::getSampleRate() { return sampleRate; }
VstInt32 AudioEffect::getBlockSize() { return blockSize; }

VstInt32 AudioEffect::getMasterVersion()
{
    if (!audioMaster)
        return 1;
    VstInt32 version = static_cast<VstInt32>(audioMaster(&cEffect, audioMasterVersion, 0, 0, nullptr, 0.0f));
    return version != 0 ? version : 1;
}

static AudioEffect* EffectOf(AEffect* e)
{
    return e ? static_cast<AudioEffect*>(e->object) : nullptr;
}

VstIntPtr VSTCALLBACK AudioEffect::DispatchEffectClass(AEffect* e, VstInt32 opcode, VstInt32 index,
                                                      VstIntPtr value, void* ptr, float opt)
{
    // Declared first, so it lasts until the dispatcher has returned. It sits on the stack rather
    // than in the object, so its destructor can still run after effClose has deleted the effect.
    const CPluginFloatState floatState;
    AudioEffect* effect = EffectOf(e);
    return effect ? effect->dispatcher(opcode, index, value, ptr, opt) : 0;
}

void VSTCALLBACK AudioEffect::ProcessClass(AEffect* e, float** inputs, float** outputs, VstInt32 sampleFrames)
{
    const CPluginFloatState floatState;
    // Without an object the outputs stay as they are, which for an accumulating call equals adding
    // silence.
    if (AudioEffect* effect = EffectOf(e))
        effect->process(inputs, outputs, sampleFrames);
}

void VSTCALLBACK AudioEffect::ProcessReplacingClass(AEffect* e, float** inputs, float** outputs,
                                                   VstInt32 sampleFrames)
{
    const CPluginFloatState floatState;
    // numOutputs is still valid without the object, since giving a record back clears only its
    // object pointer. For 512 frames, each non-null channel has 2048 bytes zeroed.
    if (AudioEffect* effect = EffectOf(e))
        effect->processReplacing(inputs, outputs, sampleFrames);
    else if (e && outputs && sampleFrames > 0)
        // A record without its object: silence, as the buffers are overwritten.
        for (VstInt32 channel = 0; channel < e->numOutputs; ++channel)
            if (outputs[channel])
                std::memset(outputs[channel], 0, sizeof(float) * size_t(sampleFrames));
}

void VSTCALLBACK AudioEffect::SetParameterClass(AEffect* e, VstInt32 index, float value)
{
    const CPluginFloatState floatState;
    if (AudioEffect* effect = EffectOf(e))
        effect->setParameter(index, value);
}

float VSTCALLBACK AudioEffect::GetParameterClass(AEffect* e, VstInt32 index)
{
    const CPluginFloatState floatState;
    AudioEffect* effect = EffectOf(e);
    return effect ? effect->getParameter(index) : 0.0f;
}
