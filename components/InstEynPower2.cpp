#include "components/InstEynPower2.h"

void CInstEynPower2::LoadBin(CArchive& ar) { LoadGenericRecord(ar); }
void CInstEynPower2::SaveBin(CArchive& ar) { SaveGenericRecord(ar, kTypeId); }
// Contributes no instructions to the group's routine.
void CInstEynPower2::GetDynCodeLeft(CDynCode*, BYTE*, int*, int) {}
