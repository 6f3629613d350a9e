/*
 * Plays a stereo sound from two arrays that are filled from a wave file or from a saved record. A
 * request at an output builds a block over the matching array, once per unit, and ties the sample
 * memory to that unit. Blocks read the arrays in place, so a new load is also heard through blocks
 * built before it.
 */
#include "components/InstWaveFile.h"

#include <algorithm>
#include <new>
#include "components/InstAudioInput.h"
#include "components/StreamRoutines.h"
#include "components/io/MmioWaveFile.h"
#include "engine/InstInput.h"
#include "engine/codegen/DynCode.h"
#include "platform/Archive.h"
#include "platform/MessageBox.h"

namespace {
const ULONGLONG kRecordFrameBytes = 8; // f32 left, f32 right
const DWORD kFileFrameBytes = 4;       // i16 left, i16 right
const float kSampleScale = 3.0518509e-5f; // nearest to 1/32767

float SampleAt(const BYTE* bytes)
{
    // The low byte comes first, and the cast to short restores the sign: bytes 0x00, 0x80 form
    // 0x8000, which is -32768 and scales to about -1.00003, while 32767 gives 1.0.
    return float(short(WORD(bytes[0] | bytes[1] << 8))) * kSampleScale;
}
}

CInstWaveFile::CInstWaveFile(CSynth* synth, CInstModule* parent, CSymbol* symbol, int x, int y, int frontX,
                             int frontY)
    : CInst(synth, parent, symbol, x, y, frontX, frontY)
{
}

CInstWaveFile::~CInstWaveFile()
{
    m_pReader.reset();
    m_registrations.LeaveAll(this);
}

void CInstWaveFile::TriggerId(CInst*, UINT, int index)
{
    if (index == 0)
        Load();
}

void CInstWaveFile::Load()
{
    CInstInput* input = GetInput(0);
    const CString name = input ? input->GetString() : CString();
    // The previous reader is dropped before the new one opens, so after a failed load m_pReader is
    // null.
    m_pReader.reset();
    auto reader = std::make_unique<CMmioWaveFile>();
    if (reader->Open(name, nullptr, CMmioWaveFile::kRead) != S_OK || reader->ResetFile() != S_OK) {
        // The arrays keep what they held, so the old sound plays on; a save writes none.
        AfxMessageBox("CInstWaveFile::TriggerId> failed to open file", MB_OK);
        m_frameCount = 0;
        return;
    }
    // The division cuts off a trailing part of a frame: 10 bytes of data give 2 frames.
    const DWORD frames = std::min<DWORD>(reader->GetSize() / kFileFrameBytes, kMaxFrames);
    std::unique_ptr<BYTE[]> bytes(new (std::nothrow) BYTE[frames * kFileFrameBytes + 1]);
    DWORD delivered = 0;
    HRESULT read = E_OUTOFMEMORY;
    // Without a buffer, delivered stays 0, so the arrays end up silent and the frame count 0.
    if (bytes)
        read = reader->Read(bytes.get(), frames * kFileFrameBytes, &delivered);
    // Playback runs over all 65536 frames whatever the count is, so the part behind a shorter
    // sound has to be silent.
    std::fill(m_left, m_left + kMaxFrames, 0.0f);
    std::fill(m_right, m_right + kMaxFrames, 0.0f);
    // Only frames that really arrived are converted and counted.
    const DWORD converted = std::min(delivered / kFileFrameBytes, frames);
    for (DWORD i = 0; i < converted; ++i) {
        m_left[i] = SampleAt(&bytes[kFileFrameBytes * i]);
        m_right[i] = SampleAt(&bytes[kFileFrameBytes * i + 2]);
    }
    m_frameCount = int(converted);
    if (read != S_OK)
        AfxMessageBox("CInstWaveFile::TriggerId> file ends inside its data", MB_OK);
    else if (frames == 0)
        AfxMessageBox("CInstWaveFile::TriggerId> no samples in file", MB_OK);
    m_pReader = std::move(reader);
}

void CInstWaveFile::GetPointersLeft(CDynCode* unit, DWORD* pCode, DWORD* pData, int index)
{
    if (index < 0 || index >= kOutputs)
        return;
    CBuildRecord& build = m_builds[index];
    if (unit && !build.IsFor(unit->m_id)) {
        m_registrations.Register(unit, this);
        BYTE* block = CInstAudioInput::BuildBlock(unit, index == 0 ? m_left : m_right);
        if (block)
            m_samples.KeepFor(unit);
        const CCodeClosure closure = block ? MakeClosure(AudioInputRoutine(), block) : CCodeClosure();
        // A failed block is recorded as 0, 0, and this unit does not try again.
        build.Set(unit->m_id, closure.code, closure.data);
        m_pBlockStartSlots[index] =
            block ? reinterpret_cast<UINT*>(block + CInstAudioInput::kBlockStartOffset) : nullptr;
    }
    if (pCode)
        *pCode = build.m_closure.code;
    if (pData)
        *pData = build.m_closure.data;
}

void CInstWaveFile::ReleaseDynCode(CDynCode* unit) { m_registrations.Forget(unit); }

void CInstWaveFile::LoadBin(CArchive& ar)
{
    LoadGenericRecord(ar);
    // Cleared before the count is checked, so a refused record leaves silence and no frames to
    // save.
    std::fill(m_left, m_left + kMaxFrames, 0.0f);
    std::fill(m_right, m_right + kMaxFrames, 0.0f);
    m_frameCount = 0;
    // The check below multiplies in 64 bits, because kRecordFrameBytes is a ULONGLONG, so a huge
    // count cannot wrap round and pass.
    DWORD count = 0;
    ar >> count;
    // A count beyond the data cannot be real: refuse it before reading frames.
    if (count * kRecordFrameBytes > ar.BytesLeft())
        throw CArchiveException(CArchiveException::endOfFile);
    // With a count of 70000, frames 65536 to 69999 are read and dropped, which leaves the archive
    // positioned behind this record.
    for (DWORD i = 0; i < count; ++i) {
        float left = 0.0f;
        float right = 0.0f;
        ar >> left >> right;
        if (i < DWORD(kMaxFrames)) {
            m_left[i] = left;
            m_right[i] = right;
        }
    }
    m_frameCount = int(std::min<DWORD>(count, kMaxFrames));
}

void CInstWaveFile::SaveBin(CArchive& ar)
{
    SaveGenericRecord(ar, kTypeId);
    // m_frameCount is a public field; the clamp keeps the loop inside the arrays whatever was
    // stored there.
    int count = std::clamp(m_frameCount, 0, kMaxFrames);
    ar << DWORD(count);
    for (int i = 0; i < count; ++i)
        ar << m_left[i] << m_right[i];
}
