/*
 * Answers for its pass-through base whether the stream is on, from input 1.
 */
#include "components/InstBSwitchPoly.h"

#include "engine/InstInput.h"
#include "engine/PortGuard.h"

namespace {
const int kSwitchInput = 1;
}

void CInstBSwitchPoly::LoadBin(CArchive& ar) { LoadGenericRecord(ar); }
void CInstBSwitchPoly::SaveBin(CArchive& ar) { SaveGenericRecord(ar, kTypeId); }

bool CInstBSwitchPoly::IsOn()
{
    // Too deep a nesting counts as off, before the boolean is pulled any further.
    if (m_nesting > kMaxPortNesting)
        return false;
    CInstInput* in = GetInput(kSwitchInput);
    return in && in->GetBool();
}
