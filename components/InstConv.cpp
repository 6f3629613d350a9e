#include "components/InstConv.h"

#include "components/TypeRows.h"

namespace {
// In the order in which the record writer tests them.
const CTypeRow kTypes[] = {
    {24, "ConvMidiToCC"},
    {122, "ConvTriggerToBoolean"},
    {25, "ConvCCToFloat"},
    {29, "ConvFloatToTrigger"},
    {133, "ConvFloatToArea"},
    {77, "ConvMidiToString"},
    {66, "ConvIntToString"},
    {161, "ConvIntToFloat"},
    {67, "ConvIntToTrigger"},
    {137, "ConvBoolToTrigger"},
    {30, "ConvFloatToParam"},
    {31, "ConvModviewToMouse"},
    {51, "ConvParamToFloat"},
    {70, "ConvParamToInt"},
    {52, "ConvStringToParam"},
    {58, "ConvParamToString"},
    {56, "ConvMouseeventToTrigger"},
    {60, "ConvPresetToParam"},
    {81, "ConvTriggerToMidi"},
    {82, "ConvBinaryToString"},
    {84, "ConvStringToFloat"},
    {132, "ConvStringToColor"},
    {85, "ConvStringToTrigger"},
    {90, "ConvPolyPolarToParameter"},
    {98, "ConvSampleToDot"},
    {99, "ConvDotToSample"},
};
const WORD kDefaultTypeId = 26;
}

WORD CInstConv::TypeId() const
{
    return SelectTypeId(m_pSymbol, kTypes, TypeMatch::IdOrKey, kDefaultTypeId);
}

void CInstConv::LoadBin(CArchive& ar) { LoadGenericRecord(ar); }
void CInstConv::SaveBin(CArchive& ar) { SaveGenericRecord(ar, TypeId()); }
