#include "tools/demo/DemoPanel.h"

#include <array>
#include <map>

#include "catalogue/TypeTable.h"
#include "components/InstAdd.h"
#include "components/InstConv.h"
#include "components/InstMathMaxFloat.h"
#include "components/InstMathMinFloat.h"
#include "components/InstMultFloat.h"
#include "components/InstTSwitch.h"
#include "engine/InstAllIn.h"
#include "engine/InstAllOut.h"
#include "engine/InstModule.h"
#include "engine/Link.h"
#include "engine/Registries.h"
#include "engine/Schematic.h"
#include "engine/Synth.h"
#include "frontpanel/InstColour.h"
#include "frontpanel/InstCustomView.h"
#include "frontpanel/InstDrawArc.h"
#include "frontpanel/InstDrawDefText.h"
#include "frontpanel/InstDrawFRRect.h"
#include "frontpanel/InstDrawFill.h"
#include "frontpanel/InstDrawLine.h"
#include "frontpanel/InstDrawRotate.h"
#include "frontpanel/InstDrawText.h"
#include "frontpanel/InstEdit.h"
#include "frontpanel/InstEditInt.h"
#include "frontpanel/InstFactoryFont.h"
#include "frontpanel/InstMLDown.h"
#include "frontpanel/InstMouseDrag.h"
#include "frontpanel/InstMouseToXYabs.h"
#include "frontpanel/InstPen.h"
#include "frontpanel/InstStringFormat.h"
#include "platform/Archive.h"
#include "tools/demo/DemoSchematic.h"

namespace {

constexpr short kAreaFromFloatsTypeId = 133;
constexpr short kAddFloatTypeId = 36;
constexpr short kFloatToStringTypeId = 26;
constexpr short kTSwitchFloatTypeId = 147;
constexpr int kHitOutput = 1; // a rounded rectangle's mouse events inside its area
constexpr int kAlignNear = 0;
constexpr int kAlignCentre = 1;
constexpr int kAlignFar = 2;
constexpr int kBold = 1;
constexpr int kNoFormatFlags = 0;

// The panel view writes no record of its own; the demo writes the one the level reader
// takes: the generic header and the flag byte, clear.
class CDemoPanelView : public CInstCustomView {
public:
    using CInstCustomView::CInstCustomView;
    void SaveBin(CArchive& ar) override
    {
        SaveGenericRecord(ar, kVstViewTypeId);
        ar << BYTE(0);
    }
};

CString Number(float value)
{
    CString text;
    text.Format("%g", double(value));
    return text;
}

// Builds the panel's components in its module's level, each at the next free place of a
// grid of the level (the schematic view inside the module; the panel does not show them).
class PanelParts {
public:
    PanelParts(CSynth& synth, CInstModule* module) : m_synth(synth), m_module(module) {}

    template <typename T>
    T* Place(CSymbol* record, int width = 8)
    {
        T* inst = new T(&m_synth, m_module, record, m_x, m_y, 0, 0);
        m_module->GetSchematic()->AddInst(inst);
        m_x += width;
        if (m_x > 200) {
            m_x = 2;
            m_y += 6;
        }
        return inst;
    }
    // The catalogue keeps the types made by key in its toolbox list, the others by id only.
    template <typename T>
    T* Element(const char* key, short typeId)
    {
        CSymbol* record = FindToolboxSymbol(key);
        return Place<T>(record ? record : FindSymbolById(typeId));
    }
    void Connect(CInst* from, int out, CInst* to, int in)
    {
        auto* link = new CLink(m_module);
        link->SetInput(to->GetInput(in));
        link->SetOutput(from->GetOutput(out));
        m_module->AddLink(link);
    }

    // Constants and producers are made once per value and shared: a level holds no more
    // than 255 components.
    CInst* Float(float value)
    {
        CInst*& made = m_floats[value];
        if (!made) {
            CInstEdit* box = Place<CInstEdit>(FindToolboxSymbol("EditSmallFloat"));
            box->m_text = Number(value);
            made = box;
        }
        return made;
    }
    CInst* Int(int value)
    {
        CInst*& made = m_ints[value];
        if (!made) {
            auto* box = Place<CInstEditInt>(FindToolboxSymbol("EditSmallInt"));
            box->m_value = value;
            made = box;
        }
        return made;
    }
    CInst* Text(const char* text)
    {
        CInstEdit* box = Place<CInstEdit>(FindToolboxSymbol("EditSmallString"));
        box->m_text = text;
        return box;
    }
    // The float at the source's output as text ("%f"), asked for at every draw.
    CInst* AsText(CInst* source, int out)
    {
        auto* text = Place<CInstConv>(FindSymbolById(kFloatToStringTypeId));
        Connect(source, out, text, 0);
        return text;
    }
    // Areas too are made once per place and size: a level also holds no more than 255 links.
    CInst* Area(float x, float y, float w, float h)
    {
        const std::array<float, 4> values = {x, y, w, h};
        CInst*& made = m_areas[values];
        if (!made) {
            made = Place<CInstConv>(FindSymbolById(kAreaFromFloatsTypeId));
            for (int i = 0; i < 4; ++i)
                Connect(Float(values[i]), 0, made, i);
        }
        return made;
    }
    CInst* Colour(unsigned argb)
    {
        CInst*& made = m_colours[argb];
        if (!made) {
            made = Element<CInstColour>("Colour", CInstColour::kTypeId);
            const int channels[] = {int(argb >> 24), int(argb >> 16 & 0xFF), int(argb >> 8 & 0xFF), int(argb & 0xFF)};
            for (int i = 0; i < 4; ++i)
                Connect(Int(channels[i]), 0, made, i);
        }
        return made;
    }
    CInst* Pen(unsigned argb, float thick)
    {
        auto* pen = Element<CInstPen>("Pen", CInstPen::kTypeId);
        Connect(Colour(argb), 0, pen, 0);
        Connect(Float(thick), 0, pen, 1);
        return pen;
    }
    CInst* Font(float size, int style)
    {
        auto* font = Element<CInstFactoryFont>("FactoryFont", CInstFactoryFont::kTypeId);
        Connect(Text("Arial"), 0, font, 0);
        Connect(Float(size), 0, font, 1);
        Connect(Int(style), 0, font, 2);
        return font;
    }
    CInst* Format(int align, int lineAlign)
    {
        CInst*& made = m_formats[align * 3 + lineAlign];
        if (!made) {
            made = Element<CInstStringFormat>("StringFormat", CInstStringFormat::kTypeId);
            Connect(Int(kNoFormatFlags), 0, made, 0);
            Connect(Int(align), 0, made, 1);
            Connect(Int(lineAlign), 0, made, 2);
        }
        return made;
    }

    // Arithmetic on the first outputs of two components.
    template <typename T>
    CInst* Math(const char* key, short typeId, CInst* a, CInst* b)
    {
        auto* op = Element<T>(key, typeId);
        Connect(a, 0, op, 0);
        Connect(b, 0, op, 1);
        return op;
    }
    // The float at the source's first output, taken and held when the trigger's output
    // fires; events at the value do not pass.
    CInst* Latch(CInst* source, CInst* trigger, int triggerOut)
    {
        auto* latch = Place<CInstTSwitch>(FindSymbolById(kTSwitchFloatTypeId));
        Connect(source, 0, latch, CInstTSwitch::kValueInput);
        Connect(trigger, triggerOut, latch, CInstTSwitch::kTriggerInput);
        return latch;
    }

    // Elements, each drawn after the ones before it.
    void Add(CInst* element) { Connect(m_chain, 0, element, 0); }
    CInst* Fill(unsigned argb)
    {
        auto* fill = Element<CInstDrawFill>("DrawFill", CInstDrawFill::kTypeId);
        Connect(Colour(argb), 0, fill, 1);
        Add(fill);
        return fill;
    }
    CInst* Box(float x, float y, float w, float h, unsigned argb)
    {
        auto* box = Element<CInstDrawFRRect>("DrawFRRect", CInstDrawFRRect::kTypeId);
        Connect(Area(x, y, w, h), 0, box, 1);
        Connect(Colour(argb), 0, box, 2);
        Add(box);
        return box;
    }
    // A text from a string output, in the font, colour and alignments.
    CInst* Label(CInst* text, int textOut, float x, float y, float w, float h, CInst* font, unsigned argb,
                 int align)
    {
        auto* label = Element<CInstDrawText>("DrawText", CInstDrawText::kTypeId);
        Connect(text, textOut, label, 1);
        Connect(font, 0, label, 2);
        Connect(Area(x, y, w, h), 0, label, 3);
        Connect(Colour(argb), 0, label, 4);
        Connect(Format(align, kAlignCentre), 0, label, 5);
        Add(label);
        return label;
    }
    CInst* Heading(const char* text, float x, float y, float w, float h)
    {
        auto* heading = Element<CInstDrawDefText>("DrawDefText", CInstDrawDefText::kTypeId);
        Connect(Text(text), 0, heading, 1);
        Connect(Area(x, y, w, h), 0, heading, 2);
        Add(heading);
        return heading;
    }
    CInst* Arc(float x, float y, float w, float h, CInst* pen, CInst* start, CInst* sweep)
    {
        auto* arc = Element<CInstDrawArc>("DrawArc", CInstDrawArc::kTypeId);
        Connect(Area(x, y, w, h), 0, arc, 1);
        Connect(pen, 0, arc, 2);
        Connect(start, 0, arc, 3);
        Connect(sweep, 0, arc, 4);
        Add(arc);
        return arc;
    }

    CInst* m_chain = nullptr; // the panel view, whose output 0 starts every element

private:
    CSynth& m_synth;
    CInstModule* m_module;
    std::map<float, CInst*> m_floats;
    std::map<std::array<float, 4>, CInst*> m_areas;
    std::map<int, CInst*> m_ints;
    std::map<unsigned, CInst*> m_colours;
    std::map<int, CInst*> m_formats;
    int m_x = 2;
    int m_y = 2;
};

// The module's float inputs and outputs, each in order.
CInstAllIn* FloatPort(PanelParts& parts)
{
    auto* port = parts.Place<CInstAllIn>(FindToolboxSymbol("floatInput"));
    port->m_kind = "floatInput";
    return port;
}

CInstAllOut* FloatOutPort(PanelParts& parts)
{
    auto* port = parts.Place<CInstAllOut>(FindToolboxSymbol("floatOutput"));
    port->m_kind = "floatOutput";
    return port;
}

// The module that holds the demo's own parts.
CInstModule* DemoModule(CSynth& synth, CInstModule* root, int x, int y, const char* caption)
{
    auto* module = new CInstModule(&synth, root, nullptr, x, y, 0, 0);
    module->m_caption = caption;
    root->GetSchematic()->AddInst(module);
    return module;
}

// A row of the envelope: its name on the left, its value on the right.
void EnvelopeRow(PanelParts& parts, CInst* value, const char* name, float y, CInst* font)
{
    const unsigned kNameColour = 0xFFB8C0CC;
    const unsigned kValueColour = 0xFFFFFFFF;
    parts.Label(parts.Text(name), 0, 4.0f, y, 16.0f, 4.0f, font, kNameColour, kAlignNear);
    parts.Label(parts.AsText(value, 0), 0, 20.0f, y, 19.0f, 4.0f, font, kValueColour, kAlignFar);
}

// The knob: a track arc, an arc of the volume over it, a disc in the middle and a pointer
// turned by the volume, clockwise from pointing down-left at no volume.
void Knob(PanelParts& parts, CInst* volume)
{
    const float r = kDemoKnobRadius;
    const float x = kDemoKnobX - r, y = kDemoKnobY - r;
    // Arcs start at the lower left (135 degrees clockwise from the positive x axis).
    CInst* start = parts.Float(135.0f);
    parts.Arc(x, y, 2 * r, 2 * r, parts.Pen(kDemoTrackColour, 0.6f), start, parts.Float(kDemoKnobSweep));
    auto* sweep = parts.Element<CInstMultFloat>("MultFloat", CInstMultFloat::kTypeId);
    parts.Connect(volume, 0, sweep, 0);
    parts.Connect(parts.Float(kDemoKnobSweep), 0, sweep, 1);
    parts.Arc(x, y, 2 * r, 2 * r, parts.Pen(kDemoValueArcColour, 0.6f), start, sweep);
    // A ring of radius 3, 2 units wide, about the pointer's foot: two arcs that overlap, as
    // the ends of one full turn may leave a gap between them.
    CInst* ring = parts.Pen(kDemoTrackColour, 2.0f);
    for (float from : {0.0f, 180.0f})
        parts.Arc(kDemoKnobX - 3.0f, kDemoKnobY - 3.0f, 6.0f, 6.0f, ring, parts.Float(from), parts.Float(200.0f));

    // The pointer points up at an angle of 0: no volume turns it 135 degrees back.
    auto* angle = parts.Element<CInstAdd>("AddFloat", kAddFloatTypeId);
    parts.Connect(sweep, 0, angle, 0);
    parts.Connect(parts.Float(-kDemoKnobSweep / 2), 0, angle, 1);
    auto* turn = parts.Element<CInstDrawRotate>("DrawRotate", CInstDrawRotate::kTypeId);
    parts.Connect(parts.Float(kDemoKnobX), 0, turn, 1);
    parts.Connect(parts.Float(kDemoKnobY), 0, turn, 2);
    parts.Connect(angle, 0, turn, 3);
    parts.Connect(parts.Float(kDemoPointerLength + 1.0f), 0, turn, 4);
    parts.Add(turn);
    auto* pointer = parts.Element<CInstDrawLine>("DrawLine", CInstDrawLine::kTypeId);
    parts.Connect(parts.Area(kDemoKnobX, kDemoKnobY, 0.0f, -kDemoPointerLength), 0, pointer, 1);
    parts.Connect(parts.Pen(kDemoPointerColour, 0.5f), 0, pointer, 2);
    parts.Connect(turn, 0, pointer, 0);
}

// The knob takes the mouse: a box over it, in the colour under it and drawn before it,
// hands on the events inside it; a button-down there sends the pointer's height (grid
// units) on the press port, and a mouse drag, which holds the mouse from the button-down
// to the release, sends it on the drag port at every move, over the knob or off it.
void KnobMouse(PanelParts& parts, unsigned colour, CInst* pressPort, CInst* dragPort)
{
    constexpr int kY = 1;
    const float r = kDemoKnobRadius;
    auto* hit = parts.Box(kDemoKnobX - r, kDemoKnobY - r, 2 * r, 2 * r, colour);
    auto* press = parts.Element<CInstMLDown>("MLDown", CInstMLDown::kTypeId);
    auto* drag = parts.Element<CInstMouseDrag>("MouseDrag", CInstMouseDrag::kTypeId);
    parts.Connect(hit, kHitOutput, press, 0);
    parts.Connect(hit, kHitOutput, drag, 0);
    auto* pressed = parts.Element<CInstMouseToXYabs>("MouseToXYabs", CInstMouseToXYabs::kTypeId);
    parts.Connect(press, 0, pressed, 0);
    parts.Connect(pressed, kY, pressPort, 0);
    auto* moved = parts.Element<CInstMouseToXYabs>("MouseToXYabs", CInstMouseToXYabs::kTypeId);
    parts.Connect(drag, 0, moved, 0);
    parts.Connect(moved, kY, dragPort, 0);
}

}  // namespace

CInstModule* BuildDemoFrontPanel(CSynth& synth, CInstModule* root, int x, int y)
{
    CInstModule* module = DemoModule(synth, root, x, y, "front panel");
    PanelParts parts(synth, module);

    CInstAllIn* envelope[4];
    for (CInstAllIn*& port : envelope)
        port = FloatPort(parts);
    CInstAllIn* volume = FloatPort(parts);
    CInstAllOut* pressY = FloatOutPort(parts);
    CInstAllOut* dragY = FloatOutPort(parts);
    module->RebuildConnectors();

    // The view: its size in grid units and its grid size.
    auto* view = parts.Place<CDemoPanelView>(FindToolboxSymbol("VSTView"));
    synth.m_pVstView = view;
    parts.Connect(parts.Area(0.0f, 0.0f, kDemoPanelWidth, kDemoPanelHeight), 0, view, 0);
    parts.Connect(parts.Int(kDemoPanelGridSize), 0, view, 1);
    parts.m_chain = view;

    parts.Fill(kDemoPanelColour);
    parts.Box(1.0f, 1.0f, 73.0f, 6.0f, kDemoTitleBarColour);
    parts.Label(parts.Text("Ravelbox Saw"), 0, 1.0f, 1.0f, 73.0f, 6.0f, parts.Font(3.0f, kBold), 0xFFFFFFFF,
                kAlignCentre);

    const unsigned kSectionColour = 0xFF2A303A;
    parts.Box(2.0f, 9.0f, 39.0f, 38.0f, kSectionColour);
    parts.Heading("ENVELOPE", 3.0f, 10.0f, 36.0f, 2.0f);
    CInst* rowFont = parts.Font(2.0f, 0);
    EnvelopeRow(parts, envelope[0], "Attack (s)", 15.0f, rowFont);
    EnvelopeRow(parts, envelope[1], "Decay (s)", 22.0f, rowFont);
    EnvelopeRow(parts, envelope[2], "Sustain", 29.0f, rowFont);
    EnvelopeRow(parts, envelope[3], "Release (s)", 36.0f, rowFont);

    parts.Box(44.0f, 9.0f, 30.0f, 38.0f, kSectionColour);
    parts.Heading("VOLUME", 45.0f, 10.0f, 27.0f, 2.0f);
    KnobMouse(parts, kSectionColour, pressY, dragY);
    Knob(parts, volume);
    parts.Label(parts.AsText(volume, 0), 0, 45.0f, 39.0f, 28.0f, 4.0f, rowFont, 0xFFFFFFFF, kAlignCentre);
    return module;
}

CInstModule* BuildDemoKnobTurn(CSynth& synth, CInstModule* root, int x, int y)
{
    CInstModule* module = DemoModule(synth, root, x, y, "knob turn");
    PanelParts parts(synth, module);
    CInstAllIn* pressY = FloatPort(parts);
    CInstAllIn* dragY = FloatPort(parts);
    CInstAllIn* volume = FloatPort(parts);
    CInstAllOut* turned = FloatOutPort(parts);
    module->RebuildConnectors();

    // The button-down latches where the drag starts from: the height and the volume.
    CInst* startY = parts.Latch(pressY, pressY, 0);
    CInst* startVolume = parts.Latch(volume, pressY, 0);
    // startVolume + (startY - y) / travel, within 0 and 1.
    const float perUnit = 1.0f / kDemoKnobTravel;
    CInst* rise = parts.Math<CInstMultFloat>("MultFloat", CInstMultFloat::kTypeId, dragY, parts.Float(-perUnit));
    CInst* from = parts.Math<CInstMultFloat>("MultFloat", CInstMultFloat::kTypeId, startY, parts.Float(perUnit));
    CInst* moved = parts.Math<CInstAdd>("AddFloat", kAddFloatTypeId, rise, from);
    CInst* sum = parts.Math<CInstAdd>("AddFloat", kAddFloatTypeId, moved, startVolume);
    CInst* low = parts.Math<CInstMathMaxFloat>("MathMaxFloat", CInstMathMaxFloat::kTypeId, sum, parts.Float(0.0f));
    CInst* within = parts.Math<CInstMathMinFloat>("MathMinFloat", CInstMathMinFloat::kTypeId, low, parts.Float(1.0f));
    // Only a move sends a volume: the latches' events at the button-down, which reach the
    // sum too, stop at this latch.
    parts.Connect(parts.Latch(within, dragY, 0), 0, turned, 0);
    return module;
}
