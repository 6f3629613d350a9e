// The toolbox: the type records that the archive reader finds by key, for the types the
// level loader makes itself and for the inner ports of modules. Registering it first runs
// the by-id registration, so one call registers every type record of the system.
#include <mutex>
#include "catalogue/Registration.h"
#include "catalogue/SymbolForm.h"
#include "catalogue/TypeBuilders.h"
#include "engine/Registries.h"
#include "engine/symbols/Symbol.h"

// Becomes 1 at the very end of RegisterAllTypes. It reports that the lists are filled but does not
// decide whether registration runs; the once_flag in RegisterToolbox does that.
BYTE ToolboxRegistered = 0;

namespace {

// Each row is used twice, for an input port and for an output port, so the 13 rows give 26
// records.
struct PortRow {
    // Joined with "Input" or "Output" it has to give a connector name exactly as it is registered,
    // including the case of the letters: "monoBipolar" gives "monoBipolarInput".
    const char* stem; // the kind name without "Input" / "Output"
    // Not unique: polyBipolar and dyn share both label and section, and only the stem tells them
    // apart.
    const char* label;
    const char* section;
};

// The port kinds; input ports first in this order, then output ports in the same order.
const PortRow kPorts[] = {
    {"area", "Area", "green"},
    {"color", "Colour", "draw"},
    {"pen", "Pen", "draw"},
    {"binary", "Boolean", "green"},
    {"float", "Float", "green"},
    {"int", "Int", "green"},
    {"midi", "Midi", ""},
    {"modview", "View", "green"},
    {"monoBipolar", "Mono", "mono"},
    {"polyBipolar", "Poly", "poly"},
    {"dyn", "Poly", "poly"},
    {"string", "String", "green"},
    {"trigger", "Trigger", "green"},
};

// These three have namesakes in the by-id registration. Both sets are local to their file, so a
// change here leaves the boxes of the by-id records as they are.
void OneToOne(SymbolForm& f) { f.PlainBox(CFloat4(-1, 0, 4, 2), 1, 2, 1); }
void TwoToOne(SymbolForm& f) { f.PlainBox(CFloat4(-1, 0, 6, 4), 2, 2, 2); }
// Made for four inputs at two units of height each, as in ConvFloatToArea, which takes four
// floats.
void FourToOne(SymbolForm& f) { f.PlainBox(CFloat4(-1, 0, 4, 8), 4, 2, 1); }
// Keeps in one place the caption position that several of the Compile rows add after their shape.
void Captioned(SymbolForm& f) { f.Caption(1, -1); }

// Gives the two Func11Minus rows one shared form. MinusPoly calls the method directly instead,
// because it needs -2 and other colours.
void MinusDisc(SymbolForm& f) { f.MinusDisc(-1, kMinusDiscColor, kWhiteColor); }

// The box height of 6 allows two units for each of the three inputs. The 3 in InputColumn has to
// agree with the three floats in the rows that use this form.
void XYToAngle(SymbolForm& f)
{
    f.Box(-1, 0, 6, 6);
    f.InputColumn(3, 0, 1);
    f.Output(0, 4, 2);
    f.Disc(1, 1, kWhiteColor);
}

// Two inputs on the left and two outputs at x 4, one unit inside the right edge of the box. Both
// counts follow the row: "polyBipolar, int" in and "graph, trigger" out.
void RTWave(SymbolForm& f)
{
    f.Box(-1, 0, 6, 4);
    f.InputColumn(2, 0, 1);
    f.OutputColumn(2, 4, 1);
    f.Disc(1, 1, kWhiteColor);
    f.Caption(1, -1);
}

// The title of the tall element boxes, above the box.
void ElementTitle(SymbolForm& f, const char* title)
{
    // The text spans x -1 to 6, exactly the width of the boxes of its two callers. A box of
    // another width would need another rectangle.
    f.Text(title, CFloat4(-1, -2.7f, 7, 1.6f), kWhiteColor, kBlackColor);
}

// The first of the three inputs, the draw chain, starts the column at y 0 and has no label. The
// labels belong to the second and third, so "Area" and "Color" must stay in the order of the row's
// "draw, area, color".
void FillRoundRectElement(SymbolForm& f)
{
    f.Box(-1, -2, 7, 8);
    f.RoundRect(0, -1.5f, 4, 5, kBoxBodyColor);
    f.InputColumn(3, 0, 0);
    f.Output(0, 4, 0);
    // Lifts the caption clear of the title, which takes up the space from y -2.7 downwards.
    f.CaptionY(-4);
    ElementTitle(f, "FRoundRect");
    f.Label("Area", CFloat4(0.5f, 1.3f, 4, 1.6f));
    f.Label("Color", CFloat4(0.5f, 3.3f, 4, 1.6f));
}

void TextElement(SymbolForm& f)
{
    // One entry fewer than the inputs, because the draw input at the top has no label. Entry k
    // therefore names input k + 1: "Text" is for input 1, the string, and "Color" for input 4.
    static const char* const kLabels[] = {"Text", "Font", "Area", "Color"};
    f.Box(-1, -2, 7, 12);
    f.RoundRect(0, -1.5f, 5, 11, kBoxBodyColor);
    f.InputColumn(5, 0, 0);
    f.Output(0, 4, 0);
    f.CaptionY(-4);
    ElementTitle(f, "Text");
    // Labels follow each other at two units: k = 0 gives y 1.3 and k = 3 gives y 7.3. The limit of
    // 4 has to match the length of kLabels.
    for (int k = 0; k < 4; ++k)
        f.Label(kLabels[k], CFloat4(0.5f, 1.3f + float(2 * k), 4, 1.6f));
}

// A grey box with a white title inside its top and labelled inputs from (0, 1) down.
void TitledOscillator(SymbolForm& f, float boxHeight, const char* title, const char* const* labels, int inputs)
{
    // Callers choose a height of 3 + 2 * inputs, which is 5 for one input and 7 for two. With 7
    // the box covers y -2 to 5, the body -1 to 4, and the inputs sit at 1 and 3, so the last one
    // stays a unit above the lower edge of the body.
    f.Box(-1, -2, 9, boxHeight);
    f.CaptionY(-3);
    f.RoundRect(0, -1, 7, boxHeight - 2, kBoxBodyColor);
    f.Text(title, CFloat4(0.5f, -1.7f, 5, 1), kWhiteColor, kBlackColor);
    // The labels array must hold at least as many entries as inputs says, since its length is not
    // known here. Each label starts 0.7 above its pin: input 1 lies at y 3 and its label begins at
    // 2.3.
    for (int k = 0; k < inputs; ++k) {
        f.Input(k, 0, 1 + float(2 * k));
        f.Label(labels[k], CFloat4(0.5f, 0.3f + float(2 * k), 5, 1));
    }
    f.Output(0, 7, 1);
}

// A single input, hence the height 5 and the count 1; both have to change together with kLabels if
// an input is added.
void Impulse(SymbolForm& f)
{
    static const char* const kLabels[] = {"Trigger"};
    TitledOscillator(f, 5, "Impulse", kLabels, 1);
}

// The labels follow the two polyBipolar inputs of the row, so input 0 is the frequency and input 1
// the phase.
void Sawtooth(SymbolForm& f)
{
    static const char* const kLabels[] = {"Freq", "Phase"};
    TitledOscillator(f, 7, "Sawtooth", kLabels, 2);
}

// Runs from right to left, unlike the boxes in this table: input 0 is on the right at x 5 and the
// output on the left at x 0. Input 1 enters from below at (2, 1).
void MultSampleDot(SymbolForm& f)
{
    f.Box(-1, -2, 7, 4);
    f.Caption(1, -3);
    f.Input(0, 5, 0);
    f.Input(1, 2, 1);
    f.Output(0, 0, 0);
    // The three lines close a triangle. The first two run from (4, -1) and (4, 1) to the common
    // tip at (1, 0), which points to the output, and the third joins their starting points at x 4.
    f.Line(4, -1, -3, 1, kWhiteColor);
    f.Line(4, 1, -3, -1, kWhiteColor);
    f.Line(4, -1, 0, 2, kWhiteColor);
}

// Input and output share the point (0, 0), so connections on both sides meet in a single dot. No
// shape is added here.
void AnchorDot(SymbolForm& f)
{
    f.Box(-3, -1, 4, 2);
    f.Input(0, 0, 0);
    f.Output(0, 0, 0);
}

// Serves the float and the int row alike, because both list the value first and the preset second.
// The edit area, y 0 to 2, lies inside the green strip, which runs from -0.4 to 2.4.
void PresetEdit(SymbolForm& f)
{
    f.Box(-1, -1, 14, 6);
    f.Caption(1, -3);
    f.InputColumn(2, 0, 1);
    f.Output(0, 12, 1);
    f.FilledRect(0, -0.4f, 12, 2.8f, kGreenSectionColor);
    f.EditArea(1, 0, 10, 2);
}

// A source within the patch: it places an output and no input, in step with its row, which lists
// only "midi" on the output side.
void MidiExtIn(SymbolForm& f)
{
    f.Box(-1, 0, 9, 2);
    f.FilledRect(0, 0, 7, 2, kEmptySectionColor);
    f.Output(0, 7, 1);
    f.Text("XMIDI", CFloat4(0, 0.2f, 5, 1.6f), kEmptySectionColor, kWhiteColor, 1.0f);
}

// The counterpart for leaving the patch, with an input and no output. The text is a parameter so
// that the left and right channels share one form.
void AudioOutput(SymbolForm& f, const char* text)
{
    f.Box(-1, 0, 9, 2);
    f.FilledRect(0, 0, 7, 2, kMonoSectionColor);
    f.Input(0, 0, 1);
    f.Text(text, CFloat4(1, 0.2f, 5, 1.6f), kMonoSectionColor, kWhiteColor, 1.0f);
}

// The first six fields go to SymbolForm::ForToolbox in this order and set up the record; the form
// function then runs on the result and places what those fields name.
struct ToolboxRow {
    // Need not be unique: XYToAngle stands in kEventTypes and again in kFurtherTypes, and each of
    // the two rows makes a record of its own.
    const char* key;
    const char* label;
    const char* section;
    // Label and category can complete each other: ConvIntToString has "String" under "IntTo", and
    // "String" alone is also the label of several other rows.
    const char* category;
    // The position is the index that the form uses in its Input calls. In BSelString's "string,
    // string, binary", index 2 is therefore the binary input, and reordering the names would move
    // the pins to other places in the box.
    const char* inputs; // connector names without "Input", in index order
    const char* outputs;
    // Has to place as many pins as the two lists name, since the counts in the form are written by
    // hand and not taken from the row.
    FormFn form;
};

// clang-format off
// Records 27 to 72: event values, converters, skin and mouse types.
const ToolboxRow kEventTypes[] = {
    {"BSelString", "String", "green", "BSel", "string, string, binary", "string", [](SymbolForm& f) { f.PlainBox(CFloat4(-1, 0, 6, 6), 3, 2, 2); }},
    {"CompInt", "Int", "green", "Compare", "int, int", "binary", [](SymbolForm& f) { f.OperatorDisc(DiscSign::Equals, kBlueSignColor); }},
    {"CompString", "String", "green", "Compare", "string, string", "binary", [](SymbolForm& f) { f.OperatorDisc(DiscSign::Equals, kBlueSignColor); }},
    {"ConvBinaryToString", "BoolToString", "green", "Converters", "binary", "string", OneToOne},
    {"ConvBoolToTrigger", "Trigger", "green", "BoolTo", "binary", "trigger", OneToOne},
    {"ConvCCToFloat", "CCToFloat", "", "Converters", "cc", "float", OneToOne},
    {"ConvIntToString", "String", "green", "IntTo", "int", "string", OneToOne},
    {"ConvIntToTrigger", "Trigger", "green", "IntTo", "int", "trigger", OneToOne},
    {"ConvFloatToArea", "Area", "green", "FloatTo", "float, float, float, float", "area", FourToOne},
    {"ConvFloatToParam", "Param", "green", "FloatTo", "float", "param", OneToOne},
    {"ConvFloatToTrigger", "Trigger", "green", "FloatTo", "float", "trigger", OneToOne},
    {"ConvMidiToCC", "MidiToCC", "", "Converters", "midi", "cc", OneToOne},
    {"ConvMidiToString", "MidiToString", "", "Converters", "midi", "string", OneToOne},
    {"ConvMouseeventToTrigger", "MouseToTrigg", "green", "Converters", "mouseevent", "trigger", OneToOne},
    {"ConvParamToFloat", "Float", "green", "ParamTo", "param", "float", OneToOne},
    {"ConvParamToInt", "Int", "green", "ParamTo", "param", "int", OneToOne},
    {"ConvParamToString", "String", "green", "ParamTo", "param", "string", OneToOne},
    {"ConvPresetToParam", "PresetToParam", "green", "Converters", "preset", "param", OneToOne},
    {"ConvStringToColor", "Color", "green", "StringTo", "string", "color", OneToOne},
    {"ConvStringToFloat", "Float", "green", "StringTo", "string", "float", OneToOne},
    {"ConvStringToParam", "Param", "green", "StringTo", "string", "param", OneToOne},
    {"ConvStringToTrigger", "Trigger", "green", "StringTo", "string", "trigger", OneToOne},
    {"ConvTriggerToBoolean", "TriggToBool", "green", "Converters", "trigger", "binary", OneToOne},
    {"ConvTriggerToMidi", "TriggToMidi", "green", "Converters", "trigger", "midi", OneToOne},
    {"ConvModviewToMouse", "ViewToMouse", "green", "Converters", "modview", "mouse", OneToOne},
    {"SDEline", "Element", "green", "Skin", "draw, param", "draw", [](SymbolForm& f) { f.TallBox(); }},
    {"SDEFillRoundRect", "FRoundRect", "green", "Draw Elements", "draw, area, color", "draw", FillRoundRectElement},
    {"SDEText", "Text", "green", "Draw Elements", "draw, string, font, area, color", "draw", TextElement},
    {"State", "State", "green", "Skin", "int", "", [](SymbolForm& f) { f.TallBox(2); }},
    {"ModStart", "Start", "green", "Skin", "param, trigger, trigger", "mod", [](SymbolForm& f) { f.TallBox(); }},
    {"ModViews", "View", "green", "Skin", "mod", "modview", [](SymbolForm& f) { f.TallBox(); }},
    {"ModLayers", "Layer", "green", "Skin", "modview", "draw", [](SymbolForm& f) { f.TallBox(); }},
    {"MouseButtons", "Events", "green", "Mouse", "mouse", "mouseevent, mousebutton, mousebutton, mousebutton", [](SymbolForm& f) { f.TallBox(); }},
    {"MouseEvent", "DownUp", "green", "Mouse", "mousebutton", "mouseevent, mouseevent", [](SymbolForm& f) { f.TallBox(); }},
    {"MouseToXY", "ToXYrel", "green", "Mouse", "mouseevent", "float, float", [](SymbolForm& f) { f.Labelled(5, "-", 2); }},
    {"MouseToXYabs", "ToXYabs", "green", "Mouse", "mouseevent", "float, float", [](SymbolForm& f) { f.Labelled(5, "-", 2); }},
    {"LSwitchBoolean", "Boolean", "green", "LSwitch", "binary, binary", "binary", TwoToOne},
    {"LSwitchFloat", "Float", "green", "LSwitch", "float, float", "float", TwoToOne},
    {"LSwitchInt", "Int", "green", "LSwitch", "int, int", "int", TwoToOne},
    {"Func11MinusBoolean", "Minus", "green", "Math", "binary", "binary", MinusDisc},
    {"Func11MinusFloat", "Minus", "green", "Math", "float", "float", MinusDisc},
    {"XYToAngle", "XYToAngle", "green", "Math", "float, float, float", "float", XYToAngle},
    {"TSwitchBoolean", "Boolean", "green", "TSwitch", "binary, trigger", "binary", TwoToOne},
    {"TSwitchFloat", "Float", "green", "TSwitch", "float, trigger", "float", TwoToOne},
    {"TSwitchInt", "Int", "green", "TSwitch", "int, trigger", "int", TwoToOne},
    {"TSwitchString", "String", "green", "TSwitch", "string, trigger", "string", TwoToOne},
};

// Records 73 to 86: poly-stream types.
const ToolboxRow kStreamTypes[] = {
    {"NDelay", "NDelay", "poly", "Math", "polyBipolar, polyBipolar", "polyBipolar", [](SymbolForm& f) { f.TallBox(); }},
    {"BSwitchPoly", "Poly", "poly", "BSwitch", "polyBipolar, binary", "polyBipolar", TwoToOne},
    {"ADSR", "ADSR", "poly", "Envelope", "float, float, float, float", "polyBipolar", [](SymbolForm& f) { f.Envelope(); }},
    {"Impulse", "Impulse", "poly", "Oscillators", "polyBipolar", "polyBipolar", Impulse},
    {"GenSawtooth", "Sawtooth", "poly", "Oscillators", "polyBipolar, polyBipolar", "polyBipolar", Sawtooth},
    {"AddPoly", "Add", "poly", "Math", "polyBipolar, polyBipolar", "polyBipolar", [](SymbolForm& f) { f.OperatorDisc(DiscSign::Plus, kBlueSignColor); }},
    {"WrapFuncCosine", "Cosine", "poly", "Math", "polyBipolar", "polyBipolar", [](SymbolForm& f) { f.Badge("cos"); }},
    {"DivPoly", "Div", "poly", "Math", "polyBipolar, polyBipolar", "polyBipolar", [](SymbolForm& f) { f.OperatorDisc(DiscSign::Stroke, kBlueSignColor); }},
    {"MinusPoly", "Minus", "poly", "Math", "polyBipolar", "polyBipolar", [](SymbolForm& f) { f.MinusDisc(-2, kWhiteColor, kBlueSignColor); }},
    {"Mult", "Mult", "poly", "Math", "polyBipolar, polyBipolar", "polyBipolar", [](SymbolForm& f) { f.OperatorDisc(DiscSign::Times, kBlueSignColor); }},
    {"MultSampleDot", "Mult", "poly", "Math", "anchor, anchor", "dot", MultSampleDot},
    {"PolyToMono", "Mono", "poly", "PolyTo", "polyBipolar", "monoBipolar", [](SymbolForm& f) { OneToOne(f); f.CaptionY(-2); }},
    {"ConvPolyPolarToParameter", "Parameter", "poly", "PolyTo", "polyBipolar", "param", [](SymbolForm& f) { OneToOne(f); f.CaptionY(-2); }},
    {"AnchorDot", "Anchor", "poly", "Anchor", "anchor", "anchor", AnchorDot},
};

// Records 87 to 140: the note-to-voice converter, the mono multiplier, the edit boxes and
// the rest.
const ToolboxRow kFurtherTypes[] = {
    {"NoteToGF", "MidiToFV", "", "Converters", "midi", "polyBipolar, polyBipolar", [](SymbolForm& f) { f.NoteToVoice(4); }},
    {"MultMono", "Mult", "mono", "Math", "monoBipolar, monoBipolar", "monoBipolar", [](SymbolForm& f) { f.OperatorDisc(DiscSign::Times, kBlueSignColor); }},
    {"EditSmallBoolean", "Boolean", "green", "Edit", "binary", "binary", [](SymbolForm& f) { f.EditBox(); }},
    {"EditSmallFloat", "Float", "green", "Edit", "float", "float", [](SymbolForm& f) { f.EditBox(); }},
    {"EditFloatPreset", "Preset", "green", "Edit", "float", "float", [](SymbolForm& f) { f.EditBox(); }},
    {"EditSmallFormatFloat", "FormatFloat", "green", "Edit", "float", "string", [](SymbolForm& f) { f.EditBox(); }},
    {"EditSmallInt", "Int", "green", "Edit", "int", "int", [](SymbolForm& f) { f.EditBox(); }},
    {"EditSmallString", "String", "green", "Edit", "string", "string", [](SymbolForm& f) { f.EditBox(); }},
    {"EditString", "String", "green", "Edit", "string", "string", [](SymbolForm& f) { f.EditBox(); }},
    {"EditFloat", "Float", "green", "Edit", "float", "float", [](SymbolForm& f) { f.EditBox(); }},
    {"Dev", "Lock", "", "Development", "", "", [](SymbolForm& f) { f.Labelled(6, "", 0); }},
    {"MLDown", "MLDown", "draw", "Mouse", "mouse", "mouseevent", [](SymbolForm& f) { f.Labelled(6, "-", 1); }},
    {"AddInt", "Add", "green", "Math", "int, int", "int", [](SymbolForm& f) { f.OperatorDisc(DiscSign::Plus, kBlueSignColor); f.Caption(1, -3); }},
    {"ConvIntToFloat", "Float", "green", "IntTo", "int", "float", OneToOne},
    {"BSwitchMouse", "Mouse", "draw", "BSwitch", "mouse, binary", "mouse", TwoToOne},
    {"GraphSection", "Section", "draw", "Graph", "graph, int, int", "graph", [](SymbolForm& f) { f.Badge("Section", 3, 1, 9); }},
    {"RTWave", "Wave", "draw", "Graph", "polyBipolar, int", "graph, trigger", RTWave},
    {"GraphNorm", "Norm", "draw", "Graph", "graph", "graph", [](SymbolForm& f) { f.Badge("Norm"); }},
    {"DrawGraph", "Graph", "draw", "Elements", "modview, graph, area, pen", "modview", [](SymbolForm& f) { f.Labelled(6, "-, Graph 4, Area 4, Colour 4", 1); }},
    {"GraphFFT", "FFT", "draw", "Graph", "graph", "graph", [](SymbolForm& f) { f.Badge("FFT"); }},
    {"Graph2", "P2Graph", "draw", "Graph", "polyBipolar", "graph", [](SymbolForm& f) { f.Labelled(6, "-", 1); }},
    {"DynIn", "DynIn", "poly", "Compile", "polyBipolar", "dyn", [](SymbolForm& f) { f.Badge("in"); }},
    {"DynOut", "DynOut", "poly", "Compile", "dyn", "polyBipolar, string", [](SymbolForm& f) { f.Badge("out", 1, 2); f.Caption(0, -2); }},
    {"DynMult", "DynMult", "poly", "Compile", "dyn, dyn", "dyn", [](SymbolForm& f) { f.OperatorDisc(DiscSign::Times, kRedSignColor); Captioned(f); }},
    {"DynDelay", "DynDelay", "poly", "Compile", "dyn", "dyn", [](SymbolForm& f) { f.DelayDisc(); Captioned(f); }},
    {"DynTableExp2", "Exp2", "poly", "Compile", "dynInt", "dyn", [](SymbolForm& f) { f.Badge("exp2"); }},
    {"DynTableSine", "Sine", "poly", "Compile", "dynInt", "dyn", [](SymbolForm& f) { f.Badge("sin"); }},
    {"DynTableCosine", "Cosine", "poly", "Compile", "dynInt", "dyn", [](SymbolForm& f) { f.Badge("cos"); }},
    {"DynToInt", "DynToInt", "poly", "Compile", "dyn", "dynInt", [](SymbolForm& f) { OneToOne(f); Captioned(f); }},
    {"DynOneOverX", "1/x", "poly", "Compile", "dyn", "dyn", [](SymbolForm& f) { f.Badge("1/x"); }},
    {"DynFloat", "DynFloat", "poly", "Compile", "float", "dyn", [](SymbolForm& f) { OneToOne(f); Captioned(f); }},
    {"DynAdd", "DynAdd", "poly", "Compile", "dyn, dyn", "dyn", [](SymbolForm& f) { f.OperatorDisc(DiscSign::Plus, kRedSignColor); Captioned(f); }},
    {"MathDivFloat", "Div", "green", "Math", "float, float", "float", [](SymbolForm& f) { f.OperatorDisc(DiscSign::Stroke, kBlueSignColor); }},
    {"XYToAngle", "XYToAngle", "green", "Math", "float, float, float", "float", XYToAngle},
    {"Pen", "Pen", "green", "Converters", "color, float", "pen", [](SymbolForm& f) { f.Labelled(6, "Colour 4, Thick 4", 1); }},
    {"DrawGrid", "Grid", "draw", "Elements", "modview, pen", "modview", [](SymbolForm& f) { f.Labelled(6, "-, Pen 4", 1); }},
    {"DrawRotate", "Rot", "draw", "Elements", "modview, float, float, float, float", "modview", [](SymbolForm& f) { f.Labelled(6, "-, orgX 4, orgY 4, angle 4, radius 4", 1); }},
    {"CustomView", "CustomV", "draw", "Views", "area, int", "modview", [](SymbolForm& f) { f.Labelled(6, "Area 4, GridS 4", 1); }},
    {"VSTView", "vstV", "draw", "Views", "area, int, binary", "modview", [](SymbolForm& f) { f.Labelled(6, "Area 4, GridS 4, Edit 4", 1); }},
    {"FactoryFont", "Font", "green", "Converters", "string, float, int", "font", [](SymbolForm& f) { f.PlainBox(CFloat4(-1, 0, 4, 8), 3, 2, 1); f.CaptionY(-1); }},
    {"StringFormat", "SFormat", "green", "Converters", "int, int, int", "stringFormat", [](SymbolForm& f) { f.Labelled(6, "Flags 4, Align 4, LAlign 4", 1); }},
    {"DrawTranspose", "Trans", "draw", "Elements", "modview, float, float", "modview", [](SymbolForm& f) { f.Labelled(6, "-, x 4, y 4", 1); }},
    {"MouseDrag", "MDrag", "draw", "Mouse", "mouse", "mouseevent", [](SymbolForm& f) { f.Labelled(6, "-", 1); }},
    {"DrawFRRect", "FRRect", "draw", "Elements", "modview, area, color", "modview, mouse", [](SymbolForm& f) { f.Labelled(6, "-, Area 5, Colour 5", 2); }},
    {"ModStart2", "MGUI", "draw", "Module", "area", "modview, string, mod", [](SymbolForm& f) { f.Labelled(5, "-", 3); }},
    {"EditSmallFloatPreset", "FloatPreset", "green", "Edit", "float, preset", "float", PresetEdit},
    {"EditSmallIntPreset", "IntPreset", "green", "Edit", "int, preset", "int", PresetEdit},
    {"AddFloat", "Add", "green", "Math", "float, float", "float", [](SymbolForm& f) { f.OperatorDisc(DiscSign::Plus, kBlueSignColor); }},
    {"AddString", "Add", "green", "Math", "string, string", "string", [](SymbolForm& f) { f.OperatorDisc(DiscSign::Plus, kBlueSignColor); }},
    {"MultFloat", "Mult", "green", "Math", "float, float", "float", [](SymbolForm& f) { f.OperatorDisc(DiscSign::Times, kBlueSignColor); }},
    {"MidiExtIn", "XMidi", "", "External Inputs", "", "midi", MidiExtIn},
    {"LeftOut", "LeftOut", "mono", "External Outputs", "monoBipolar", "", [](SymbolForm& f) { AudioOutput(f, "XLeft"); }},
    {"RightOut", "RightOut", "mono", "External Outputs", "monoBipolar", "", [](SymbolForm& f) { AudioOutput(f, "XRight"); }},
    {"GenSine", "Sine", "poly", "Oscillators", "polyBipolar, polyBipolar", "polyBipolar", [](SymbolForm& f) { f.Labelled(6, "Freq 4, Phase 4", 1); }},
};
// clang-format on

template <int N>
void AppendRecords(const ToolboxRow (&rows)[N])
{
    // N is deduced from the array, so a table can grow without a count to keep up to date. Rows
    // are appended in table order, which fixes their positions in ToolboxList.
    for (const ToolboxRow& row : rows) {
        SymbolForm form =
            SymbolForm::ForToolbox(row.key, row.label, row.section, row.category, row.inputs, row.outputs);
        row.form(form);
        // Release can give null, in which case there is nothing to append here; the test keeps
        // empty entries out of the list.
        if (CSymbol* record = form.Release())
            ToolboxList.Add(record);
    }
}

void RegisterModulePorts()
{
    // The CString around the stem makes the + a string concatenation, which two plain character
    // pointers would not allow. The first row passes "areaInput", "Area", "green" and the opposite
    // name "areaOutput".
    for (const PortRow& port : kPorts)
        AddModuleInputToolboxSymbol(CString(port.stem) + "Input", port.label, port.section,
                                    CString(port.stem) + "Output");
    // A loop of its own, so that the input ports all come before the output ports. Counted from
    // zero, areaInput is record 1 and areaOutput record 14; a merged loop would alternate them and
    // shift the positions.
    for (const PortRow& port : kPorts)
        AddModuleOutputToolboxSymbol(CString(port.stem) + "Output", port.label, port.section,
                                     CString(port.stem) + "Input");
}

void RegisterToolboxEventTypes() { AppendRecords(kEventTypes); }
void RegisterToolboxStreamTypes() { AppendRecords(kStreamTypes); }

// The order of the calls sets the record numbers given above the tables: FloatToPoly is 0, the
// ports are 1 to 26, the event types 27 to 72, the stream types 73 to 86 and the rest 87 to 140. A
// row added in the middle moves every later record up by one.
void RegisterAllTypes()
{
    // Has to come first, because it adds the converter that takes position 0 in ToolboxList. It
    // also clears and fills SymbolTable.
    RegisterComponentTypes();
    RegisterModulePorts();
    RegisterToolboxEventTypes();
    RegisterToolboxStreamTypes();
    AppendRecords(kFurtherTypes);
    // Set after the last append, so the value does not become 1 while the tables are still being
    // worked through.
    ToolboxRegistered = 1;
}

} // namespace

void RegisterToolbox()
{
    // Once per process. Two instances created at once from different threads both return
    // with every record registered: the second waits for the first.
    static std::once_flag registered;
    // The flag covers the whole sequence and not its single steps, because none of them checks for
    // earlier records: running any of the table steps again would append the same types a second
    // time.
    std::call_once(registered, RegisterAllTypes);
}
