// CInstPlaneConverter: the base of the converters between a bitmap and its four byte
// planes (ConvArgbToBmp, ConvBmpToArgb). A converter makes what it answers anew once per
// event stamp, and when it is asked for it while the rebuild flag is set (at construction
// and by ReleaseResources).
#pragma once
#include "engine/Inst.h"

class CInstPlaneConverter : public CInst {
public:
    // The outputs that fire when a new stamp has made the product: 0 to outputs - 1.
    CInstPlaneConverter(CSynth* synth, CInstModule* parent, CSymbol* symbol, int x, int y, int frontX, int frontY,
                        int outputs);

    // A new stamp makes the product (with the engine lock held: flags it for the next ask)
    // and fires the outputs with the sender and stamp.
    void TriggerId(CInst* sender, UINT stamp, int index) override;
    void ReleaseResources() override;

    UINT m_lastStamp = 0xFFFFFFFFu;
    BYTE m_bRebuild = 1;

protected:
    // Makes the product if the rebuild flag is set, and clears the flag. The caller holds
    // the GUI lock.
    void RebuildIfFlagged();
    // Replaces the product under the GUI lock: a drawing pass may be using the old one.
    virtual void MakeProduct() = 0;

private:
    const int m_productOutputs;
};
