// The plug-in base class over the effect record: it fills the record, turns the host's
// dispatcher, process and parameter calls into virtual operations with the customary
// defaults (one program, no chunks), and owns the editor it is given.
#pragma once
#include <atomic>
#include "platform/vst/AEffect.h"

class AEffEditor;

// The text operations write into a buffer of this many bytes; the dispatcher then copies
// what fits into the host's smaller buffer (its size by opcode) with the terminating zero.
constexpr int kVstTextBufferBytes = 256;

class AudioEffect {
public:
    AudioEffect(audioMasterCallback audioMaster, VstInt32 numPrograms, VstInt32 numParams);
    AudioEffect(const AudioEffect&) = delete;
    AudioEffect& operator=(const AudioEffect&) = delete;
    // Deletes the editor if it still holds one.
    virtual ~AudioEffect();

    virtual void setParameter(VstInt32 index, float value);
    virtual float getParameter(VstInt32 index);
    // process adds the block to the outputs; processReplacing overwrites them.
    virtual void process(float** inputs, float** outputs, VstInt32 sampleFrames) = 0;
    virtual void processReplacing(float** inputs, float** outputs, VstInt32 sampleFrames);

    // Maps an opcode to the operations below; effClose deletes the object.
    virtual VstIntPtr dispatcher(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt);

    virtual void open();
    virtual void close();
    virtual VstInt32 getProgram();
    virtual void setProgram(VstInt32 program);
    virtual void setProgramName(char* name);
    virtual void getProgramName(char* name);
    virtual void getParameterLabel(VstInt32 index, char* label);
    virtual void getParameterDisplay(VstInt32 index, char* text);
    virtual void getParameterName(VstInt32 index, char* text);
    virtual void setSampleRate(float rate);
    virtual void setBlockSize(VstInt32 size);
    virtual void suspend();
    virtual void resume();
    virtual VstInt32 getChunk(void** data, bool isPreset);
    virtual VstInt32 setChunk(void* data, VstInt32 byteSize, bool isPreset);

    // Settings of the effect record.
    virtual void setUniqueID(VstInt32 id);
    virtual void setNumInputs(VstInt32 inputs);
    virtual void setNumOutputs(VstInt32 outputs);
    virtual void setInitialDelay(VstInt32 delay);
    virtual void canProcessReplacing(bool state = true);
    // Takes the editor (null: none) and sets or clears effFlagsHasEditor.
    virtual void setEditor(AEffEditor* newEditor);
    virtual AEffEditor* getEditor();
    virtual AEffect* getAeffect();
    virtual float getSampleRate();
    virtual VstInt32 getBlockSize();

    // The host's VST version (audioMasterVersion); 1 without a host callback.
    virtual VstInt32 getMasterVersion();

    // The record's entries: they find the object through AEffect::object.
    static VstIntPtr VSTCALLBACK DispatchEffectClass(AEffect* e, VstInt32 opcode, VstInt32 index,
                                                     VstIntPtr value, void* ptr, float opt);
    static void VSTCALLBACK ProcessClass(AEffect* e, float** inputs, float** outputs, VstInt32 sampleFrames);
    static void VSTCALLBACK ProcessReplacingClass(AEffect* e, float** inputs, float** outputs,
                                                  VstInt32 sampleFrames);
    static void VSTCALLBACK SetParameterClass(AEffect* e, VstInt32 index, float value);
    static float VSTCALLBACK GetParameterClass(AEffect* e, VstInt32 index);

protected:
    // Runs a text operation on a scratch buffer and copies at most maxChars characters
    // of its result into the host's buffer.
    template <typename Fn>
    static void TextToHost(void* hostBuffer, int maxChars, Fn fill);

    float sampleRate = 44100.0f;
    VstInt32 blockSize = 1024;
    AEffEditor* editor = nullptr;
    audioMasterCallback audioMaster;
    VstInt32 numPrograms;
    VstInt32 numParams;
    VstInt32 curProgram = 0;
    // The record the host holds. It outlives the object for a while (see TakeEffectRecord).
    AEffect& cEffect;
};

// The effect records come from here and go back here with their objects, which clears their
// object: a host call that reaches a record after its object has gone (one that came while
// the instance was closed) finds none and does nothing. The last records given back stay
// readable until more are, or until the library goes.
AEffect* TakeEffectRecord();
void GiveBackEffectRecord(AEffect* record);
// The host's calls of the record through counting entries (platform/vst/CountingEntries.h)
// now on any thread's stack. It lives with the record.
std::atomic<long>& HostCallsOf(AEffect* record);

template <typename Fn>
void AudioEffect::TextToHost(void* hostBuffer, int maxChars, Fn fill)
{
    char text[kVstTextBufferBytes] = {};
    fill(text);
    text[kVstTextBufferBytes - 1] = 0;
    if (hostBuffer)
        CopyHostText(static_cast<char*>(hostBuffer), text, maxChars);
}
