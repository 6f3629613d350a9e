#include "components/InstEynSaw.h"

void CInstEynSaw::LoadBin(CArchive& ar) { LoadGenericRecord(ar); }
void CInstEynSaw::SaveBin(CArchive& ar) { SaveGenericRecord(ar, kTypeId); }
// Contributes no instructions to the group's routine.
void CInstEynSaw::GetDynCodeLeft(CDynCode*, BYTE*, int*, int) {}
