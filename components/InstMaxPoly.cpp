/*
 * Reads and writes the generic record, saved under type id 291.
 */
#include "components/InstMaxPoly.h"

void CInstMaxPoly::LoadBin(CArchive& ar) { LoadGenericRecord(ar); }
void CInstMaxPoly::SaveBin(CArchive& ar) { SaveGenericRecord(ar, kTypeId); }
