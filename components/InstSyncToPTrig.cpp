/*
 * Hands the shared mask reader an edge block, the all-ones mask and the tick routine, leaving the
 * building to the base class.
 */
#include "components/InstSyncToPTrig.h"

#include "components/StreamBlockLayouts.h"

void CInstSyncToPTrig::LoadBin(CArchive& ar) { LoadGenericRecord(ar); }
void CInstSyncToPTrig::SaveBin(CArchive& ar) { SaveGenericRecord(ar, kTypeId); }

void CInstSyncToPTrig::Build(CDynCode* unit)
{
    BuildReader(unit, &SyncToPTrigTick, MASK_EDGE_BLOCK_BYTES, kMaskAllOnes,
                "CInstSyncToPTrig::InitCodeMMX> pInputFunc==NULL");
}
