// The synth's audio block: the input feeds, the render loop over the compiled outputs,
// the end-of-block voice check and the right channel.
#include "engine/Synth.h"

#include "engine/Pitch.h"
#include "engine/codegen/DynCode.h"
#include "engine/codegen/EngineMutex.h"

namespace {
// The fixed voice of the synth's own unit: every stream compiled there has a note, a
// velocity and an open gate in lane 0.
constexpr int kOutputUnitNote = 62;
constexpr float kOutputUnitVelocity = 1.0f;

void WriteSilence(float* buffer, int n, BlockMode mode)
{
    if (!buffer || mode != BlockMode::Replacing)
        return;
    for (int i = 0; i < n; ++i)
        buffer[i] = 0.0f;
}

void AskForClosure(CInst* output, CDynCode* unit, CCodeClosure& closure)
{
    DWORD code = 0;
    DWORD data = 0;
    if (output)
        output->GetInputPointers(unit, &code, &data);
    closure.code = code;
    closure.data = data;
}
}

void CSynth::ProcessBlock(float** inputs, float** outputs, int n, BlockMode mode)
{
    if (n < 0)
        n = 0;
    // An instrument declares no inputs, so its host hands over no input channels.
    const bool hasInputs = inputs && !m_bInstrument;
    FeedAudioInput(0, n, hasInputs ? inputs[0] : nullptr);
    FeedAudioInput(1, n, hasInputs ? inputs[1] : nullptr);
    RenderBlock(n, outputs ? outputs[0] : nullptr, mode);
    WriteRightChannel(n, outputs ? outputs[1] : nullptr, mode);
    m_bFillingBuffer = 0;
}

void CSynth::FeedAudioInput(int channel, int n, const float* buffer)
{
    // Each listed component gets the block with the stamp its first tick will carry; a
    // host that hands over no input buffer is heard as silence.
    CSingleLock lock(&EngineMutex, true);
    if (channel < 0 || channel >= kAudioInputChannels)
        return;
    if (n < 0)
        n = 0;
    CInstArray& list = m_audioInputs[channel];
    for (int i = 0; i < list.GetSize(); ++i)
        if (CInst* input = list.GetAt(i))
            input->FillBuffer(n, buffer, m_sampleStamp);
}

void CSynth::RenderBlock(int n, float* left, BlockMode mode)
{
    CSingleLock lock(&EngineMutex, true);
    m_bFillingBuffer = 1;
    m_bBlockRendered = 0;
    if (m_pLeftOut && m_pRightOut) {
        // The right channel's buffer grows to the largest block and is kept: a block
        // allocates nothing once the host's block size has been seen.
        if (!m_pRightBuffer || n > m_rightBufferCapacity) {
            delete[] m_pRightBuffer;
            m_pRightBuffer = new float[size_t(n) + 1];
            m_rightBufferCapacity = n;
        }
        // The outputs start before the first sample that is rendered.
        if (n > 0 && !m_bFirstSampleDone)
            StartOutputs();
        // Both outputs fed by one stream: a routine answers a second call at the same stamp
        // from its cache, so the right sample is the left one.
        const bool oneStream =
            m_leftClosure.code == m_rightClosure.code && m_leftClosure.data == m_rightClosure.data;
        for (int i = 0; i < n; ++i) {
            const UINT s = m_sampleStamp;
            const float leftSample = CallClosureLane0(&m_leftClosure, s);
            const float rightSample = oneStream ? leftSample : CallClosureLane0(&m_rightClosure, s);
            if (left) {
                if (mode == BlockMode::Adding)
                    left[i] += leftSample;
                else
                    left[i] = leftSample;
            }
            m_pRightBuffer[i] = rightSample;
            if (m_perSampleList.GetSize() > 0)
                CallPerSampleList(s);
            m_sampleStamp = s + 1;
        }
        m_bBlockRendered = 1;
    } else {
        WriteSilence(left, n, mode);
    }
    const ULONGLONG position = ULONGLONG(m_samplePos);
    for (int k = 0; k < m_blockHooks.GetSize(); ++k)
        m_blockHooks.GetAt(k)->RenderHook(DWORD(position), DWORD(position >> 32), DWORD(n), m_blockCount);
    CheckVoiceUnits();
    m_bFillingBuffer = 0;
}

void CSynth::StartOutputs()
{
    m_pOutputUnit->m_notes[0] = kOutputUnitNote;
    AskForClosure(m_pLeftOut, m_pOutputUnit, m_leftClosure);
    AskForClosure(m_pRightOut, m_pOutputUnit, m_rightClosure);
    m_pOutputUnit->SetLaneFreq(0, LaneFrequency(kOutputUnitNote));
    m_pOutputUnit->SetLaneVel(0, kOutputUnitVelocity);
    m_pOutputUnit->ResetVoice(0);
    m_pOutputUnit->NoteOn(0);
    m_bFirstSampleDone = 1;
}

void CSynth::CallPerSampleList(UINT stamp)
{
    // A member may leave the list during its call: then the next member has moved into its
    // place and is called next, so each one listed when the calls began is called once.
    // The list is not copied per tick; its length is read anew at every step.
    for (int k = 0; k < m_perSampleList.GetSize();) {
        CInst* member = m_perSampleList.GetAt(k);
        member->CaptureSample(stamp);
        if (k < m_perSampleList.GetSize() && m_perSampleList.GetAt(k) == member)
            ++k;
    }
}

void CSynth::CheckVoiceUnits()
{
    // A unit whose lanes have all ended is released, and its release takes it off the
    // list; every unit listed when the check began is examined once.
    m_unitsToCheck.Copy(m_voiceUnits);
    for (int k = 0; k < m_unitsToCheck.GetSize(); ++k) {
        CDynCode* unit = m_unitsToCheck.GetAt(k);
        bool listed = false;
        for (int i = 0; i < m_voiceUnits.GetSize() && !listed; ++i)
            listed = m_voiceUnits.GetAt(i) == unit;
        if (!listed)
            continue;
        bool idle = true;
        for (short lane = 0; lane < kLaneCount; ++lane) {
            unit->CheckVoiceEnd(lane);
            idle = idle && !unit->m_active[lane];
        }
        unit->ReleaseIfIdle();
        // The holder normally takes the unit off; one whose holder is gone must not stay.
        if (idle)
            RemoveVoiceUnit(unit);
    }
}

void CSynth::WriteRightChannel(int n, float* right, BlockMode mode)
{
    CSingleLock lock(&EngineMutex, true);
    m_bFillingBuffer = 1;
    if (m_bBlockRendered && m_pRightBuffer && right) {
        for (int i = 0; i < n; ++i) {
            if (mode == BlockMode::Adding)
                right[i] += m_pRightBuffer[i];
            else
                right[i] = m_pRightBuffer[i];
        }
    } else {
        WriteSilence(right, n, mode);
    }
    m_samplePos += n;
    m_blockCount += 1;
    m_bFillingBuffer = 0;
}
