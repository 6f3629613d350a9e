/*
 * Sets up the shared mask reader with a plain reader block, the none mask and the routine for poly
 * values.
 */
#include "components/InstSyncToPoly.h"

#include "components/StreamBlockLayouts.h"

void CInstSyncToPoly::LoadBin(CArchive& ar) { LoadGenericRecord(ar); }
void CInstSyncToPoly::SaveBin(CArchive& ar) { SaveGenericRecord(ar, kTypeId); }

void CInstSyncToPoly::Build(CDynCode* unit)
{
    BuildReader(unit, &SyncToPolyTick, MASK_READER_BLOCK_BYTES, kMaskNone,
                "CInstSyncToPoly::InitCodeMMX> pInputFunc==NULL");
}
