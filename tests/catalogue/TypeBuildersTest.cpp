// The shared type-record builders, driven directly: labelled pins and boxes, the two
// converter builders with their messages, edit boxes and module port symbols.
#include <gtest/gtest.h>
#include <memory>
#include "catalogue/TypeBuilders.h"
#include "catalogue/TypeTable.h"
#include "tests/catalogue/RecordChecks.h"
#include "tests/support/MessageRecorder.h"

namespace {

// Calls each record builder directly and compares the finished record, with its pins and shapes
// flattened to text, against literal expectations. The builders deliver in three ways, and each
// test collects accordingly: some fill a record passed in, one returns a new record, and others
// put theirs into the shared toolbox list or the type table. Records taken from those shared
// places are removed again and owned by the test, so later tests meet the same state. Connectors
// must be registered first, because the pin expectations depend on looking them up by name.
class TypeBuilders : public testing::Test {
protected:
    void SetUp() override
    {
        RegisterConnectorSymbols();
        RegisterConnectorNames();
        // Measured after both registrations, so whatever they append belongs to the baseline and
        // only a builder's own record counts as new.
        m_toolboxSize = ToolboxList.GetSize();
    }

    // The record a builder appended to the toolbox, taken back out so that the process's
    // toolbox stays as registration made it.
    std::unique_ptr<CSymbol> TakeAppended()
    {
        // EXPECT rather than ASSERT, since a fatal assertion can only be used in a function
        // returning void.
        EXPECT_EQ(ToolboxList.GetSize(), m_toolboxSize + 1);
        auto record = static_cast<CSymbol*>(ToolboxList.GetAt(ToolboxList.GetSize() - 1));
        // The entry leaves the list before the caller gets ownership; otherwise the list would
        // keep a pointer to a record that the unique_ptr deletes.
        ToolboxList.RemoveAt(ToolboxList.GetSize() - 1);
        return std::unique_ptr<CSymbol>(record);
    }

    int m_toolboxSize = 0;
};

// The arrow expected from both converter builders: a shaft from 1,1 running 2 to the right, then
// two head strokes going back from its tip at 3,1. Everything is centred on y 1, the height at
// which the pins sit.
const char* const kArrow = "rr 0,0.4,4,1.2 FF606060; line 1,1+2,0 FFFFFFFF w0.2; "
                           "line 3,1+-0.5,-0.5 FFFFFFFF w0.2; line 3,1+-0.5,0.5 FFFFFFFF w0.2";

} // namespace

TEST_F(TypeBuilders, LabelledInputs)
{
    struct Case {
        int index;
        float width;
        const char* label;
        const char* pins;
        const char* shapes;
    };
    // A pin sits at y = 3 + 2 * index, so index 5 gives 13, and its text starts 0.8 higher, at
    // 12.2. The width reaches only the text box, and an empty label leaves the pin without any
    // shape.
    const Case cases[] = {
        {0, 4, "", "0,3", ""},
        {2, 4, "Decay", "0,7", "text \"Decay\" 0.7,6.2,4,1.6 0.8 FF808080/FFFFFFFF"},
        {5, 5, "SFormat", "0,13", "text \"SFormat\" 0.7,12.2,5,1.6 0.8 FF808080/FFFFFFFF"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        // Fresh records for every row, so that the pin under test is always input 0.
        CSymbol plain, toolbox;
        AddLabelledInput(&plain, c.index, "floatInput", c.width, c.label);
        AddLabelledToolboxInput(&toolbox, c.index, "floatInput", c.width, c.label);
        for (CSymbol* record : {&plain, &toolbox}) {
            EXPECT_EQ(PinPlaces(record->m_inputs), c.pins);
            EXPECT_EQ(DescribeShapes(record), c.shapes);
            EXPECT_EQ(InputPin(record, 0)->m_pKind, FindInputConnectorName("floatInput")->m_pKind);
        }
    }
}

TEST_F(TypeBuilders, LabelledBoxes)
{
    CSymbol table, toolbox;
    // The height follows the same spacing as the labelled pins: 3 + 2 * 4 = 11. The extent is 2
    // wider than the box and starts 1 to its left, giving 8 from -1.
    SetupLabelledSymbol(4, &table, 6, "Title", "Key", "Category", "poly", 96);
    SetupLabelledToolboxSymbol(4, &toolbox, 6, "Title", "Key", "Category", "poly");
    for (CSymbol* record : {&table, &toolbox}) {
        EXPECT_DOUBLE_EQ(record->m_extentX, -1);
        EXPECT_DOUBLE_EQ(record->m_extentY, 0);
        EXPECT_DOUBLE_EQ(record->m_extentWidth, 8);
        EXPECT_DOUBLE_EQ(record->m_extentHeight, 11);
        EXPECT_NEAR(record->m_captionY, -1.7, 1e-6);
        EXPECT_EQ(record->m_captionX, 0);
        EXPECT_EQ(DescribeShapes(record), "rr 0,0,6,11 FF606060; rr 0,0,6,1.5 FFFFFFFF; "
                                          "text \"Title\" 0.5,0,5,1.5 0.8 FFFFFFFF/FF000000");
        EXPECT_EQ(record->m_label, "Title");
        EXPECT_EQ(record->m_key, "Key");
        EXPECT_EQ(record->m_category, "Category");
        EXPECT_EQ(record->m_section, "poly");
        EXPECT_EQ(record->m_inputs.GetSize() + record->m_outputs.GetSize(), 0);
    }
    // The one difference between the two builders here: the table variant keeps the value passed
    // in, while the toolbox variant takes no such argument and ends up with 32.
    EXPECT_EQ(table.m_wWord, 96);
    EXPECT_EQ(toolbox.m_wWord, 32);
}

TEST_F(TypeBuilders, ConvertersByCode)
{
    struct Case {
        WORD id;
        WORD inputCode, outputCode, sectionCode;
        const char* key;
        const char* input; // connector names without the suffix; "" for none
        const char* output;
        const char* section;
        std::vector<std::string> messages;
    };
    // The key comes from the id and the pins from the codes, independently: 315 is keyed
    // SyncToPTrig yet gets a ptrig input and an int output. An unknown code or id still yields a
    // record, lacking just that pin, section or key, and the messages must arrive in the listed
    // order. Id 65535 is reported as -1, its value as a signed 16-bit number, though the record
    // keeps 65535.
    const Case cases[] = {
        {312, 7, 2, 1, "SyncToPoly", "sync", "polyBipolar", "poly", {}},
        {46, 1, 2, 0, "FloatToPoly", "float", "polyBipolar", "green", {}},
        {42, 2, 6, 1, "PolyToMono", "polyBipolar", "monoBipolar", "poly", {}},
        {315, 8, 3, 0, "SyncToPTrig", "ptrig", "int", "green", {}},
        {26, 9, 4, 0, "ConvFloatToString", "", "string", "green",
         {"CAllGlobal::AddSTo> sInput not found", "Error trying to find input symbol  for symbol ConvFloatToString"}},
        {29, 5, 0, 2, "ConvFloatToTrigger", "trigger", "", "",
         {"CAllGlobal::AddSTo> sOutput not found", "CAllGlobal::AddSTo> sSection not found",
          "Symbol ConvFloatToTrigger: output symbole  not found"}},
        {500, 3, 4, 0, "", "int", "string", "green", {"CAllGlobal::AddSTo> sType with id=500 not found"}},
        {65535, 3, 4, 0, "", "int", "string", "green", {"CAllGlobal::AddSTo> sType with id=-1 not found"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        MessageRecorder rec;
        // This builder hands its record back, so the test owns it and no shared table needs
        // restoring.
        std::unique_ptr<CSymbol> record(
            CAllGlobal::AddSTo(c.id, c.inputCode, c.outputCode, c.sectionCode, "FloatTo", "Label"));
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(rec.Texts(), c.messages);
        EXPECT_EQ(record->m_typeId, c.id);
        EXPECT_EQ(record->m_key, c.key);
        EXPECT_EQ(record->m_section, c.section);
        EXPECT_EQ(record->m_label, "Label");
        EXPECT_EQ(record->m_category, "FloatTo");
        EXPECT_EQ(record->m_dwWord, 43u);
        EXPECT_EQ(record->m_wWord, 96);
        EXPECT_TRUE(PinsMatch(record.get(), c.input, c.output));
        EXPECT_EQ(PinPlaces(record->m_inputs), *c.input ? "0,1" : "");
        EXPECT_EQ(PinPlaces(record->m_outputs), *c.output ? "4,1" : "");
        EXPECT_DOUBLE_EQ(record->m_extentWidth, 6);
        EXPECT_EQ(DescribeShapes(record.get()), kArrow);
    }
}

TEST_F(TypeBuilders, SimpleConverterStoresItselfUnderItsId)
{
    const WORD id = 999;
    CSymbol* saved = SymbolTable[id];
    // Emptied first, so that a record found here afterwards can only have come from the builder.
    SymbolTable[id] = nullptr;
    MessageRecorder rec;
    AddSimpleConverter(id, "ptrigInput", "polyBipolarOutput", "Poly", "TrigTo", "poly", "TrigToPoly");
    std::unique_ptr<CSymbol> record(SymbolTable[id]);
    // Put back before any assertion: a fatal failure returns at once and would leave the table
    // pointing at a record already deleted.
    SymbolTable[id] = saved;
    ASSERT_NE(record, nullptr);
    EXPECT_TRUE(rec.Texts().empty());
    EXPECT_EQ(record->m_typeId, id);
    // Differs from the 43 that AddSTo sets, although both builders draw the same arrow.
    EXPECT_EQ(record->m_dwWord, 11u);
    EXPECT_EQ(record->m_wWord, 96);
    EXPECT_EQ(record->m_key, "TrigToPoly");
    EXPECT_EQ(record->m_label, "Poly");
    EXPECT_EQ(record->m_category, "TrigTo");
    EXPECT_EQ(record->m_section, "poly");
    EXPECT_TRUE(PinsMatch(record.get(), "ptrig", "polyBipolar"));
    EXPECT_EQ(DescribeShapes(record.get()), kArrow);
}

TEST_F(TypeBuilders, EditBoxColourByKey)
{
    struct Case {
        const char* key;
        const char* fill;
    };
    // The near misses fix how keys match. Var counts at the end of a longer key, but ar alone does
    // not, and EditSmallFloatV misses the colour of EditSmallFloat, so that name is not matched as
    // a mere prefix. Keys that match nothing get FF006000.
    const Case cases[] = {
        {"EditFloatPreset", "FF606060"},  {"EditSmallIntVar", "FF600000"}, {"Var", "FF600000"},
        {"EditSmallString", "40600000"},  {"EditSmallFloat", "40600000"},  {"EditSmallBoolean", "FF006000"},
        {"EditSmallFloatV", "FF006000"},  {"ar", "FF006000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        AddEditToolboxSymbol(c.key, "Label", "floatInput", "stringOutput");
        // Taken out in every pass, since the size check expects exactly one record above the
        // baseline.
        std::unique_ptr<CSymbol> record = TakeAppended();
        EXPECT_EQ(DescribeShapes(record.get()), std::string("fill 0,-0.4,12,2.8 ") + c.fill);
        EXPECT_EQ(record->m_key, c.key);
        EXPECT_EQ(record->m_category, "Edit");
        EXPECT_EQ(record->m_section, "green");
        EXPECT_TRUE(PinsMatch(record.get(), "float", "string"));
        EXPECT_EQ(PinPlaces(record->m_inputs), "0,1");
        EXPECT_EQ(PinPlaces(record->m_outputs), "12,1");
        ASSERT_NE(record->FindArea("editArea"), nullptr);
    }
}

TEST_F(TypeBuilders, ModulePortsColourBySection)
{
    struct Case {
        const char* section;
        const char* shapes;
    };
    // Section names are case-sensitive: Green draws nothing, just like the unlisted draw, while
    // the empty section has a colour of its own. A record without shapes must still carry its pin,
    // category and extent.
    const Case cases[] = {
        {"green", "fill 0,0,7,2 FF006000; text \"Port\" 0.2,0.2,6,1.6 1.2 FF006000/FFFFFFFF"},
        {"", "fill 0,0,7,2 FF600000; text \"Port\" 0.2,0.2,6,1.6 1.2 FF600000/FFFFFFFF"},
        {"mono", "fill 0,0,7,2 FF404080; text \"Port\" 0.2,0.2,6,1.6 1.2 FF404080/FFFFFFFF"},
        {"poly", "fill 0,0,7,2 FF606060; text \"Port\" 0.2,0.2,6,1.6 1.2 FF606060/FFFFFFFF"},
        {"draw", ""},
        {"Green", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.section);
        AddModuleInputToolboxSymbol("intInput", "Port", c.section, "intOutput");
        // Must happen before the second builder runs, or two records would be waiting and the
        // count would be off.
        std::unique_ptr<CSymbol> input = TakeAppended();
        AddModuleOutputToolboxSymbol("intOutput", "Port", c.section, "intInput");
        std::unique_ptr<CSymbol> output = TakeAppended();
        EXPECT_EQ(DescribeShapes(input.get()), c.shapes);
        EXPECT_EQ(DescribeShapes(output.get()), c.shapes);
        EXPECT_EQ(input->m_category, "Module Inputs");
        EXPECT_EQ(output->m_category, "Module Outputs");
        // A module input feeds the inside of a module, so it shows only an output pin, at the
        // right edge x 7; a module output mirrors this with an input pin at x 0. The pin is the
        // connector named in the last argument.
        EXPECT_TRUE(PinsMatch(input.get(), "", "int"));
        EXPECT_TRUE(PinsMatch(output.get(), "int", ""));
        EXPECT_EQ(PinPlaces(input->m_outputs), "7,1");
        EXPECT_EQ(PinPlaces(output->m_inputs), "0,1");
        EXPECT_DOUBLE_EQ(input->m_extentX, 0);
        EXPECT_DOUBLE_EQ(output->m_extentX, -1);
        EXPECT_DOUBLE_EQ(input->m_captionY, -2);
    }
}
