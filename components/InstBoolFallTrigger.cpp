/*
 * Saves the record under this type's id; the edge detection is inherited.
 */
#include "components/InstBoolFallTrigger.h"

void CInstBoolFallTrigger::LoadBin(CArchive& ar) { LoadGenericRecord(ar); }
void CInstBoolFallTrigger::SaveBin(CArchive& ar) { SaveGenericRecord(ar, kTypeId); }
