/*
 * Lets a marker component be destroyed without leaving its module a dangling pointer, and without
 * clearing another marker the module names instead.
 */
#include "frontpanel/InstDev.h"

#include "engine/InstModule.h"

CInstDev::CInstDev(CSynth* synth, CInstModule* parent, CSymbol* symbol, int x, int y, int frontX, int frontY)
    : CInst(synth, parent, symbol, x, y, frontX, frontY)
{
}

CInstDev::~CInstDev()
{
    if (m_pParent && m_pParent->m_pDev == this)
        m_pParent->m_pDev = nullptr;
}

void CInstDev::LoadBin(CArchive& ar) { LoadGenericRecord(ar); }
void CInstDev::SaveBin(CArchive& ar) { SaveGenericRecord(ar, kTypeId); }
