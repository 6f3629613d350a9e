#include "components/InstAudioInput.h"

#include "components/SynthLists.h"
#include "engine/Synth.h"

CInstAudioInput::~CInstAudioInput()
{
    if (m_pSynth && m_channel < DWORD(CSynth::kAudioInputChannels))
        LeaveSynthList(m_pSynth->m_audioInputs[m_channel], this);
}

void CInstAudioInput::LoadBin(CArchive& ar) { LoadGenericRecord(ar); }
void CInstAudioInput::SaveBin(CArchive& ar) { SaveGenericRecord(ar, kTypeId); }
