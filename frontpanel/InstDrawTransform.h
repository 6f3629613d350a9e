// CInstDrawTransform: the base of the draw-chain transforms. A transform draws nothing; it
// changes the passes that go down output 0 and the regions that come up input 0 by one
// matrix, PassMatrix, which each transform builds from its inputs. Mouse events and input
// events stay each transform's own.
#pragma once
#include "frontpanel/InstDrawBase.h"

class CInstDrawTransform : public CInstDrawBase {
public:
    CInstDrawTransform(CSynth* synth, CInstModule* parent, CSymbol* symbol, int x, int y, int frontX, int frontY);
    const char* GetClassName() const override { return "CInstDrawTransform"; }

    // The passes go on with PassMatrix appended to the world transform in force, then the
    // transform they came with is restored.
    void RedrawAreaRight(CViewBase* view, Gdiplus::Graphics* g, int ox, int oy, int width, int height, int zoom,
                         int index) override;
    void DrawCustomRight(float x, float y, CViewBase* view, Gdiplus::Graphics* g, float scale, int index) override;
    void DrawCustom2Right(CViewBase* view, Gdiplus::Graphics* g, int zoom, int index) override;
    // The region from below (grid units) mapped by PassMatrix at origin (0, 0) and scale 1,
    // then up input 0.
    void RedrawAreaLeft(Gdiplus::Region* region, int index) override;

protected:
    // Appends to *m the transform for a pass whose origin is (originX, originY) in surface
    // pixels at scale pixels per grid unit. Each call reads the transform's inputs afresh.
    virtual void PassMatrix(float originX, float originY, float scale, Gdiplus::Matrix* m) = 0;

private:
    template <typename Pass>
    void TransformedPass(Gdiplus::Graphics* g, int originX, int originY, float scale, Pass pass);
};
