/*
 * Assembles a colour on request from four integer inputs. Nothing is cached: GetColorLeft pulls
 * the channels at each call, and TriggerId just tells the consumers.
 */
#include "frontpanel/InstColour.h"

#include "engine/InstInput.h"
#include "engine/PassStamp.h"
#include "frontpanel/DrawValues.h"

CInstColour::CInstColour(CSynth* synth, CInstModule* parent, CSymbol* symbol, int x, int y, int frontX, int frontY)
    : CInst(synth, parent, symbol, x, y, frontX, frontY)
{
}

void CInstColour::GetColorLeft(BYTE* a, BYTE* r, BYTE* g, BYTE* b, UINT, int)
{
    BYTE* channels[] = {a, r, g, b};
    for (int i = 0; i < 4; ++i) {
        CInstInput* in = GetInput(i);
        // Pulled even when the caller passed null for this channel; a missing input gives 0.
        const int value = in ? in->GetInt(TakePassStamp()) : 0;
        // Values wrap: 256 gives 0 and -1 gives 255.
        if (channels[i])
            *channels[i] = BYTE(value & 0xFF);
    }
}

void CInstColour::TriggerId(CInst*, UINT, int)
{
    TellConsumers(this);
}

void CInstColour::LoadBin(CArchive& ar) { LoadGenericRecord(ar); }
void CInstColour::SaveBin(CArchive& ar) { SaveGenericRecord(ar, kTypeId); }
