#include "components/InstEynFloat.h"

void CInstEynFloat::LoadBin(CArchive& ar) { LoadGenericRecord(ar); }
void CInstEynFloat::SaveBin(CArchive& ar) { SaveGenericRecord(ar, kTypeId); }
// Contributes no instructions to the group's routine.
void CInstEynFloat::GetDynCodeLeft(CDynCode*, BYTE*, int*, int) {}
