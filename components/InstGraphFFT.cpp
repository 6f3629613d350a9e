#include "components/InstGraphFFT.h"

void CInstGraphFFT::LoadBin(CArchive& ar) { LoadGenericRecord(ar); }
void CInstGraphFFT::SaveBin(CArchive& ar) { SaveGenericRecord(ar, kTypeId); }
