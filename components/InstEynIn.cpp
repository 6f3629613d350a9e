#include "components/InstEynIn.h"

void CInstEynIn::LoadBin(CArchive& ar) { LoadGenericRecord(ar); }
void CInstEynIn::SaveBin(CArchive& ar) { SaveGenericRecord(ar, kTypeId); }
// Contributes no instructions to the group's routine.
void CInstEynIn::GetDynCodeLeft(CDynCode*, BYTE*, int*, int) {}
