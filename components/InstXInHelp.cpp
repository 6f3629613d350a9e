#include "components/InstXInHelp.h"

void CInstXInHelp::LoadBin(CArchive& ar) { LoadGenericRecord(ar); }
void CInstXInHelp::SaveBin(CArchive& ar) { SaveGenericRecord(ar, kTypeId); }
