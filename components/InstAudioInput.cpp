/*
 * Copies the synth's sample blocks into a buffer that a unit's stream routine reaches through an
 * address in its data block. InitValues and TriggerId enter the component in a channel list of the
 * synth, and m_channel remembers which. GetPointersLeft builds the data block for a unit and keeps
 * the result in m_build; from then on FillBuffer also writes each start stamp into that block,
 * until a release resets the build.
 */
#include "components/InstAudioInput.h"

#include <algorithm>
#include "components/StreamRoutines.h"
#include "engine/InstInput.h"
#include "engine/PassStamp.h"
#include "engine/Synth.h"
#include "engine/SynthLists.h"
#include "engine/codegen/DynCode.h"
#include "engine/codegen/EngineMutex.h"

namespace {
bool IsChannel(int channel) { return channel >= 0 && channel < CSynth::kAudioInputChannels; }
}

CInstAudioInput::CInstAudioInput(CSynth* synth, CInstModule* parent, CSymbol* symbol, int x, int y, int w,
                                 int h)
    : CInst(synth, parent, symbol, x, y, w, h)
{
}

CInstAudioInput::~CInstAudioInput()
{
    // The synth destroys its components under the engine lock; the list leaves take it
    // again, which the recursive mutex allows.
    if (m_pSynth && m_channel < DWORD(CSynth::kAudioInputChannels))
        LeaveSynthList(m_pSynth->m_audioInputs[m_channel], this);
    m_registrations.LeaveAll(this);
    std::fill(m_buffer.get(), m_buffer.get() + kBufferSamples, 0.0f);
}

// Pulls with a fresh stamp, not with that of the event; an unlinked input reads as channel 0.
int CInstAudioInput::ReadChannel()
{
    CInstInput* in = GetInput(0);
    return in ? in->GetInt(TakePassStamp()) : 0;
}

void CInstAudioInput::InitValues()
{
    const int channel = ReadChannel();
    if (!m_pSynth || !IsChannel(channel))
        return;
    CSingleLock lock(&EngineMutex, true);
    m_pSynth->m_audioInputs[channel].Add(this);
    m_channel = DWORD(channel);
}

void CInstAudioInput::TriggerId(CInst*, UINT, int)
{
    const int channel = ReadChannel();
    // A channel out of range, such as 16, leaves the list membership as it was.
    if (DWORD(channel) == m_channel || !IsChannel(channel) || !m_pSynth)
        return;
    if (m_channel < DWORD(CSynth::kAudioInputChannels)) {
        CInstArray& list = m_pSynth->m_audioInputs[m_channel];
        // Runs backwards because a removal shifts the later entries down. The lock is taken anew
        // for each step, so the size is tested again under it: the list may have shrunk in
        // between.
        for (int i = list.GetSize() - 1; i >= 0; --i) {
            CSingleLock lock(&EngineMutex, true);
            if (i < list.GetSize() && list.GetAt(i) == this)
                list.RemoveAt(i);
        }
    }
    {
        CSingleLock lock(&EngineMutex, true);
        m_pSynth->m_audioInputs[channel].Add(this);
    }
    m_channel = DWORD(channel);
}

void CInstAudioInput::FillBuffer(int count, const float* samples, UINT stamp)
{
    m_blockStart = stamp;
    // The slot lies inside the data block built last, so the start stamp reaches that block
    // without a rebuild.
    if (m_pBlockStartSlot)
        *m_pBlockStartSlot = stamp;
    // The mask holds n to at most 65535, inside the buffer; a count of 512 stays 512. Samples from
    // n on keep their older values.
    const DWORD n = DWORD(count) & kIndexMask;
    float* buffer = m_buffer.get();
    for (DWORD i = 0; i < n; ++i)
        buffer[i] = samples ? samples[i] : 0.0f;
}

BYTE* CInstAudioInput::BuildBlock(CDynCode* unit, const float* samples)
{
    BYTE* block = unit->CarveBlock(kBlockBytes);
    if (!block)
        return nullptr;
    PutBlockWord(block, kStampOffset, kNoStamp);
    PutFloatRow(block, kAudioInputResultRow, 0.0f);
    PutBlockWord(block, kBlockStartOffset, 0);
    // The block holds the buffer's address, not a copy of the samples, so the buffer must live as
    // long as the block is read.
    PutBlockWord(block, kBufferAddressOffset, DWORD(reinterpret_cast<UINT_PTR>(samples)));
    return block;
}

void CInstAudioInput::GetPointersLeft(CDynCode* unit, DWORD* pCode, DWORD* pData, int)
{
    // Further requests for the same unit reuse its build. A null unit builds nothing and gets what
    // the record holds.
    if (unit && !m_build.IsFor(unit->m_id)) {
        m_registrations.Register(unit, this);
        BYTE* block = BuildBlock(unit, m_buffer.get());
        if (block) {
            m_buffer.KeepFor(unit);
            m_pBlockStartSlot = reinterpret_cast<UINT*>(block + kBlockStartOffset);
            const CCodeClosure closure = MakeClosure(AudioInputRoutine(), block);
            m_build.Set(unit->m_id, closure.code, closure.data);
        } else {
            m_pBlockStartSlot = nullptr;
            // Zeros are recorded under the unit's id, so a failed carve is not tried again at each
            // request.
            m_build.Set(unit->m_id, 0, 0);
        }
    }
    m_build.HandOut(pCode, pData);
}

// Record and slot are cleared together; a slot left behind would let FillBuffer write into a block
// no longer in use.
void CInstAudioInput::ResetBuild()
{
    m_build = CBuildRecord();
    m_pBlockStartSlot = nullptr;
}

void CInstAudioInput::ReleaseDynCode(CDynCode* unit)
{
    m_registrations.Forget(unit);
    // The feed must not write into the block of a released unit.
    if (unit && m_build.IsFor(unit->m_id))
        ResetBuild();
}

void CInstAudioInput::ReleaseResources() { ResetBuild(); }

void CInstAudioInput::LoadBin(CArchive& ar) { LoadGenericRecord(ar); }
void CInstAudioInput::SaveBin(CArchive& ar) { SaveGenericRecord(ar, kTypeId); }
