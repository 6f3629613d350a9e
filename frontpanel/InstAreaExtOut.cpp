/*
 * Passes the area at input 0 on to whoever asks output 0, and makes itself reachable through the
 * module's m_pAreaOut pointer while it lives.
 */
#include "frontpanel/InstAreaExtOut.h"

#include "engine/InstInput.h"
#include "engine/InstModule.h"
#include "frontpanel/PanelChain.h"

CInstAreaExtOut::CInstAreaExtOut(CSynth* synth, CInstModule* parent, CSymbol* symbol, int x, int y, int frontX,
                                 int frontY)
    : CInst(synth, parent, symbol, x, y, frontX, frontY), m_pModule(parent)
{
    if (m_pModule)
        m_pModule->m_pAreaOut = this;
}

CInstAreaExtOut::~CInstAreaExtOut()
{
    // Another instance may have registered since, and its pointer must not be cleared.
    if (m_pModule && m_pModule->m_pAreaOut == this)
        m_pModule->m_pAreaOut = nullptr;
}

void CInstAreaExtOut::GetAreaLeft(float* x, float* y, float* w, float* h, UINT stamp, int index)
{
    if (index != 0)
        return;
    if (CInstInput* in = GetInput(0))
        in->GetAreaLeft(x, y, w, h, stamp);
    // Runs without a link too, so the caller's own size is then adjusted.
    GivePanelABox(w, h);
}

void CInstAreaExtOut::LoadBin(CArchive& ar) { LoadGenericRecord(ar); }
void CInstAreaExtOut::SaveBin(CArchive& ar) { SaveGenericRecord(ar, kTypeId); }
