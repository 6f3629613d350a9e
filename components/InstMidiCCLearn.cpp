#include "components/InstMidiCCLearn.h"

void CInstMidiCCLearn::LoadBin(CArchive& ar) { LoadGenericRecord(ar); }
void CInstMidiCCLearn::SaveBin(CArchive& ar) { SaveGenericRecord(ar, kTypeId); }
