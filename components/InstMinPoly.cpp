/*
 * Reads and writes the generic record, saved under type id 292.
 */
#include "components/InstMinPoly.h"

void CInstMinPoly::LoadBin(CArchive& ar) { LoadGenericRecord(ar); }
void CInstMinPoly::SaveBin(CArchive& ar) { SaveGenericRecord(ar, kTypeId); }
