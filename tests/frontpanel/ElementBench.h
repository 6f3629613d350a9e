// A bench for front-panel elements: a region receiver above the element's modview input,
// which records every redraw request, and producers at the element's inputs: recording
// sources with areas, floats, texts and graph words, and the real Colour, Pen and Font
// producers fed by recording sources. A pass draws the element into a test canvas.
#pragma once
#include <string>
#include <vector>
#include "components/GraphBuffer.h"
#include "engine/ViewBase.h"
#include "frontpanel/InstColour.h"
#include "frontpanel/InstDrawBase.h"
#include "frontpanel/InstFactoryFont.h"
#include "frontpanel/InstPen.h"
#include "frontpanel/InstStringFormat.h"
#include "tests/support/ChainElements.h"
#include "tests/support/GdiplusSession.h"
#include "tests/support/RecordingInst.h"
#include "tests/support/SchematicBuilder.h"

// A graph producer that answers its slot's graph.
class CBenchGraph : public CInst {
public:
    using CInst::CInst;
    const char* GetClassName() const override { return "CBenchGraph"; }
    int GetNPointsLeft(UINT, int) override { return m_graph.HandOut(); }
    void SetPoints(const std::vector<float>& points);
    GraphSlot m_graph;
};

// Sits above an element's modview input and records the bounds of every region that
// reaches it, to 1/1024 of a grid unit (Wine gives a region's bounds only in whole units),
// and every whole-panel redraw.
class CBoundsReceiver : public CInst {
public:
    using CInst::CInst;
    const char* GetClassName() const override { return "CBoundsReceiver"; }
    void RedrawAreaLeft(Gdiplus::Region* region, int index) override;
    void RedrawArea2Left(int) override { m_log.push_back("all"); }
    std::vector<std::string> m_log;
};

// The bounds of a region to 1/1024 of a unit; (0, 0, 0, 0) when it is empty.
Gdiplus::RectF FineBounds(Gdiplus::Region* region);

class ElementBench {
public:
    ElementBench();

    // The element of class T with these input connectors (the modview input first) and
    // outputs, its modview input linked below the receiver.
    template <typename T>
    T* Element(std::vector<const char*> inputs, std::vector<const char*> outputs = {"modviewOutput"})
    {
        T* element = m_builder.Add<T>(m_builder.Root(), m_builder.Record("Element", inputs, outputs));
        m_builder.Link(m_receiver, 0, element, 0);
        return element;
    }

    // A recording source linked to the input, answering what the test sets in it.
    CRecordingInst* Source(CInst* element, int input, const char* outputName);
    CRecordingInst* AreaSource(CInst* element, int input, float x, float y, float w, float h);
    CRecordingInst* FloatSource(CInst* element, int input, float value);
    CRecordingInst* TextSource(CInst* element, int input, const char* text);
    // A Colour producer fed by four recording sources.
    CInstColour* Colour(CInst* element, int input, int a, int r, int g, int b);
    // A Pen producer fed by a Colour and a thickness.
    CInstPen* Pen(CInst* element, int input, Gdiplus::ARGB colour, float thick);
    // A FactoryFont producer fed by a face, a size and a style.
    CInstFactoryFont* Font(CInst* element, int input, const char* face, float size, int style);
    // A StringFormat producer fed by flags and the two alignments.
    CInstStringFormat* Format(CInst* element, int input, int flags, int align, int lineAlign);
    CBenchGraph* Graph(CInst* element, int input, const std::vector<float>& points);

    // A full pass of the element's chain: RedrawAreaRight with the origin and zoom, the
    // view's zoom set to the zoom.
    void Draw(CInst* element, TestCanvas& canvas, int ox, int oy, int zoom);

    // What reached the receiver: "x,y,w,h" for each region, "all" for a whole-panel redraw.
    std::vector<std::string> Requests() const;
    void ClearRequests();

    SchematicBuilder& Builder() { return m_builder; }
    CViewBase& View() { return m_view; }

private:
    SchematicBuilder m_builder;
    CBoundsReceiver* m_receiver;
    CViewBase m_view;
};

// "x,y,w,h" with %g.
std::string RectText(const Gdiplus::RectF& rect);

// Some pixel of the colour within the square of side 2r + 1 about (x, y).
bool InkNear(TestCanvas& canvas, int x, int y, Gdiplus::ARGB colour, int r = 1, int tolerance = 24);

// The elements' connectors as the catalogue gives them: input 0 the modview input.
inline const std::vector<const char*> kArcInputs = {"modviewInput", "areaInput", "penInput", "floatInput", "floatInput"};
inline const std::vector<const char*> kBitmapInputs = {"modviewInput", "bitmapInput", "areaInput"};
inline const std::vector<const char*> kDefTextInputs = {"modviewInput", "stringInput", "areaInput"};
inline const std::vector<const char*> kFillInputs = {"modviewInput", "colorInput"};
inline const std::vector<const char*> kRectInputs = {"modviewInput", "areaInput", "colorInput"};
inline const std::vector<const char*> kRRectInputs = {"modviewInput", "areaInput", "penInput"};
inline const std::vector<const char*> kGraphInputs = {"modviewInput", "graphInput", "areaInput", "penInput"};
inline const std::vector<const char*> kGridInputs = {"modviewInput", "penInput"};
inline const std::vector<const char*> kTextInputs = {"modviewInput", "stringInput", "fontInput", "areaInput",
                                                     "colorInput", "stringFormatInput"};
inline const std::vector<const char*> kLineInputs = {"modviewInput", "areaInput", "penInput"};
inline const std::vector<const char*> kRotateInputs = {"modviewInput", "floatInput", "floatInput", "floatInput",
                                                       "floatInput"};
inline const std::vector<const char*> kTransposeInputs = {"modviewInput", "floatInput", "floatInput"};
// The rounded rectangles' outputs: the chain, then the mouse.
inline const std::vector<const char*> kRectOutputs = {"modviewOutput", "mouseOutput"};
