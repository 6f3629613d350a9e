#include "components/InstEynFreqToTableIndex.h"

void CInstEynFreqToTableIndex::LoadBin(CArchive& ar) { LoadGenericRecord(ar); }
void CInstEynFreqToTableIndex::SaveBin(CArchive& ar) { SaveGenericRecord(ar, kTypeId); }
// Contributes no instructions to the group's routine.
void CInstEynFreqToTableIndex::GetDynCodeLeft(CDynCode*, BYTE*, int*, int) {}
