/*
 * Supplies only its own tick, block size, mask and message; the shared BuildReader sets up the
 * unit's block.
 */
#include "components/InstPTrigToPoly.h"

#include "components/StreamBlockLayouts.h"

void CInstPTrigToPoly::LoadBin(CArchive& ar) { LoadGenericRecord(ar); }
void CInstPTrigToPoly::SaveBin(CArchive& ar) { SaveGenericRecord(ar, kTypeId); }

void CInstPTrigToPoly::Build(CDynCode* unit)
{
    BuildReader(unit, &PTrigToPolyTick, MASK_READER_BLOCK_BYTES, kMaskNone,
                "CInstPTrigToPoly::InitCodeMMX> pInputFunc==NULL");
}
