// VstSynth: the plug-in object that the host drives through the VST 2 interface. It owns
// the instance's synth and answers each host call from the synth's state or hands it on.
#pragma once
#include <atomic>
#include "platform/vst/AudioEffectX.h"

class CSynth;
class CInstEditFloatPreset;

// The plug-in's four-character id and its vendor text.
extern const char PluginIdString[5];
extern const char VendorString[];

class VstSynth : public AudioEffectX {
public:
    // Takes ownership of the synth; sets I/O, flags and id from it.
    VstSynth(CSynth* synth, audioMasterCallback audioMaster, VstInt32 numPrograms, VstInt32 numParams);
    // The editor is closed and deleted once, then the synth, then the instance's share of
    // the application's start-up is given back.
    ~VstSynth() override;

    // Shows the messages that the audio path left waiting before and after each call of
    // the host's user-interface thread (effProcessEvents belongs to the audio thread).
    VstIntPtr dispatcher(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt) override;

    void setParameter(VstInt32 index, float value) override;
    float getParameter(VstInt32 index) override;
    void process(float** inputs, float** outputs, VstInt32 sampleFrames) override;
    void processReplacing(float** inputs, float** outputs, VstInt32 sampleFrames) override;
    void getParameterLabel(VstInt32 index, char* label) override;
    void getParameterDisplay(VstInt32 index, char* text) override;
    void getParameterName(VstInt32 index, char* text) override;
    void suspend() override;
    void resume() override;
    VstInt32 processEvents(VstEvents* events) override;
    bool getEffectName(char* name) override;
    bool getVendorString(char* text) override;
    VstInt32 getVendorVersion() override;
    VstInt32 canDo(char* text) override;

    CSynth* m_pSynth;
    // Set by effClose, on whichever thread it comes: from then on nothing renders, no
    // parameter or event is taken and every dispatcher call answers 0, until the object is
    // deleted.
    std::atomic<bool> m_bClosed{false};

private:
    // effClose: the instance is closed at once, its posted dialogs are dropped and its loops
    // end on every thread, as a person's Cancel ends them. The object is deleted once no call
    // of the host and no loop of the instance is left on any thread's stack: by the thread of
    // its last loop when loops ran, else by this one, each once it has left the library; and
    // on the editor window's own thread while that window lives on another. Until then the
    // library holds its own module.
    void Close();
    // The thread that goes on after the close and its loops: the deletion runs here once the
    // thread has left the library, or on the editor window's thread.
    void TakeDeletion();
    static void AfterLastLoop(void* self);
    // Waits for the calls that other threads have under way (a block, a parameter, a text),
    // then deletes the object.
    static void DeleteOnceCallsEnd(void* self);
    // The parameter component at the index; null outside the list.
    CInstEditFloatPreset* Parameter(VstInt32 index) const;
    // The text at one of the parameter's string inputs, cut to the host's buffer.
};
