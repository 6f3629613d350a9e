/*
 * Ends a mono stream at one of the synth's two output channels. A unit announced from upstream is
 * answered with a closure request that goes back up through input 0, and audio requests are handed
 * to the producer there. The channel fixed at construction decides which synth entry the
 * destructor empties and which type id is saved.
 */
#include "components/InstRightOut.h"

#include "components/InstLeftOut.h"
#include "engine/InstInput.h"
#include "engine/Synth.h"

CInstRightOut::CInstRightOut(CSynth* synth, CInstModule* parent, CSymbol* symbol, int x, int y, int frontX,
                             int frontY)
    : CInstRightOut(synth, parent, symbol, x, y, frontX, frontY, Channel::Right)
{
}

CInstRightOut::CInstRightOut(CSynth* synth, CInstModule* parent, CSymbol* symbol, int x, int y, int frontX,
                             int frontY, Channel channel)
    : CInst(synth, parent, symbol, x, y, frontX, frontY), m_channel(channel)
{
}

CInstRightOut::~CInstRightOut()
{
    if (!m_pSynth)
        return;
    if (m_channel == Channel::Left)
        m_pSynth->m_pLeftOut = nullptr;
    else
        m_pSynth->m_pRightOut = nullptr;
}

void CInstRightOut::GetInputPointers(CDynCode* unit, DWORD* pCode, DWORD* pData)
{
    if (pCode)
        *pCode = 0;
    if (pData)
        *pData = 0;
    if (CInstInput* in = GetInput(0))
        in->GetPointersLeft(unit, pCode, pData);
}

void CInstRightOut::BuildCodeRight(CDynCode* unit, int)
{
    // The request makes every component upstream build its block in the unit; the
    // closure itself is not played.
    DWORD code = 0;
    DWORD data = 0;
    GetInputPointers(unit, &code, &data);
}

void CInstRightOut::AudioLeft(DWORD word)
{
    if (CInstInput* in = GetInput(0))
        in->AudioLeft(word);
}

// The qualified call binds to this class's own AudioLeft, so an override in a derived class is not
// reached from here.
void CInstRightOut::Audio2Left(DWORD word) { CInstRightOut::AudioLeft(word); }

void CInstRightOut::ReleaseDynCode(CDynCode* unit)
{
    if (m_pSynth)
        m_pSynth->RemoveMonoUnit(unit);
}

void CInstRightOut::LoadBin(CArchive& ar) { LoadGenericRecord(ar); }
void CInstRightOut::SaveBin(CArchive& ar)
{
    // The channel picks the id, so a left output that runs this code is not saved as a right one.
    SaveGenericRecord(ar, m_channel == Channel::Left ? CInstLeftOut::kTypeId : kTypeId);
}
