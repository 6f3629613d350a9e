/*
 * Reads and writes the generic record, saved under type id 37.
 */
#include "components/InstMultFloat.h"

void CInstMultFloat::LoadBin(CArchive& ar) { LoadGenericRecord(ar); }
void CInstMultFloat::SaveBin(CArchive& ar) { SaveGenericRecord(ar, kTypeId); }
