#include "components/InstEynADSR.h"

void CInstEynADSR::LoadBin(CArchive& ar) { LoadGenericRecord(ar); }
void CInstEynADSR::SaveBin(CArchive& ar) { SaveGenericRecord(ar, kTypeId); }
// Contributes no instructions to the group's routine.
void CInstEynADSR::GetDynCodeLeft(CDynCode*, BYTE*, int*, int) {}
