#include "components/InstEynToInt.h"

void CInstEynToInt::LoadBin(CArchive& ar) { LoadGenericRecord(ar); }
void CInstEynToInt::SaveBin(CArchive& ar) { SaveGenericRecord(ar, kTypeId); }
// Contributes no instructions to the group's routine.
void CInstEynToInt::GetDynCodeLeft(CDynCode*, BYTE*, int*, int) {}
