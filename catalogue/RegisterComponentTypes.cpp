// The type records of the by-id table: one for each type id that the factory creates, plus
// the converter FloatToPoly, which goes to the toolbox. Identity and pins come from the
// catalogue row of the id; the rows below give each record's form of drawing.
#include "catalogue/Catalogue.h"
#include "catalogue/Registration.h"
#include "catalogue/SymbolForm.h"
#include "catalogue/TypeBuilders.h"
#include "catalogue/TypeTable.h"
#include "engine/Registries.h"
#include "engine/symbols/Symbol.h"

namespace {

// Words of the records that differ from the form's 43 and 96.
constexpr DWORD kDelayDword = 42;
constexpr DWORD kSwitchDword = 11;
// Equal to the form's own 96. Words takes both values together, so rows 124 and 151 pass this one
// unchanged while they replace the 43.
constexpr WORD kTableWord = 96;

// Plain boxes: no shapes, the inputs down the left edge.
void OneToOne(SymbolForm& f) { f.PlainBox(CFloat4(-1, 0, 4, 2), 1, 2, 1); }
// In these three boxes the height is two units for each input: one input gives 2, two give 4 and
// four give 8.
void TwoToOne(SymbolForm& f) { f.PlainBox(CFloat4(-1, 0, 6, 4), 2, 2, 2); }
void FourToOne(SymbolForm& f) { f.PlainBox(CFloat4(-1, 0, 4, 8), 4, 2, 1); }

// The box spans y 1 to 11 and the green area 1.6 to 10.4, which leaves 0.6 free above and below.
// In x the green area runs from 0 to 12, one unit inside the box on each side, and the output sits
// on its right edge.
void EditFloatPreset(SymbolForm& f)
{
    f.Box(-1, 1, 14, 10);
    f.Caption(1, 0);
    f.FilledRect(0, 1.6f, 12, 8.8f, kGreenSectionColor);
    f.EditArea(1, 2, 10, 2);
    // The label index is also the input index, so the order here has to follow the order of the
    // inputs in the catalogue row. The first input has no text.
    static const char* const kLabels[] = {"", "Name", "Disp", "Label"};
    for (int i = 0; i < 4; ++i) {
        // Four inputs are laid out whatever the catalogue row holds. For a row with two inputs, i
        // = 2 and i = 3 fail the test and get an empty connector name instead of reading past the
        // end of the list. The cast keeps the comparison between signed values.
        const CString name = i < int(f.Inputs().size()) ? f.Inputs()[i].connectorName : CString();
        // Works on the record itself rather than through a method of the form, and adds the pin
        // and its label together.
        AddLabelledInput(f.Record(), i, name, 4, kLabels[i]);
    }
    f.Output(0, 12, 3);
}

// The box reaches from x -1 to 8 and the coloured area from 0 to 7, so both pins lie on the edges
// of the coloured area, at y 1, half of its height.
void AudioInput(SymbolForm& f)
{
    f.Box(-1, 0, 9, 2);
    f.FilledRect(0, 0, 7, 2, kMonoSectionColor);
    f.Input(0, 0, 1);
    f.Output(0, 7, 1);
    f.Text("XAudioIn", CFloat4(1, 0.2f, 5, 1.6f), kMonoSectionColor, kWhiteColor, 1.0f);
}

// The small grey converters of the empty keys, which differ only in their glyph.
void GlyphBox(SymbolForm& f)
{
    // The body covers x 0 to 4 and y 0.4 to 1.6, with the pins on its left and right edges at
    // mid-height. The glyphs keep to y 0.7 to 1.3, so a change of the body's size or position
    // means moving their lines too.
    f.Box(-1, 0, 6, 2);
    f.Input(0, 0, 1);
    f.Output(0, 4, 1);
    f.RoundRect(0, 0.4f, 4, 1.2f, kBoxBodyColor);
}

// Line takes a start point and then an offset, not an end point. The three pieces join: (1.2, 1.3)
// to (2, 1.3), up to (2, 0.7), then on to (2.8, 0.7). Since y grows downwards, the smaller y at
// the end makes the step rise.
void RisingStep(SymbolForm& f)
{
    // Called before any line, as in the other glyph functions, so that the body is added to the
    // record ahead of the strokes that lie on it.
    GlyphBox(f);
    f.Line(1.2f, 1.3f, 0.8f, 0, kWhiteColor);
    f.Line(2, 1.3f, 0, -0.6f, kWhiteColor);
    f.Line(2, 0.7f, 0.8f, 0, kWhiteColor);
}

// The same step turned over: it starts at y 0.7, drops by 0.6 at x 2 and ends at (2.8, 1.3).
void FallingStep(SymbolForm& f)
{
    GlyphBox(f);
    f.Line(1.2f, 0.7f, 0.8f, 0, kWhiteColor);
    f.Line(2, 0.7f, 0, 0.6f, kWhiteColor);
    f.Line(2, 1.3f, 0.8f, 0, kWhiteColor);
}

// Two upright bars at x 1.5 and 2.5, half a unit to each side of the body's centre at x 2.
void AbsoluteBars(SymbolForm& f)
{
    GlyphBox(f);
    f.Line(1.5f, 0.7f, 0, 0.6f, kWhiteColor);
    f.Line(2.5f, 0.7f, 0, 0.6f, kWhiteColor);
}

// One joined stroke: from (1.4, 0.9) down to (1.8, 1.3), up to (2.1, 0.7) and along to (2.7, 0.7).
// Each start point is the previous start plus its offset, so moving one piece means moving those
// after it.
void RootSign(SymbolForm& f)
{
    GlyphBox(f);
    f.Line(1.4f, 0.9f, 0.4f, 0.4f, kWhiteColor);
    f.Line(1.8f, 1.3f, 0.3f, -0.6f, kWhiteColor);
    f.Line(2.1f, 0.7f, 0.6f, 0, kWhiteColor);
}

// An upright stroke at x 1.5 and a slash from (2, 1.3) up to (2.6, 0.7), which read as "1/".
void Reciprocal(SymbolForm& f)
{
    GlyphBox(f);
    f.Line(1.5f, 0.7f, 0, 0.6f, kWhiteColor);
    f.Line(2, 1.3f, 0.6f, -0.6f, kWhiteColor);
}

// Pairs a type id with the function that completes its record. The function gets a form that was
// started from the id's catalogue row, so it adds only what the row does not hold.
struct TableForm {
    // Needs a catalogue row of the same id; without one, RegisterComponentTypes passes over the
    // entry and its form is not run.
    short id;
    FormFn form;
};

// In ascending type id order, which is the order of registration.
// clang-format off
const TableForm kTableForms[] = {
    {24, OneToOne},
    {25, OneToOne},
    {26, [](SymbolForm& f) { f.CodeConverter(1, 4, 0, "FloatTo", "String"); }},
    {29, [](SymbolForm& f) { f.CodeConverter(1, 5, 0, "FloatTo", "Trigger"); }},
    {31, [](SymbolForm& f) { OneToOne(f); f.KeepInitialWord(); }},
    {41, [](SymbolForm& f) { f.NoteToVoice(7); }},
    {46, [](SymbolForm& f) { f.CodeConverter(1, 2, 0, "FloatTo", "poly"); }},
    {56, OneToOne},
    {66, [](SymbolForm& f) { f.CodeConverter(3, 4, 0, "IntTo", "String"); }},
    {67, [](SymbolForm& f) { f.CodeConverter(3, 5, 0, "IntTo", "Trigger"); }},
    {77, OneToOne},
    {81, OneToOne},
    {82, OneToOne},
    {84, OneToOne},
    {85, OneToOne},
    {87, [](SymbolForm& f) { f.OperatorDisc(DiscSign::Equals, kBlueSignColor); }},
    {89, [](SymbolForm& f) { f.MinusDisc(-1, kMinusDiscColor, kWhiteColor); }},
    {95, [](SymbolForm& f) { f.MinusDisc(-2, kWhiteColor, kBlueSignColor); }},
    {120, [](SymbolForm& f) { f.Labelled(6, "Freq 4, Phase 4", 1); }},
    {121, [](SymbolForm& f) { f.Labelled(6, "Freq 4, Phase 4", 1); }},
    {122, OneToOne},
    {124, [](SymbolForm& f) { TwoToOne(f); f.Words(kSwitchDword, kTableWord); }},
    {125, TwoToOne},
    {126, [](SymbolForm& f) { f.MinusDisc(-1, kMinusDiscColor, kWhiteColor); }},
    {130, TwoToOne},
    {132, OneToOne},
    {133, FourToOne},
    {134, TwoToOne},
    {135, [](SymbolForm& f) { f.OperatorDisc(DiscSign::Equals, kBlueSignColor); }},
    {136, TwoToOne},
    {137, OneToOne},
    {138, TwoToOne},
    {146, TwoToOne},
    {147, TwoToOne},
    {151, [](SymbolForm& f) { f.Labelled(6, "-, Delay 4", 1); f.Words(kDelayDword, kTableWord); }},
    {155, [](SymbolForm& f) { f.Badge("imp", 2); }},
    {161, [](SymbolForm& f) { f.CodeConverter(3, 1, 0, "IntTo", "Float"); }},
    {163, [](SymbolForm& f) { f.Badge("in"); }},
    {164, [](SymbolForm& f) { f.Badge("out", 1, 2); f.Caption(0, -2); }},
    {165, [](SymbolForm& f) { f.OperatorDisc(DiscSign::Plus, kRedSignColor); f.Caption(1, -1); }},
    {166, [](SymbolForm& f) { f.OperatorDisc(DiscSign::Times, kRedSignColor); f.Caption(1, -1); }},
    {167, [](SymbolForm& f) { OneToOne(f); f.Caption(1, -1); }},
    {168, [](SymbolForm& f) { OneToOne(f); f.Caption(1, -1); }},
    {170, [](SymbolForm& f) { f.DelayDisc(); f.Caption(1, -1); }},
    {171, [](SymbolForm& f) { f.Badge("cos"); }},
    {172, [](SymbolForm& f) { f.Badge("sin"); }},
    {175, [](SymbolForm& f) { f.Badge("sqrt"); }},
    {176, [](SymbolForm& f) { f.Envelope(); }},
    {182, [](SymbolForm& f) { f.Badge("exp2"); }},
    {183, [](SymbolForm& f) { f.Badge("exp2"); }},
    {186, [](SymbolForm& f) { f.Badge("Norm"); }},
    {187, [](SymbolForm& f) { f.Badge("1/x"); }},
    {194, [](SymbolForm& f) { f.Labelled(6, "-, Show 4, Load 4", 1); }},
    {195, [](SymbolForm& f) { f.Labelled(6, "", 1); }},
    {196, [](SymbolForm& f) { f.Labelled(5, "A 2, R 2, G 2, B 2", 1); }},
    {197, [](SymbolForm& f) { f.CodeConverter(1, 3, 0, "FloatTo", "Int"); }},
    {205, [](SymbolForm& f) { f.Labelled(6, "-, Area 5, Colour 5", 2); }},
    {206, [](SymbolForm& f) { f.Labelled(6, "-", 1); }},
    {207, [](SymbolForm& f) { f.Labelled(6, "-, Text 4, Font 4, Area 4, Colour 4, SFormat 5", 1); }},
    {209, [](SymbolForm& f) { f.Labelled(6, "-, Area 4, Pen 4, StartA 5, SweepA 5", 1); }},
    {211, [](SymbolForm& f) { f.Labelled(6, "-, Area 4, Text 4", 2); }},
    {212, [](SymbolForm& f) { f.Labelled(6, "-, Pen 4", 1); }},
    {213, [](SymbolForm& f) { f.Labelled(6, "-, Colour 4", 1); }},
    {219, [](SymbolForm& f) { f.Labelled(6, "-, Bmp 4, Area 4", 1); }},
    {228, [](SymbolForm& f) { f.Labelled(6, "Trig 4, Filter 5", 1); }},
    {230, [](SymbolForm& f) { f.Labelled(6, "-, Graph 4, Area 4, Colour 4", 1); }},
    {231, [](SymbolForm& f) { f.Labelled(6, "-", 1); }},
    {235, TwoToOne},
    {243, [](SymbolForm& f) { f.OperatorDisc(DiscSign::Plus, kBlueSignColor); f.Caption(1, -3); }},
    {253, [](SymbolForm& f) { f.OperatorDisc(DiscSign::None, kWhiteColor); f.Caption(1, -1); }},
    {254, [](SymbolForm& f) { f.Badge("saw", 2); }},
    {255, [](SymbolForm& f) { f.Badge("Section", 3, 1, 9); }},
    {256, [](SymbolForm& f) { f.Badge("f2ti"); }},
    {261, [](SymbolForm& f) { OneToOne(f); f.Caption(1, -1); f.KeepInitialWord(); }},
    {264, [](SymbolForm& f) { f.OperatorDisc(DiscSign::Max, kBlueSignColor); }},
    {265, [](SymbolForm& f) { f.OperatorDisc(DiscSign::Min, kBlueSignColor); }},
    {276, EditFloatPreset},
    {281, AudioInput},
    {282, [](SymbolForm& f) { f.Labelled(6, "-, -", 1); }},
    {283, [](SymbolForm& f) { f.Labelled(6, "-, CCN 4", 1); }},
    {284, [](SymbolForm& f) { f.Labelled(6, "-, Learn 4", 2); }},
    {286, [](SymbolForm& f) { f.Labelled(6, "", 1); }},
    {287, [](SymbolForm& f) { f.Labelled(6, "Width 4, Height 4, GridS 4, Open 4, Close 4", 1); }},
    {290, [](SymbolForm& f) { f.Labelled(6, "-, Text 4, Area 4", 1); }},
    {291, [](SymbolForm& f) { f.OperatorDisc(DiscSign::Max, kBlueSignColor); f.Caption(1, -1); }},
    {292, [](SymbolForm& f) { f.OperatorDisc(DiscSign::Min, kBlueSignColor); f.Caption(1, -1); }},
    {295, [](SymbolForm& f) { f.Labelled(6, "size 4", 1); }},
    {297, [](SymbolForm& f) { f.Labelled(6, "size 4", 1); }},
    {298, [](SymbolForm& f) { f.Labelled(6, "file 4", 3); }},
    {299, [](SymbolForm& f) { f.Labelled(6, "bmp 4", 4); }},
    {300, [](SymbolForm& f) { f.Labelled(6, "A 2, R 2, G 2, B 2", 1); }},
    {301, [](SymbolForm& f) { f.Labelled(4, "-, -", 1); }},
    {302, [](SymbolForm& f) { f.Labelled(4, "-", 1); }},
    {303, [](SymbolForm& f) { f.Labelled(4, "-, -", 1); }},
    {304, [](SymbolForm& f) { f.Labelled(4, "-", 1); }},
    {305, [](SymbolForm& f) { f.Labelled(4, "1 2, 2 2, 3 2, 4 2", 1); }},
    {306, [](SymbolForm& f) { f.Labelled(4, "-", 4); }},
    {307, [](SymbolForm& f) { f.Labelled(4, "-, -", 1); }},
    {308, [](SymbolForm& f) { f.Labelled(6, "bmp 4, path 4, save 4", 0); }},
    {309, [](SymbolForm& f) { f.Labelled(6, "file 4", 2); }},
    {310, [](SymbolForm& f) { f.Labelled(6, "Freq 4, Phase 4, Sync 4", 1); }},
    {311, [](SymbolForm& f) { f.Labelled(7, "In 3, Threshold 6", 1); }},
    {312, [](SymbolForm& f) { f.SimpleConverter("syncInput", "polyBipolarOutput", "Poly", "BoolTo", "poly", "SyncToPoly"); }},
    {313, [](SymbolForm& f) { f.Labelled(7, "In 3, Threshold 6", 1); }},
    {314, [](SymbolForm& f) { f.SimpleConverter("ptrigInput", "polyBipolarOutput", "Poly", "TrigTo", "poly", "TrigToPoly"); }},
    {315, [](SymbolForm& f) { f.SimpleConverter("syncInput", "ptrigOutput", "Trigger", "BoolTo", "poly", "SyncToTrig"); }},
    {318, RisingStep},
    {319, RisingStep},
    {320, FallingStep},
    {321, AbsoluteBars},
    {322, AbsoluteBars},
    {323, RootSign},
    {324, Reciprocal},
    {325, [](SymbolForm& f) { f.Labelled(6, "-", 1); }},
    {326, [](SymbolForm& f) { f.Badge("pow2"); }},
    {327, [](SymbolForm& f) { f.Labelled(6, "-, Area 5, Pen 4", 1); }},
};
// clang-format on

// A complete record goes where the catalogue looks for it: the type table for the rows
// made by table, the toolbox for the one made by key (FloatToPoly, the toolbox's first).
void Store(const CatalogueRow& row, CSymbol* record)
{
    // Returning here also protects a table entry that a builder has already filled, because
    // assigning the null below would wipe it out again.
    if (!record)
        return; // its builder stored it
    // The id is used directly as the array index, so it has to lie within the bounds of
    // SymbolTable.
    if (row.madeBy == MadeBy::Table)
        SymbolTable[row.id] = record;
    else
        ToolboxList.Add(record);
}

} // namespace

// Has no guard of its own and relies on the one in RegisterToolbox. A second run would clear the
// table, build new records and append the record made by key to ToolboxList once more.
void RegisterComponentTypes()
{
    // An id without a record has to read as null, which is what CreateComponentById tests for. The
    // clearing comes before the loop below, as it would otherwise remove the new records.
    for (CSymbol*& entry : SymbolTable)
        entry = nullptr;
    for (const TableForm& entry : kTableForms) {
        const CatalogueRow* row = FindCatalogueRow(entry.id);
        if (!row)
            continue;
        // The order is fixed: start the form from the catalogue row, let the entry's function draw
        // on it, then release the record. Drawing after Release would come too late for the record
        // that Store puts away.
        SymbolForm form = SymbolForm::ForTable(*row);
        entry.form(form);
        Store(*row, form.Release());
    }
}
