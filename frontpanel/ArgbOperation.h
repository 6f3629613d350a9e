// CArgbOperation: what the byte-plane operations (addI, Inv, Max, min, Norm) share: the
// result plane that each one owns and replaces at every computation, and the pulls of
// their image inputs. The result stays the operation's; consumers never delete it.
#pragma once
#include <memory>
#include "engine/Inst.h"
#include "frontpanel/BytePlane.h"

class CArgbOperation : public CInst {
public:
    CArgbOperation(CSynth* synth, CInstModule* parent, CSymbol* symbol, int x, int y, int frontX, int frontY);
    ~CArgbOperation() override;
    const char* GetClassName() const override { return "CArgbOperation"; }

    // Every output answers the computed plane (Compute), or null. The computation runs
    // under the GUI lock, so a drawing pass on another thread never reads a plane while
    // it is replaced.
    CBytePlane* GetArgbLeft(int index) override;

    std::unique_ptr<CBytePlane> m_pResult; // the last plane computed

protected:
    // The new result, or null to answer none and keep the old one.
    virtual std::unique_ptr<CBytePlane> Compute() = 0;
    // The plane that an image input answers now, or null. It belongs to its maker and
    // lives until the maker's next computation.
    CBytePlane* PullPlane(int input);
    // A copy of it, for an operation that asks a second input before it is done with the
    // first: both inputs may be linked to one producer, whose second answer replaces the
    // first.
    std::unique_ptr<CBytePlane> PullPlaneCopy(int input);
    // A new plane of the source's size whose every byte is f(the source's byte), or null
    // without a source.
    template <typename F>
    static std::unique_ptr<CBytePlane> MapPixels(const CBytePlane* source, F f)
    {
        std::unique_ptr<CBytePlane> result =
            source ? CBytePlane::Make(source->m_width, source->m_height) : nullptr;
        if (!result)
            return nullptr;
        const BYTE* from = source->m_data.get();
        BYTE* to = result->m_data.get();
        for (size_t i = 0; i < result->PixelCount(); ++i)
            to[i] = BYTE(f(int(from[i])));
        return result;
    }
    // Inputs 0 and 1 pixel by pixel through pick, over the larger width and the larger
    // height, a pixel outside a plane reading 0; with one plane missing, a copy of the
    // other; with both missing, null.
    std::unique_ptr<CBytePlane> CombineInputs(int (*pick)(int a, int b));
};

// Fires TriggerId(sender, stamp) on output 0 of the component.
void FireFirstOutput(CInst& inst, CInst* sender, UINT stamp);
