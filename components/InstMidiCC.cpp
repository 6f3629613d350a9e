#include "components/InstMidiCC.h"

void CInstMidiCC::LoadBin(CArchive& ar) { LoadGenericRecord(ar); }
void CInstMidiCC::SaveBin(CArchive& ar) { SaveGenericRecord(ar, kTypeId); }
