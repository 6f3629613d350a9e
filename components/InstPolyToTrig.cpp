/*
 * Uses the same BuildThreshold as CInstPolyToSync, but passes PolyToTrigTick and kMaskAllOnes.
 */
#include "components/InstPolyToTrig.h"

void CInstPolyToTrig::LoadBin(CArchive& ar) { LoadGenericRecord(ar); }
void CInstPolyToTrig::SaveBin(CArchive& ar) { SaveGenericRecord(ar, kTypeId); }

void CInstPolyToTrig::Build(CDynCode* unit)
{
    BuildThreshold(unit, &PolyToTrigTick, kMaskAllOnes);
}
