#include "components/InstEynDelay.h"

void CInstEynDelay::LoadBin(CArchive& ar) { LoadGenericRecord(ar); }
void CInstEynDelay::SaveBin(CArchive& ar) { SaveGenericRecord(ar, kTypeId); }
// Contributes no instructions to the group's routine.
void CInstEynDelay::GetDynCodeLeft(CDynCode*, BYTE*, int*, int) {}
