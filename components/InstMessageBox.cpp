#include "components/InstMessageBox.h"

void CInstMessageBox::LoadBin(CArchive& ar) { LoadGenericRecord(ar); }
void CInstMessageBox::SaveBin(CArchive& ar) { SaveGenericRecord(ar, kTypeId); }
