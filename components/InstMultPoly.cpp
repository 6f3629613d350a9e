/*
 * Reads and writes the generic record, saved under type id 45.
 */
#include "components/InstMultPoly.h"

void CInstMultPoly::LoadBin(CArchive& ar) { LoadGenericRecord(ar); }
void CInstMultPoly::SaveBin(CArchive& ar) { SaveGenericRecord(ar, kTypeId); }
