/*
 * Saves the record under this type's id; the edge detection is inherited.
 */
#include "components/InstBoolRiseTrigger.h"

void CInstBoolRiseTrigger::LoadBin(CArchive& ar) { LoadGenericRecord(ar); }
void CInstBoolRiseTrigger::SaveBin(CArchive& ar) { SaveGenericRecord(ar, kTypeId); }
