/*
 * Answers the opcodes for events, names, versions and capabilities, and passes the others down to
 * AudioEffect's dispatcher. The defaults claim little: no events handled, no names known. The
 * synth flag lives in the shared effect record, where isSynth writes it and getPlugCategory reads
 * it back.
 */
#include "platform/vst/AudioEffectX.h"

AudioEffectX::AudioEffectX(audioMasterCallback audioMaster, VstInt32 numPrograms, VstInt32 numParams)
    : AudioEffect(audioMaster, numPrograms, numParams)
{
}

VstIntPtr AudioEffectX::dispatcher(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt)
{
    switch (opcode) {
    // The list goes as the host gave it, null or not: the plug-in answers for it.
    case effProcessEvents:
        return processEvents(static_cast<VstEvents*>(ptr));
    case effCanBeAutomated:
        return canParameterBeAutomated(index) ? 1 : 0;
    case effGetProgramNameIndexed: {
        bool known = false;
        // The host sends the category in value and the program in index. TextToHost runs the
        // lambda before it returns, even for a null buffer, so known is settled by then. On false
        // the host still receives the scratch text, which is empty unless the operation wrote
        // some.
        TextToHost(ptr, kVstMaxProgNameLen,
                   [&](char* text) { known = getProgramNameIndexed(static_cast<VstInt32>(value), index, text); });
        return known ? 1 : 0;
    }
    case effGetPlugCategory:
        return getPlugCategory();
    case effGetEffectName: {
        bool known = false;
        TextToHost(ptr, kVstMaxEffectNameLen, [&](char* text) { known = getEffectName(text); });
        return known ? 1 : 0;
    }
    case effGetVendorString: {
        bool known = false;
        TextToHost(ptr, kVstMaxVendorStrLen, [&](char* text) { known = getVendorString(text); });
        return known ? 1 : 0;
    }
    case effGetProductString: {
        bool known = false;
        TextToHost(ptr, kVstMaxProductStrLen, [&](char* text) { known = getProductString(text); });
        return known ? 1 : 0;
    }
    case effGetVendorVersion:
        return getVendorVersion();
    case effCanDo:
        // A null question gets 0, the same answer as for an unknown one.
        return ptr ? canDo(static_cast<char*>(ptr)) : 0;
    case effGetVstVersion:
        return getVstVersion();
    default:
        // Returned directly with no member read afterwards, because effClose deletes this object
        // in there.
        return AudioEffect::dispatcher(opcode, index, value, ptr, opt);
    }
}

VstInt32 AudioEffectX::processEvents(VstEvents*) { return 0; }
bool AudioEffectX::canParameterBeAutomated(VstInt32) { return true; }
bool AudioEffectX::getProgramNameIndexed(VstInt32, VstInt32, char*) { return false; }

VstPlugCategory AudioEffectX::getPlugCategory()
{
    return (cEffect.flags & effFlagsIsSynth) ? kPlugCategSynth : kPlugCategUnknown;
}

bool AudioEffectX::getEffectName(char*) { return false; }
bool AudioEffectX::getVendorString(char*) { return false; }
bool AudioEffectX::getProductString(char*) { return false; }
VstInt32 AudioEffectX::getVendorVersion() { return 0; }
VstInt32 AudioEffectX::canDo(char*) { return 0; }
VstInt32 AudioEffectX::getVstVersion() { return kVstVersion; }

void AudioEffectX::wantEvents(VstInt32 filter)
{
    // The filter travels in value, with index left at 0. Without a host callback the request is
    // dropped silently.
    if (audioMaster)
        audioMaster(&cEffect, audioMasterWantMidi, 0, filter, nullptr, 0.0f);
}

void AudioEffectX::isSynth(bool state)
{
    if (state)
        cEffect.flags |= effFlagsIsSynth;
    else
        cEffect.flags &= ~effFlagsIsSynth;
}
