// The registered type records: the toolbox order, the words, the geometry and shapes of
// each form of drawing, the records no type id reaches, and the once-per-process guard.
#include <gtest/gtest.h>
#include <atomic>
#include <thread>
#include "catalogue/TypeTable.h"
#include "engine/symbols/SymbolArea.h"
#include "tests/catalogue/RecordChecks.h"
#include "tests/support/GdiplusSession.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/RunProgram.h"

namespace {

// The toolbox list and the symbol table are process-wide and outlive the fixture. Tests share the
// same records, so a test must leave them as it found them.
class Registered : public testing::Test {
protected:
    // Runs before each test, but one process registers once: later calls must add nothing, or the
    // list would outgrow its 141 records from the second test on.
    void SetUp() override { RegisterEverything(); }
};

// The cast is unchecked and the index must be below the list's size. Callers loop within that size
// or use fixed positions up to 140.
CSymbol* ToolboxAt(int index) { return static_cast<CSymbol*>(ToolboxList.GetAt(index)); }

// A record by type id from the table, or by key from the toolbox.
struct RecordRef {
    // Read when key is null. Rows that name a key put 0 here.
    short id;
    const char* key;

    // A key takes precedence: {24, nullptr} is looked up as id 24 in the table, {0, "floatInput"}
    // by its key in the toolbox.
    CSymbol* Find() const { return key ? FindToolboxSymbol(key) : FindSymbolById(id); }
    // Labels the failing row in a trace, as "24" or "floatInput".
    std::string Name() const { return key ? key : std::to_string(id); }
};

// The place of a key here is its index in ToolboxList. Tests below use such indexes directly, for
// example 68 and 120 for the two XYToAngle records, so a key inserted in the middle shifts them
// too. The array must keep 141 entries, because the loop that reads it takes its bound from a
// literal.
const char* const kToolboxOrder[] = {
    "FloatToPoly", "areaInput", "colorInput", "penInput", "binaryInput", "floatInput", "intInput", "midiInput",
    "modviewInput", "monoBipolarInput", "polyBipolarInput", "dynInput", "stringInput", "triggerInput",
    "areaOutput", "colorOutput", "penOutput", "binaryOutput", "floatOutput", "intOutput", "midiOutput",
    "modviewOutput", "monoBipolarOutput", "polyBipolarOutput", "dynOutput", "stringOutput", "triggerOutput",
    "BSelString", "CompInt", "CompString", "ConvBinaryToString", "ConvBoolToTrigger", "ConvCCToFloat",
    "ConvIntToString", "ConvIntToTrigger", "ConvFloatToArea", "ConvFloatToParam", "ConvFloatToTrigger",
    "ConvMidiToCC", "ConvMidiToString", "ConvMouseeventToTrigger", "ConvParamToFloat", "ConvParamToInt",
    "ConvParamToString", "ConvPresetToParam", "ConvStringToColor", "ConvStringToFloat", "ConvStringToParam",
    "ConvStringToTrigger", "ConvTriggerToBoolean", "ConvTriggerToMidi", "ConvModviewToMouse", "SDEline",
    "SDEFillRoundRect", "SDEText", "State", "ModStart", "ModViews", "ModLayers", "MouseButtons", "MouseEvent",
    "MouseToXY", "MouseToXYabs", "LSwitchBoolean", "LSwitchFloat", "LSwitchInt", "Func11MinusBoolean",
    "Func11MinusFloat", "XYToAngle", "TSwitchBoolean", "TSwitchFloat", "TSwitchInt", "TSwitchString", "NDelay",
    "BSwitchPoly", "ADSR", "Impulse", "GenSawtooth", "AddPoly", "WrapFuncCosine", "DivPoly", "MinusPoly", "Mult",
    "MultSampleDot", "PolyToMono", "ConvPolyPolarToParameter", "AnchorDot", "NoteToGF", "MultMono",
    "EditSmallBoolean", "EditSmallFloat", "EditFloatPreset", "EditSmallFormatFloat", "EditSmallInt",
    "EditSmallString", "EditString", "EditFloat", "Dev", "MLDown", "AddInt", "ConvIntToFloat", "BSwitchMouse",
    "GraphSection", "RTWave", "GraphNorm", "DrawGraph", "GraphFFT", "Graph2", "DynIn", "DynOut", "DynMult",
    "DynDelay", "DynTableExp2", "DynTableSine", "DynTableCosine", "DynToInt", "DynOneOverX", "DynFloat", "DynAdd",
    "MathDivFloat", "XYToAngle", "Pen", "DrawGrid", "DrawRotate", "CustomView", "VSTView", "FactoryFont",
    "StringFormat", "DrawTranspose", "MouseDrag", "DrawFRRect", "ModStart2", "EditSmallFloatPreset",
    "EditSmallIntPreset", "AddFloat", "AddString", "MultFloat", "MidiExtIn", "LeftOut", "RightOut", "GenSine",
};

} // namespace

TEST_F(Registered, ToolboxHoldsItsRecordsInOrder)
{
    // Fatal on purpose: with a shorter list the loop below would index past its end.
    ASSERT_EQ(ToolboxList.GetSize(), 141);
    for (int i = 0; i < 141; ++i) {
        ASSERT_NE(ToolboxAt(i), nullptr) << i;
        // Reports the mismatch and goes on, so one missing key shows up as a run of shifted
        // records rather than as a single failure.
        EXPECT_EQ(ToolboxAt(i)->m_key, kToolboxOrder[i]) << "record " << i;
    }
    // Still 1 however many tests of this fixture have already run in the process.
    EXPECT_EQ(ToolboxRegistered, 1);
}

// XYToAngle is the key that stands twice in the toolbox, at 68 and at 120. A look-up by key yields
// the earlier one, so the later one can be reached by index alone.
TEST_F(Registered, LookUpsFindTheFirstRecordOfAKey)
{
    EXPECT_EQ(FindToolboxSymbol("XYToAngle"), ToolboxAt(68));
    // Two separate objects, not one pointer added twice. The next two checks show that they still
    // have the same shapes and input pins.
    EXPECT_NE(ToolboxAt(120), ToolboxAt(68));
    EXPECT_EQ(DescribeShapes(ToolboxAt(120)), DescribeShapes(ToolboxAt(68)));
    EXPECT_EQ(PinPlaces(ToolboxAt(120)->m_inputs), PinPlaces(ToolboxAt(68)->m_inputs));
    // A draw port has no shapes, only its pin.
    CSymbol* color = FindToolboxSymbol("colorInput");
    EXPECT_EQ(color, ToolboxAt(2));
    EXPECT_EQ(color->m_shapes.GetSize(), 0);
    EXPECT_EQ(color->m_inputs.GetSize(), 0);
    // An input port of the module feeds the drawing, so its single pin is in m_outputs and
    // m_inputs stays empty.
    EXPECT_EQ(PinPlaces(color->m_outputs), "7,1");
}

TEST_F(Registered, WordsNothingReadsBack)
{
    struct Words {
        short id;
        DWORD dword;
        WORD word;
    };
    // A row replaces the whole default, so it gives both words even where one is the usual value:
    // id 151 differs in the first word (42), id 31 in the second (32).
    const Words exceptions[] = {{151, 42, 96}, {124, 11, 96}, {312, 11, 96}, {314, 11, 96},
                                {315, 11, 96}, {31, 43, 32},  {261, 43, 32}};
    // The index into the table is the type id itself, which is why it can be compared with the ids
    // of the exceptions.
    for (int id = 0; id < kSymbolTableSize; ++id) {
        CSymbol* record = SymbolTable[id];
        // The table has gaps: an id without a record is a null slot and is passed over.
        if (!record)
            continue;
        // Starts from the common pair 43 and 96; the loop below overwrites it when the id is
        // listed. Id 24 is not listed and keeps 43 and 96, id 124 ends with 11 and 96.
        Words expected{short(id), 43, 96};
        for (const Words& w : exceptions)
            if (w.id == id)
                expected = w;
        EXPECT_EQ(record->m_dwWord, expected.dword) << id;
        EXPECT_EQ(record->m_wWord, expected.word) << id;
    }
    // Toolbox records carry no type id and keep the initial words, except FloatToPoly.
    CSymbol* floatToPoly = ToolboxAt(0);
    // Record 0 has the type id 46 and the common pair of the table, so the loop over the rest
    // begins at 1.
    EXPECT_EQ(floatToPoly->m_typeId, 46);
    EXPECT_EQ(floatToPoly->m_dwWord, 43u);
    EXPECT_EQ(floatToPoly->m_wWord, 96);
    for (int i = 1; i < ToolboxList.GetSize(); ++i) {
        EXPECT_EQ(ToolboxAt(i)->m_typeId, 0) << i;
        EXPECT_EQ(ToolboxAt(i)->m_dwWord, 0u) << i;
        EXPECT_EQ(ToolboxAt(i)->m_wWord, 32) << i;
    }
}

// These records are found by toolbox index instead of by type id. Key, label, section, category
// and both pin lists are compared with literals, since there is no table record to compare them
// with.
TEST_F(Registered, RecordsThatNoTypeIdReaches)
{
    struct Unreached {
        // Position in ToolboxList, the same as in kToolboxOrder: ConvFloatToParam is entry 36 in
        // both.
        int index;
        const char* key;
        const char* label;
        const char* section;
        const char* category;
        // Connector names in pin order, separated by commas. An empty list demands a record
        // without pins on that side, as for the inputs of colorInput.
        const char* inputs;
        const char* outputs;
    };
    const Unreached cases[] = {
        {2, "colorInput", "Colour", "draw", "Module Inputs", "", "color"},
        {15, "colorOutput", "Colour", "draw", "Module Outputs", "color", ""},
        {36, "ConvFloatToParam", "Param", "green", "FloatTo", "float", "param"},
        {41, "ConvParamToFloat", "Float", "green", "ParamTo", "param", "float"},
        {42, "ConvParamToInt", "Int", "green", "ParamTo", "param", "int"},
        {43, "ConvParamToString", "String", "green", "ParamTo", "param", "string"},
        {44, "ConvPresetToParam", "PresetToParam", "green", "Converters", "preset", "param"},
        {47, "ConvStringToParam", "Param", "green", "StringTo", "string", "param"},
        {52, "SDEline", "Element", "green", "Skin", "draw, param", "draw"},
        {53, "SDEFillRoundRect", "FRoundRect", "green", "Draw Elements", "draw, area, color", "draw"},
        {54, "SDEText", "Text", "green", "Draw Elements", "draw, string, font, area, color", "draw"},
        {58, "ModLayers", "Layer", "green", "Skin", "modview", "draw"},
        {76, "Impulse", "Impulse", "poly", "Oscillators", "polyBipolar", "polyBipolar"},
        {80, "DivPoly", "Div", "poly", "Math", "polyBipolar, polyBipolar", "polyBipolar"},
        {85, "ConvPolyPolarToParameter", "Parameter", "poly", "PolyTo", "polyBipolar", "param"},
    };
    for (const Unreached& c : cases) {
        SCOPED_TRACE(c.key);
        CSymbol* record = ToolboxAt(c.index);
        ASSERT_NE(record, nullptr);
        // Checked although the index already chose the record: if the order changes, the key shows
        // that the row met a different record, and the mismatches after it follow from that.
        EXPECT_EQ(record->m_key, c.key);
        EXPECT_EQ(record->m_label, c.label);
        EXPECT_EQ(record->m_section, c.section);
        EXPECT_EQ(record->m_category, c.category);
        // Compares the number of pins and their kinds, and for inputs also the label beside the
        // pin. PinLabel wants a text centred on the pin's row: in SDEText the text at y 1.3 with
        // height 1.6 is centred on 2.1, not on the pin at 2, so it does not count as a label and
        // the list names none.
        EXPECT_TRUE(PinsMatch(record, c.inputs, c.outputs));
    }
}

// Some types are registered twice, once for the table and once for the toolbox, as separate
// objects. The rows record where category, section or label of the two differ, so a change to one
// of them has to be made here as well.
TEST_F(Registered, TwinsOfTableRecordsDifferWhereDocumented)
{
    // The table record (by id) and the toolbox record (by key) of one type.
    struct Twin {
        short id;
        const char* key;
        const char* tableCategory;
        const char* toolboxCategory;
        const char* tableSection;
        const char* toolboxSection;
        const char* tableLabel;
        const char* toolboxLabel;
    };
    // Most differences are in the category, as "MathInt" against "Math" for AddInt.
    // ConvModviewToMouse differs in its section and EditFloatPreset in its label. CompInt and
    // DrawGraph agree in all three and serve for the shape comparison after the loop.
    const Twin twins[] = {
        {31, "ConvModviewToMouse", "Converters", "Converters", "draw", "green", "ViewToMouse", "ViewToMouse"},
        {126, "Func11MinusBoolean", "MathBool", "Math", "green", "green", "Minus", "Minus"},
        {89, "Func11MinusFloat", "MathFloat", "Math", "green", "green", "Minus", "Minus"},
        {243, "AddInt", "MathInt", "Math", "green", "green", "Add", "Add"},
        {163, "DynIn", "Dyn", "Compile", "poly", "poly", "DynIn", "DynIn"},
        {165, "DynAdd", "Dyn", "Compile", "poly", "poly", "DynAdd", "DynAdd"},
        {183, "DynTableExp2", "Dyn", "Compile", "poly", "poly", "Exp2", "Exp2"},
        {151, "NDelay", "Delay", "Math", "poly", "poly", "NDelay", "NDelay"},
        {276, "EditFloatPreset", "Edit", "Edit", "green", "green", "FloatPreset", "Preset"},
        {135, "CompInt", "Compare", "Compare", "green", "green", "Int", "Int"},
        {230, "DrawGraph", "Elements", "Elements", "draw", "draw", "Graph", "Graph"},
    };
    for (const Twin& t : twins) {
        SCOPED_TRACE(t.key);
        CSymbol* table = FindSymbolById(t.id);
        CSymbol* toolbox = FindToolboxSymbol(t.key);
        ASSERT_NE(table, nullptr);
        ASSERT_NE(toolbox, nullptr);
        // Guards against one object being put in both places, which would make the comparison of
        // the pairs meaningless.
        EXPECT_NE(table, toolbox);
        // The toolbox record was found by this key; the table record was found by id, so its key
        // still needs checking.
        EXPECT_EQ(table->m_key, t.key);
        EXPECT_EQ(table->m_category, t.tableCategory);
        EXPECT_EQ(toolbox->m_category, t.toolboxCategory);
        EXPECT_EQ(table->m_section, t.tableSection);
        EXPECT_EQ(toolbox->m_section, t.toolboxSection);
        EXPECT_EQ(table->m_label, t.tableLabel);
        EXPECT_EQ(toolbox->m_label, t.toolboxLabel);
    }
    // Equal twins are drawn alike.
    EXPECT_EQ(DescribeShapes(FindSymbolById(135)), DescribeShapes(FindToolboxSymbol("CompInt")));
    EXPECT_EQ(DescribeShapes(FindSymbolById(230)), DescribeShapes(FindToolboxSymbol("DrawGraph")));
    // ADSR has no row above; its geometry and shapes are listed for both records in the two tests
    // that follow.
    EXPECT_EQ(DescribeShapes(FindSymbolById(176)), DescribeShapes(FindToolboxSymbol("ADSR")));
}

// Box, caption position and pin places of one record of each form. A form that places
// its caption nowhere has it 1.7 units above its box.
TEST_F(Registered, GeometryOfEachForm)
{
    // Values are in grid units. The box is its left, top, width and height, and the pin strings
    // have the form that PinPlaces writes: "0,1 0,3" for two pins, empty for none.
    struct Case {
        RecordRef record;
        double x, y, width, height;
        double captionX, captionY;
        const char* inputs;
        const char* outputs;
    };
    // The default caption follows the top of the box: for id 89 the box starts at -1 and the
    // caption is at -1 - 1.7 = -2.7, for id 95 it is -2 - 1.7 = -3.7. Other values belong to forms
    // that place it themselves. Pins need not lie within the box: id 155 has a box from y 0 to 2
    // and an input at y 3, and NoteToGF has outputs at x 5 although its box ends at 3.
    const Case cases[] = {
        // table records: plain boxes
        {{24, nullptr}, -1, 0, 4, 2, 0, -1.7, "0,1", "2,1"},
        {{124, nullptr}, -1, 0, 6, 4, 0, -1.7, "0,1 0,3", "2,2"},
        {{133, nullptr}, -1, 0, 4, 8, 0, -1.7, "0,1 0,3 0,5 0,7", "2,1"},
        {{167, nullptr}, -1, 0, 4, 2, 1, -1, "0,1", "2,1"},
        // labelled boxes
        {{207, nullptr}, -1, 0, 8, 15, 0, -1.7, "0,3 0,5 0,7 0,9 0,11 0,13", "6,3"},
        {{196, nullptr}, -1, 0, 7, 11, 0, -1.7, "0,3 0,5 0,7 0,9", "5,3"},
        {{308, nullptr}, -1, 0, 8, 9, 0, -1.7, "0,3 0,5 0,7", ""},
        {{306, nullptr}, -1, 0, 6, 11, 0, -1.7, "0,3", "4,3 4,5 4,7 4,9"},
        {{195, nullptr}, -1, 0, 8, 5, 0, -1.7, "", "6,3"},
        {{311, nullptr}, -1, 0, 9, 7, 0, -1.7, "0,3 0,5", "7,3"},
        // converters
        {{26, nullptr}, -1, 0, 6, 2, 0, -1.7, "0,1", "4,1"},
        {{312, nullptr}, -1, 0, 6, 2, 0, 0, "0,1", "4,1"},
        // badges
        {{155, nullptr}, -1, 0, 7, 2, 0, -1.7, "0,1 0,3", "5,1"},
        {{164, nullptr}, -1, 0, 7, 2, 0, -2, "0,1", "5,1 5,3"},
        {{255, nullptr}, -1, 0, 9, 2, 0, -1.7, "0,1 0,3 0,5", "5,1"},
        // discs
        {{87, nullptr}, -1, 0, 6, 4, 0, -1.7, "0,1 0,3", "4,2"},
        {{243, nullptr}, -1, 0, 6, 4, 1, -3, "0,1 0,3", "4,2"},
        {{291, nullptr}, -1, 0, 6, 4, 1, -1, "0,1 0,3", "4,2"},
        {{89, nullptr}, -1, -1, 6, 2, 0, -2.7, "0,0", "4,0"},
        {{95, nullptr}, -1, -2, 6, 2, 0, -3.7, "0,0", "4,0"},
        {{170, nullptr}, -1, 0, 6, 2, 1, -1, "0,1", "4,1"},
        // individual records
        {{41, nullptr}, -1, 0, 7, 4, 0, -1.7, "0,2", "5,1 5,3"},
        {{176, nullptr}, -1, -1, 9, 10, 0, -2.7, "0,1 0,3 0,5 0,7", "7,1"},
        {{276, nullptr}, -1, 1, 14, 10, 1, 0, "0,3 0,5 0,7 0,9", "12,3"},
        {{281, nullptr}, -1, 0, 9, 2, 0, -1.7, "0,1", "7,1"},
        {{320, nullptr}, -1, 0, 6, 2, 0, -1.7, "0,1", "4,1"},
        // toolbox records: ports and edit boxes
        {{0, "floatInput"}, 0, 0, 8, 2, 0, -2, "", "7,1"},
        {{0, "floatOutput"}, -1, 0, 8, 2, 0, -2, "0,1", ""},
        {{0, "EditSmallFloat"}, -1, -1, 14, 4, 1, -2, "0,1", "12,1"},
        // plain boxes
        {{0, "BSelString"}, -1, 0, 6, 6, 0, -1.7, "0,1 0,3 0,5", "2,2"},
        {{0, "ConvIntToString"}, -1, 0, 4, 2, 0, -1.7, "0,1", "2,1"},
        {{0, "PolyToMono"}, -1, 0, 4, 2, 0, -2, "0,1", "2,1"},
        {{0, "DynToInt"}, -1, 0, 4, 2, 1, -1, "0,1", "2,1"},
        {{0, "FactoryFont"}, -1, 0, 4, 8, 0, -1, "0,1 0,3 0,5", "2,1"},
        {{0, "AnchorDot"}, -3, -1, 4, 2, 0, -2.7, "0,0", "0,0"},
        // labelled boxes
        {{0, "Dev"}, -1, 0, 8, 3, 0, -1.7, "", ""},
        {{0, "ModStart2"}, -1, 0, 7, 9, 0, -1.7, "0,3", "5,3 5,5 5,7"},
        {{0, "MouseToXY"}, -1, 0, 7, 7, 0, -1.7, "0,3", "5,3 5,5"},
        // discs
        {{0, "XYToAngle"}, -1, 0, 6, 6, 0, -1.7, "0,1 0,3 0,5", "4,2"},
        {{0, "RTWave"}, -1, 0, 6, 4, 1, -1, "0,1 0,3", "4,1 4,3"},
        {{0, "AddInt"}, -1, 0, 6, 4, 1, -3, "0,1 0,3", "4,2"},
        {{0, "Func11MinusFloat"}, -1, -1, 6, 2, 0, -2.7, "0,0", "4,0"},
        {{0, "DynDelay"}, -1, 0, 6, 2, 1, -1, "0,1", "4,1"},
        // badges
        {{0, "GraphSection"}, -1, 0, 9, 2, 0, -1.7, "0,1 0,3 0,5", "5,1"},
        {{0, "DynOut"}, -1, 0, 7, 2, 0, -2, "0,1", "5,1 5,3"},
        // tall boxes
        {{0, "ModStart"}, -1, -2, 6, 8, 0, -2, "0,0 0,2 0,4", "4,0"},
        {{0, "MouseButtons"}, -1, -2, 6, 10, 0, -2, "0,0", "4,0 4,2 4,4 4,6"},
        {{0, "NDelay"}, -1, -2, 6, 6, 0, -2, "0,0 0,2", "4,0"},
        {{0, "State"}, -1, -2, 6, 6, 0, -2, "0,0", ""},
        {{0, "SDEFillRoundRect"}, -1, -2, 7, 8, 0, -4, "0,0 0,2 0,4", "4,0"},
        {{0, "SDEText"}, -1, -2, 7, 12, 0, -4, "0,0 0,2 0,4 0,6 0,8", "4,0"},
        // individual records
        {{0, "ADSR"}, -1, -1, 9, 10, 0, -2.7, "0,1 0,3 0,5 0,7", "7,1"},
        {{0, "Impulse"}, -1, -2, 9, 5, 0, -3, "0,1", "7,1"},
        {{0, "GenSawtooth"}, -1, -2, 9, 7, 0, -3, "0,1 0,3", "7,1"},
        {{0, "MultSampleDot"}, -1, -2, 7, 4, 1, -3, "5,0 2,1", "0,0"},
        {{0, "NoteToGF"}, -1, 0, 4, 4, 0, -1.7, "0,2", "5,1 5,3"},
        {{0, "EditSmallIntPreset"}, -1, -1, 14, 6, 1, -3, "0,1 0,3", "12,1"},
        {{0, "MidiExtIn"}, -1, 0, 9, 2, 0, -1.7, "", "7,1"},
        {{0, "RightOut"}, -1, 0, 9, 2, 0, -1.7, "0,1", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.record.Name());
        CSymbol* record = c.record.Find();
        // Fatal, because the lines below dereference the record. A missing record therefore ends
        // the test and leaves the remaining rows unchecked.
        ASSERT_NE(record, nullptr);
        // The box is made of whole numbers, which floating point holds exactly, so no tolerance is
        // needed beyond the few units in the last place that this macro allows.
        EXPECT_DOUBLE_EQ(record->m_extentX, c.x);
        EXPECT_DOUBLE_EQ(record->m_extentY, c.y);
        EXPECT_DOUBLE_EQ(record->m_extentWidth, c.width);
        EXPECT_DOUBLE_EQ(record->m_extentHeight, c.height);
        // Captions have values such as -1.7 that have no exact binary form and may come from a
        // subtraction, hence the tolerance.
        EXPECT_NEAR(record->m_captionX, c.captionX, 1e-6);
        EXPECT_NEAR(record->m_captionY, c.captionY, 1e-6);
        // Compared as text, so the order of the pins counts as well as their places. MultSampleDot
        // must give "5,0 2,1", not the reverse.
        EXPECT_EQ(PinPlaces(record->m_inputs), c.inputs);
        EXPECT_EQ(PinPlaces(record->m_outputs), c.outputs);
    }
}

// The shapes of one record of each form, in drawing order.
TEST_F(Registered, ShapesOfEachForm)
{
    // The strings are in the format of DescribeShapes, and the order of the entries is the order
    // of drawing: a background must come before the text that lies on it.
    struct Case {
        RecordRef record;
        const char* shapes;
    };
    const Case cases[] = {
        {{24, nullptr}, ""},
        {{207, nullptr}, "rr 0,0,6,15 FF606060; rr 0,0,6,1.5 FFFFFFFF; "
                         "text \"Text\" 0.5,0,5,1.5 0.8 FFFFFFFF/FF000000; "
                         "text \"Text\" 0.7,4.2,4,1.6 0.8 FF808080/FFFFFFFF; "
                         "text \"Font\" 0.7,6.2,4,1.6 0.8 FF808080/FFFFFFFF; "
                         "text \"Area\" 0.7,8.2,4,1.6 0.8 FF808080/FFFFFFFF; "
                         "text \"Colour\" 0.7,10.2,4,1.6 0.8 FF808080/FFFFFFFF; "
                         "text \"SFormat\" 0.7,12.2,5,1.6 0.8 FF808080/FFFFFFFF"},
        {{26, nullptr}, "rr 0,0.4,4,1.2 FF606060; line 1,1+2,0 FFFFFFFF w0.2; line 3,1+-0.5,-0.5 FFFFFFFF w0.2; "
                        "line 3,1+-0.5,0.5 FFFFFFFF w0.2"},
        {{155, nullptr}, "text \"imp\" 0,0,5,1 0.8 FF808080/FFFFFFFF"},
        {{87, nullptr}, "disc 1,1 d2 FFFFFFFF; line 1.6,1.8+0.2,0 FF0000FF w0.2; line 1.6,2.2+0.2,0 FF0000FF w0.2; "
                        "line 2.2,1.8+0.2,0 FF0000FF w0.2; line 2.2,2.2+0.2,0 FF0000FF w0.2"},
        {{165, nullptr}, "disc 1,1 d2 FFFFFFFF; line 1.6,2+0.8,0 FFFF0000 w0.2; line 2,1.6+0,0.8 FFFF0000 w0.2"},
        {{166, nullptr}, "disc 1,1 d2 FFFFFFFF; line 1.6,1.6+0.8,0.8 FFFF0000 w0.2; "
                         "line 1.6,2.4+0.8,-0.8 FFFF0000 w0.2"},
        {{253, nullptr}, "disc 1,1 d2 FFFFFFFF"},
        {{264, nullptr}, "disc 1,1 d2 FFFFFFFF; text \"M\" 1.4,1.4,1.2,1.2 1 00000000/FF0000FF"},
        {{292, nullptr}, "disc 1,1 d2 FFFFFFFF; text \"m\" 1.4,1.4,1.2,1.2 1 00000000/FF0000FF"},
        {{89, nullptr}, "disc 1,-1 d2 FF808000; line 1.6,0+0.8,0 FFFFFFFF w0.2"},
        {{95, nullptr}, "disc 1,-1 d2 FFFFFFFF; line 1.6,0+0.8,0 FF0000FF w0.2"},
        {{170, nullptr}, "disc 1,0 d2 FFFFFFFF"},
        {{176, nullptr}, "rr 0,-0.5,7,9 FF606060; text \"Attack\" 0.5,0.5,5,1 0.8 FF808080/FFFFFFFF; "
                         "text \"Decay\" 0.5,2.5,5,1 0.8 FF808080/FFFFFFFF; "
                         "text \"Sustain\" 0.5,4.5,5,1 0.8 FF808080/FFFFFFFF; "
                         "text \"Release\" 0.5,6.5,5,1 0.8 FF808080/FFFFFFFF"},
        {{276, nullptr}, "fill 0,1.6,12,8.8 FF006000; text \"Name\" 0.7,4.2,4,1.6 0.8 FF808080/FFFFFFFF; "
                         "text \"Disp\" 0.7,6.2,4,1.6 0.8 FF808080/FFFFFFFF; "
                         "text \"Label\" 0.7,8.2,4,1.6 0.8 FF808080/FFFFFFFF"},
        {{281, nullptr}, "fill 0,0,7,2 FF404080; text \"XAudioIn\" 1,0.2,5,1.6 1 FF404080/FFFFFFFF"},
        {{318, nullptr}, "rr 0,0.4,4,1.2 FF606060; line 1.2,1.3+0.8,0 FFFFFFFF w0.2; "
                         "line 2,1.3+0,-0.6 FFFFFFFF w0.2; line 2,0.7+0.8,0 FFFFFFFF w0.2"},
        {{320, nullptr}, "rr 0,0.4,4,1.2 FF606060; line 1.2,0.7+0.8,0 FFFFFFFF w0.2; "
                         "line 2,0.7+0,0.6 FFFFFFFF w0.2; line 2,1.3+0.8,0 FFFFFFFF w0.2"},
        {{322, nullptr}, "rr 0,0.4,4,1.2 FF606060; line 1.5,0.7+0,0.6 FFFFFFFF w0.2; "
                         "line 2.5,0.7+0,0.6 FFFFFFFF w0.2"},
        {{323, nullptr}, "rr 0,0.4,4,1.2 FF606060; line 1.4,0.9+0.4,0.4 FFFFFFFF w0.2; "
                         "line 1.8,1.3+0.3,-0.6 FFFFFFFF w0.2; line 2.1,0.7+0.6,0 FFFFFFFF w0.2"},
        {{324, nullptr}, "rr 0,0.4,4,1.2 FF606060; line 1.5,0.7+0,0.6 FFFFFFFF w0.2; "
                         "line 2,1.3+0.6,-0.6 FFFFFFFF w0.2"},
        {{41, nullptr}, "text \"Freq\" 0.5,0.2,4,1.2 0.8 FF808080/FFFFFFFF; "
                        "text \"Vel\" 0.5,2.2,4,1.2 0.8 FF808080/FFFFFFFF"},
        {{0, "floatInput"}, "fill 0,0,7,2 FF006000; text \"Float\" 0.2,0.2,6,1.6 1.2 FF006000/FFFFFFFF"},
        {{0, "midiOutput"}, "fill 0,0,7,2 FF600000; text \"Midi\" 0.2,0.2,6,1.6 1.2 FF600000/FFFFFFFF"},
        {{0, "monoBipolarInput"}, "fill 0,0,7,2 FF404080; text \"Mono\" 0.2,0.2,6,1.6 1.2 FF404080/FFFFFFFF"},
        {{0, "dynOutput"}, "fill 0,0,7,2 FF606060; text \"Poly\" 0.2,0.2,6,1.6 1.2 FF606060/FFFFFFFF"},
        {{0, "penOutput"}, ""},
        {{0, "EditSmallFloat"}, "fill 0,-0.4,12,2.8 40600000"},
        {{0, "EditSmallString"}, "fill 0,-0.4,12,2.8 40600000"},
        {{0, "EditFloatPreset"}, "fill 0,-0.4,12,2.8 FF606060"},
        {{0, "EditSmallBoolean"}, "fill 0,-0.4,12,2.8 FF006000"},
        {{0, "ModStart"}, "rr 0,-1.5,4,7 FF606060"},
        {{0, "State"}, "rr 0,-1.5,4,5 FF606060"},
        {{0, "SDEFillRoundRect"}, "rr 0,-1.5,4,5 FF606060; text \"FRoundRect\" -1,-2.7,7,1.6 0.8 FFFFFFFF/FF000000; "
                                  "text \"Area\" 0.5,1.3,4,1.6 0.8 FF808080/FFFFFFFF; "
                                  "text \"Color\" 0.5,3.3,4,1.6 0.8 FF808080/FFFFFFFF"},
        {{0, "SDEText"}, "rr 0,-1.5,5,11 FF606060; text \"Text\" -1,-2.7,7,1.6 0.8 FFFFFFFF/FF000000; "
                         "text \"Text\" 0.5,1.3,4,1.6 0.8 FF808080/FFFFFFFF; "
                         "text \"Font\" 0.5,3.3,4,1.6 0.8 FF808080/FFFFFFFF; "
                         "text \"Area\" 0.5,5.3,4,1.6 0.8 FF808080/FFFFFFFF; "
                         "text \"Color\" 0.5,7.3,4,1.6 0.8 FF808080/FFFFFFFF"},
        {{0, "MultSampleDot"}, "line 4,-1+-3,1 FFFFFFFF w0.2; line 4,1+-3,-1 FFFFFFFF w0.2; "
                               "line 4,-1+0,2 FFFFFFFF w0.2"},
        {{0, "DivPoly"}, "disc 1,1 d2 FFFFFFFF; line 1.6,2.4+0.8,-0.8 FF0000FF w0.2"},
        {{0, "Impulse"}, "rr 0,-1,7,3 FF606060; text \"Impulse\" 0.5,-1.7,5,1 0.8 FFFFFFFF/FF000000; "
                         "text \"Trigger\" 0.5,0.3,5,1 0.8 FF808080/FFFFFFFF"},
        {{0, "GenSawtooth"}, "rr 0,-1,7,5 FF606060; text \"Sawtooth\" 0.5,-1.7,5,1 0.8 FFFFFFFF/FF000000; "
                             "text \"Freq\" 0.5,0.3,5,1 0.8 FF808080/FFFFFFFF; "
                             "text \"Phase\" 0.5,2.3,5,1 0.8 FF808080/FFFFFFFF"},
        {{0, "EditSmallFloatPreset"}, "fill 0,-0.4,12,2.8 FF006000"},
        {{0, "MidiExtIn"}, "fill 0,0,7,2 FF600000; text \"XMIDI\" 0,0.2,5,1.6 1 FF600000/FFFFFFFF"},
        {{0, "LeftOut"}, "fill 0,0,7,2 FF404080; text \"XLeft\" 1,0.2,5,1.6 1 FF404080/FFFFFFFF"},
        {{0, "RTWave"}, "disc 1,1 d2 FFFFFFFF"},
        {{0, "Dev"}, "rr 0,0,6,3 FF606060; rr 0,0,6,1.5 FFFFFFFF; text \"Lock\" 0.5,0,5,1.5 0.8 FFFFFFFF/FF000000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.record.Name());
        CSymbol* record = c.record.Find();
        ASSERT_NE(record, nullptr);
        // An exact match of the whole text: an extra shape, a different order or another colour
        // all fail, and the message shows both drawings in full.
        EXPECT_EQ(DescribeShapes(record), c.shapes);
    }
}

// Checks through real pixels that grid units, position and scale reach the canvas as intended; the
// tests above read only the stored values.
TEST_F(Registered, RecordsDrawTheirShapesOnGdiplus)
{
    // Declared before the canvas so that it is destroyed after it: GDI+ objects may not outlive
    // the GDI+ session.
    GdiplusSession gdiplus;
    ASSERT_TRUE(gdiplus.Started());
    const int scale = 10;
    // The audio input's mono body at grid (1, 1), and a grey plain box that draws nothing.
    TestCanvas canvas(200, 100, 0xFFFFFFFF);
    // The body "fill 0,0,7,2" moved to grid (1,1) at scale 10 covers the pixels from (10,10) to
    // (80,30).
    FindSymbolById(281)->Draw(canvas.Graphics(), scale, 1, 1, "");
    // The first two samples lie inside the body near opposite corners. They also avoid its text,
    // which covers x 20 to 70, so a letter cannot change the result.
    EXPECT_TRUE(PixelNear(canvas, 15, 12, 0xFF404080));
    EXPECT_TRUE(PixelNear(canvas, 75, 28, 0xFF404080));
    // Just right of the body, which ends at x 80. The record's box reaches x 90, so this also
    // shows that the box itself is not painted.
    EXPECT_TRUE(PixelNear(canvas, 85, 15, 0xFFFFFFFF));
    // At grid x 12 the box of this record starts at pixel 110, well clear of the first drawing, so
    // both can share one canvas.
    FindSymbolById(24)->Draw(canvas.Graphics(), scale, 12, 1, "");
    // Tolerance 0 over the right part of the canvas: a single pixel that is not pure white fails.
    EXPECT_EQ(canvas.CountDiffering(110, 0, 90, 100, 0xFFFFFFFF, 0), 0);
}

// The edit area is where an edit box puts its control. It has to stay inside the coloured field:
// for EditSmallFloat the field covers x 0 to 12 and y -0.4 to 2.4, the area x 1 to 11 and y 0 to
// 2.
TEST_F(Registered, EditBoxesPlaceTheirControlInTheEditArea)
{
    for (RecordRef ref : {RecordRef{0, "EditSmallFloat"}, RecordRef{0, "EditSmallIntPreset"}, RecordRef{276, nullptr}}) {
        SCOPED_TRACE(ref.Name());
        CSymbolArea* area = ref.Find()->FindArea("editArea");
        ASSERT_NE(area, nullptr);
        EXPECT_EQ(area->m_x, 1);
        // The key tells the two layouts apart. The toolbox boxes have the area at the top, while
        // id 276 has it two units down, in line with its field that starts at 1.6 instead of -0.4.
        EXPECT_EQ(area->m_y, ref.key ? 0 : 2);
        EXPECT_EQ(area->m_width, 10);
        EXPECT_EQ(area->m_height, 2);
    }
    // A record without an edit area answers with null, so a caller has to test the result.
    EXPECT_EQ(FindSymbolById(24)->FindArea("editArea"), nullptr);
}

// SetUp has already registered, so the calls here are repeats. They must leave the number of
// records, the objects themselves and the table untouched.
TEST_F(Registered, ASecondRegistrationAddsNothing)
{
    MessageRecorder rec;
    // A copy of the pointers, not of the records: it detects a slot that was refilled with a new
    // object even if that object has the same contents.
    CSymbol* table[kSymbolTableSize];
    std::copy(std::begin(SymbolTable), std::end(SymbolTable), table);
    // The size alone would not reveal a list that was emptied and built again; the addresses of
    // the first and last record do.
    CSymbol* first = ToolboxAt(0);
    CSymbol* last = ToolboxAt(140);
    RegisterEverything();
    // Called once more by itself, so that the toolbox is also tried without the connector
    // registrations before it.
    RegisterToolbox();
    EXPECT_EQ(ToolboxList.GetSize(), 141);
    EXPECT_EQ(ToolboxAt(0), first);
    EXPECT_EQ(ToolboxAt(140), last);
    EXPECT_TRUE(std::equal(std::begin(table), std::end(table), std::begin(SymbolTable)));
    // A repeated registration has to be silent as well: no message may have been recorded since
    // the recorder was created above.
    EXPECT_TRUE(rec.Texts().empty());
}

// Two instances created at once from two threads, in a process that has registered
// nothing yet: run as a child process of this test program.
TEST(Registration, DISABLED_FirstRegistrationFromTwoThreadsAtOnce)
{
    // Not a test of the Registered fixture, whose SetUp would register before the threads start.
    // The DISABLED_ prefix keeps gtest from running it in an ordinary run, where earlier tests
    // would have registered already.
    MessageRecorder rec;
    // Holds both threads at the start line. Without it the first could finish registering before
    // the second had even been created, and the two calls would not overlap.
    std::atomic<bool> go{false};
    int seen[2] = {0, 0};
    int filled[2] = {0, 0};
    // Each thread writes to its own element of seen and filled, and the main thread reads them
    // after the joins, so these arrays need no lock.
    auto instance = [&](int n) {
        while (!go.load())
            std::this_thread::yield();
        RegisterEverything();
        // On return every record is there, whichever thread did the work.
        seen[n] = ToolboxList.GetSize();
        // Counts the filled slots; the comparison adds 1 for a record and 0 for a gap.
        for (CSymbol* entry : SymbolTable)
            filled[n] += entry != nullptr;
    };
    // Must stay ahead of the thread creation. A failing ASSERT returns from the function, and
    // destroying a thread that has not been joined ends the process.
    ASSERT_EQ(ToolboxList.GetSize(), 0) << "the child registers first";
    std::thread a(instance, 0), b(instance, 1);
    // Both threads exist by now and leave their waiting loops at about the same time.
    go = true;
    // The threads use the local variables by reference, so they have to be finished before the
    // results are read and before the function returns.
    a.join();
    b.join();
    EXPECT_EQ(seen[0], 141);
    EXPECT_EQ(seen[1], 141);
    // 115 is the number of type ids that have a record. Both threads must see the full table, not
    // just the one that filled it.
    EXPECT_EQ(filled[0], 115);
    EXPECT_EQ(filled[1], 115);
    // Two full registrations would have given 282 records, so this shows that the work was done
    // once.
    EXPECT_EQ(ToolboxList.GetSize(), 141);
    EXPECT_EQ(ToolboxRegistered, 1);
    // With the connector names of the catalogue every pin name exists.
    EXPECT_TRUE(rec.Texts().empty()) << rec.Texts().front();
}

// Gives the disabled test above a process in which nothing is registered yet, and passes on its
// outcome through the exit code.
TEST(Registration, FirstRegistrationFromTwoThreadsInAFreshProcess)
{
    // The name must match the disabled test letter for letter, so the two have to be renamed
    // together.
    const ProgramResult child =
        RunTestsInChild("Registration.DISABLED_FirstRegistrationFromTwoThreadsAtOnce", {}, 120000);
    // Start and time-out are settled before the exit code, which says something about the test
    // only if the child ran to its end.
    ASSERT_TRUE(child.started) << child.err;
    ASSERT_FALSE(child.timedOut);
    // A gtest program returns 0 when its tests pass, so one failed expectation in the child makes
    // this test fail too.
    EXPECT_EQ(DWORD(child.exitCode), 0u);
}
