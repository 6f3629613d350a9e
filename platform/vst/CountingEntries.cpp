#include "platform/vst/CountingEntries.h"

#include "platform/HostCall.h"
#include "platform/vst/AudioEffect.h"

// The thunks (HostCallEntries.S) and the bodies they run.
extern "C" {
VstIntPtr VSTCALLBACK RavelboxDispatchEntry(AEffect*, VstInt32, VstInt32, VstIntPtr, void*, float) asm(
    "_RavelboxDispatchEntry");
void VSTCALLBACK RavelboxProcessEntry(AEffect*, float**, float**, VstInt32) asm("_RavelboxProcessEntry");
void VSTCALLBACK RavelboxProcessReplacingEntry(AEffect*, float**, float**, VstInt32) asm(
    "_RavelboxProcessReplacingEntry");
void VSTCALLBACK RavelboxSetParameterEntry(AEffect*, VstInt32, float) asm("_RavelboxSetParameterEntry");
float VSTCALLBACK RavelboxGetParameterEntry(AEffect*, VstInt32) asm("_RavelboxGetParameterEntry");

VstIntPtr VSTCALLBACK RavelboxDispatchBody(AEffect* e, VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr,
                                           float opt) asm("_RavelboxDispatchBody");
void VSTCALLBACK RavelboxProcessBody(AEffect* e, float** inputs, float** outputs, VstInt32 frames) asm(
    "_RavelboxProcessBody");
void VSTCALLBACK RavelboxProcessReplacingBody(AEffect* e, float** inputs, float** outputs, VstInt32 frames) asm(
    "_RavelboxProcessReplacingBody");
void VSTCALLBACK RavelboxSetParameterBody(AEffect* e, VstInt32 index, float value) asm("_RavelboxSetParameterBody");
float VSTCALLBACK RavelboxGetParameterBody(AEffect* e, VstInt32 index) asm("_RavelboxGetParameterBody");

void RavelboxEnterEffectCall(AEffect* e) asm("_RavelboxEnterEffectCall");
HMODULE RavelboxLeaveEffectCall(AEffect* e) asm("_RavelboxLeaveEffectCall");
}

VstIntPtr VSTCALLBACK RavelboxDispatchBody(AEffect* e, VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr,
                                           float opt)
{
    return AudioEffect::DispatchEffectClass(e, opcode, index, value, ptr, opt);
}

void VSTCALLBACK RavelboxProcessBody(AEffect* e, float** inputs, float** outputs, VstInt32 frames)
{
    AudioEffect::ProcessClass(e, inputs, outputs, frames);
}

void VSTCALLBACK RavelboxProcessReplacingBody(AEffect* e, float** inputs, float** outputs, VstInt32 frames)
{
    AudioEffect::ProcessReplacingClass(e, inputs, outputs, frames);
}

void VSTCALLBACK RavelboxSetParameterBody(AEffect* e, VstInt32 index, float value)
{
    AudioEffect::SetParameterClass(e, index, value);
}

float VSTCALLBACK RavelboxGetParameterBody(AEffect* e, VstInt32 index)
{
    return AudioEffect::GetParameterClass(e, index);
}

// A call counts for its record from before its body until after it. The count lives with
// the record, which outlives its object: the object is not deleted while a call that found it
// runs, and a call that finds none does nothing (see VstSynth). The count is left before the
// thread's own leaving, which may run the deletion put off on it.
void RavelboxEnterEffectCall(AEffect* e)
{
    RavelboxEnterHostCall();
    if (e)
        HostCallsOf(e).fetch_add(1);
}

HMODULE RavelboxLeaveEffectCall(AEffect* e)
{
    if (e)
        HostCallsOf(e).fetch_sub(1);
    return RavelboxLeaveHostCall();
}

void UseCountingEntries(AEffect* record)
{
    record->dispatcher = &RavelboxDispatchEntry;
    record->process = &RavelboxProcessEntry;
    record->processReplacing = &RavelboxProcessReplacingEntry;
    record->setParameter = &RavelboxSetParameterEntry;
    record->getParameter = &RavelboxGetParameterEntry;
}
