#include "components/InstBSwitchPoly.h"

void CInstBSwitchPoly::LoadBin(CArchive& ar) { LoadGenericRecord(ar); }
void CInstBSwitchPoly::SaveBin(CArchive& ar) { SaveGenericRecord(ar, kTypeId); }
