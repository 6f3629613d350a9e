// The extended plug-in base: events, capability queries, names and versions on top of
// AudioEffect, and the host requests an instrument makes (MIDI wanted, synth flag).
#pragma once
#include "platform/vst/AudioEffect.h"

// The interface version the base classes implement: accumulating process included.
constexpr VstInt32 kVstVersion = 2300;

class AudioEffectX : public AudioEffect {
public:
    AudioEffectX(audioMasterCallback audioMaster, VstInt32 numPrograms, VstInt32 numParams);

    VstIntPtr dispatcher(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt) override;

    // The host's events for the next block; the answer goes back to the host.
    virtual VstInt32 processEvents(VstEvents* events);
    virtual bool canParameterBeAutomated(VstInt32 index);
    virtual bool getProgramNameIndexed(VstInt32 category, VstInt32 index, char* text);
    virtual VstPlugCategory getPlugCategory();
    virtual bool getEffectName(char* name);
    virtual bool getVendorString(char* text);
    virtual bool getProductString(char* text);
    virtual VstInt32 getVendorVersion();
    // 1: can do, -1: cannot, 0: does not know.
    virtual VstInt32 canDo(char* text);
    virtual VstInt32 getVstVersion();

    // Asks the host for MIDI events (audioMasterWantMidi with the filter as value).
    virtual void wantEvents(VstInt32 filter = 1);
    // Sets or clears effFlagsIsSynth.
    virtual void isSynth(bool state = true);
};
