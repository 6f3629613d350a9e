#include "components/InstRTWave.h"

#include "components/SynthLists.h"
#include "engine/Synth.h"

CInstRTWave::~CInstRTWave()
{
    if (m_pSynth)
        LeaveSynthList(m_pSynth->m_perSampleList, this);
}

void CInstRTWave::LoadBin(CArchive& ar) { LoadGenericRecord(ar); }
void CInstRTWave::SaveBin(CArchive& ar) { SaveGenericRecord(ar, kTypeId); }
