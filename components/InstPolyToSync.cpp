/*
 * Builds its block through the shared BuildThreshold, passing PolyToSyncTick and kMaskNone.
 */
#include "components/InstPolyToSync.h"

void CInstPolyToSync::LoadBin(CArchive& ar) { LoadGenericRecord(ar); }
void CInstPolyToSync::SaveBin(CArchive& ar) { SaveGenericRecord(ar, kTypeId); }

void CInstPolyToSync::Build(CDynCode* unit)
{
    BuildThreshold(unit, &PolyToSyncTick, kMaskNone);
}
