/*
 * Enters the component in its module's help slot on construction and takes it out on destruction,
 * both only under the matching symbol key.
 */
#include "components/InstXInHelp.h"

#include "engine/InstModule.h"
#include "engine/symbols/Symbol.h"

namespace {
const char kHelpKey[] = "XInHelp";
}

CInstXInHelp::CInstXInHelp(CSynth* synth, CInstModule* parent, CSymbol* symbol, int x, int y, int frontX,
                           int frontY)
    : CInst(synth, parent, symbol, x, y, frontX, frontY), m_pModule(parent)
{
    if (synth && m_pModule && HasHelpKey())
        m_pModule->m_pHelpInput = this;
}

CInstXInHelp::~CInstXInHelp()
{
    // HasHelpKey reads m_pSymbol, so a symbol still set must be alive here; the last test spares a
    // later component that took the slot.
    if (m_pModule && HasHelpKey() && m_pModule->m_pHelpInput == this)
        m_pModule->m_pHelpInput = nullptr;
}

bool CInstXInHelp::HasHelpKey() const { return m_pSymbol && m_pSymbol->m_key == kHelpKey; }

void CInstXInHelp::LoadBin(CArchive& ar) { LoadGenericRecord(ar); }
void CInstXInHelp::SaveBin(CArchive& ar) { SaveGenericRecord(ar, kTypeId); }
