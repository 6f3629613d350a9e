// CInstEditBase: the base of the edit components that keep a value or a text entered by
// hand in an edit control over their box (EditFloat, EditFloatPreset, EditSmallInt and
// EditString). It holds the text the box shows; each derived class adds its value.
#pragma once
#include "engine/Inst.h"

class CInstEditBase : public CInst {
public:
    CInstEditBase(CSynth* synth, CInstModule* parent, CSymbol* symbol, int x, int y, int frontX, int frontY);
    const char* GetClassName() const override { return "CInstEditBase"; }

    CString m_text; // the text that the box shows
};
