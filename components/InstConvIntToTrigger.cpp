/*
 * Passes events on without reading the integer, so an event that brings an unchanged value fires
 * too.
 */
#include "components/InstConvIntToTrigger.h"

#include "engine/InstOutput.h"

void CInstConvIntToTrigger::LoadBin(CArchive& ar) { LoadGenericRecord(ar); }
void CInstConvIntToTrigger::SaveBin(CArchive& ar) { SaveGenericRecord(ar, kTypeId); }

void CInstConvIntToTrigger::TriggerId(CInst* sender, UINT stamp, int)
{
    if (CInstOutput* out = GetOutput(0))
        out->TriggerId(sender, stamp);
}
