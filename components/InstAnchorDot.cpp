#include "components/InstAnchorDot.h"

void CInstAnchorDot::LoadBin(CArchive& ar) { LoadGenericRecord(ar); }
void CInstAnchorDot::SaveBin(CArchive& ar) { SaveGenericRecord(ar, kTypeId); }
