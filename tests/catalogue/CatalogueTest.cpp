// The catalogue table and the registered records agree: every row made by table has its
// table record, every row made by key or as a port with a record finds its toolbox record,
// the rows without a record find none, and each record carries the row's identity and pins.
#include <gtest/gtest.h>
#include "catalogue/Catalogue.h"
#include "catalogue/TypeTable.h"
#include "tests/catalogue/RecordChecks.h"
#include "tests/support/MessageRecorder.h"

namespace {

// Adds the bool of each comparison to the count as 0 or 1, so a making that no row uses gives 0.
int CountRows(MadeBy madeBy)
{
    int count = 0;
    for (const CatalogueRow& row : ComponentCatalogue)
        count += row.madeBy == madeBy;
    return count;
}

// SetUp runs before each test of the fixture, so registration is repeated within one program, and
// the counts below hold only if a repeat adds nothing. The plain Catalogue tests do without it, as
// they read the static rows.
class CatalogueRecords : public testing::Test {
protected:
    void SetUp() override { RegisterEverything(); }
};

} // namespace

TEST(Catalogue, RowsAscendAndAreFoundById)
{
    // Starting from 0 also demands that the first id is positive. The strict comparison rejects a
    // repeated id as well as a falling one.
    short previous = 0;
    for (const CatalogueRow& row : ComponentCatalogue) {
        EXPECT_GT(row.id, previous);
        previous = row.id;
        // Compares addresses: the look-up has to return the table's own row, not an equal one
        // elsewhere.
        EXPECT_EQ(FindCatalogueRow(row.id), &row);
        EXPECT_NE(row.className, nullptr);
    }
    EXPECT_EQ(ComponentCatalogue[0].id, 1);
    EXPECT_EQ(ComponentCatalogue[kCatalogueSize - 1].id, 327);
}

TEST(Catalogue, HowTheRowsAreMade)
{
    struct Case {
        MadeBy madeBy;
        int count;
    };
    // 115 type-table records; 71 keys found in the toolbox; 21 input and 21 output port kinds.
    const Case cases[] = {
        {MadeBy::Table, 115},
        {MadeBy::Key, 47},
        {MadeBy::KeyNoRecord, 11},
        {MadeBy::InPort, 12},
        {MadeBy::InPortNoRecord, 9},
        {MadeBy::OutPort, 12},
        {MadeBy::OutPortNoRecord, 9},
        {MadeBy::ModuleNoRecord, 1},
    };
    // The eight counts add up to 216. Checking the sum against the table size shows a row whose
    // making is missing from the cases, which no single count would reveal.
    int total = 0;
    for (const Case& c : cases) {
        EXPECT_EQ(CountRows(c.madeBy), c.count) << int(c.madeBy);
        total += c.count;
    }
    EXPECT_EQ(total, kCatalogueSize);
}

TEST(Catalogue, IdsThatNoRowLists)
{
    // Holds gaps between listed ids, 328 just past the last row's 327, and both ends of the range
    // of short, so the search is tried below, inside and above the table.
    const short missing[] = {0,   -1,  20,  21,  30,  38,  40,  51,  52,  54,  58,  60,  63,  64,  70,  78,
                             80,  83,  86,  90,  93,  96,  101, 105, 110, 113, 118, 131, 141, 152, 154, 156,
                             160, 162, 169, 177, 181, 184, 188, 190, 193, 198, 200, 202, 203, 214, 216, 218,
                             222, 227, 234, 236, 242, 244, 246, 252, 257, 260, 262, 263, 266, 270, 272, 274,
                             277, 280, 288, 289, 293, 294, 296, 316, 317, 328, 999, 1000, 32767, -32768};
    for (short id : missing)
        EXPECT_EQ(FindCatalogueRow(id), nullptr) << id;
}

TEST(Catalogue, PinListsAreReadInIndexOrderWithLabels)
{
    const CatalogueRow* adsr = FindCatalogueRow(39);
    ASSERT_NE(adsr, nullptr);
    const std::vector<CataloguePin> inputs = CatalogueInputs(*adsr);
    ASSERT_EQ(inputs.size(), 4u);
    // Index 1 is the second input, since pins count from 0. Type 39 has four inputs, so its valid
    // indexes are 0 to 3.
    EXPECT_EQ(inputs[1].connectorName, "floatInput");
    EXPECT_EQ(inputs[1].label, "Decay");
    const std::vector<CataloguePin> outputs = CatalogueOutputs(*adsr);
    ASSERT_EQ(outputs.size(), 1u);
    EXPECT_EQ(outputs[0].connectorName, "polyBipolarOutput");
    // A pin without a label still has its entry in the list, with an empty text.
    EXPECT_EQ(outputs[0].label, "");

    const CatalogueRow* drawText = FindCatalogueRow(207);
    ASSERT_NE(drawText, nullptr);
    EXPECT_EQ(CatalogueInputs(*drawText)[2].connectorName, "fontInput");
    EXPECT_TRUE(CatalogueInputs(*FindCatalogueRow(3)).empty());
    EXPECT_TRUE(CatalogueOutputs(*FindCatalogueRow(308)).empty());
}

TEST_F(CatalogueRecords, EveryRowHasTheRecordItsMakingNeeds)
{
    for (const CatalogueRow& row : ComponentCatalogue) {
        SCOPED_TRACE(testing::Message() << "type id " << row.id);
        CSymbol* tableRecord = FindSymbolById(row.id);
        // A row with a null key is not looked up and counts as having no toolbox record, which is
        // what the cases without a record expect.
        CSymbol* toolboxRecord = row.key ? FindToolboxSymbol(row.key) : nullptr;
        // The making decides which registry has to hold the record. Rows made by key or as ports
        // must also be absent from the type table, so that an id look-up cannot find them.
        switch (row.madeBy) {
        case MadeBy::Table:
            ASSERT_NE(tableRecord, nullptr);
            EXPECT_EQ(tableRecord->m_typeId, row.id);
            EXPECT_TRUE(RecordMatchesRow(tableRecord, row));
            break;
        case MadeBy::Key:
        case MadeBy::InPort:
        case MadeBy::OutPort:
            EXPECT_EQ(tableRecord, nullptr);
            EXPECT_TRUE(RecordMatchesRow(toolboxRecord, row));
            break;
        case MadeBy::KeyNoRecord:
        case MadeBy::InPortNoRecord:
        case MadeBy::OutPortNoRecord:
        case MadeBy::ModuleNoRecord:
            EXPECT_EQ(tableRecord, nullptr);
            EXPECT_EQ(toolboxRecord, nullptr);
            break;
        }
    }
}

// Checks the opposite direction to the test before: from filled slots back to rows. Each slot
// index is itself the type id, so 115 filled slots that each find a Table row match the 115 such
// rows one to one.
TEST_F(CatalogueRecords, TheTableHoldsOnlyTheRowsMadeByTable)
{
    int filled = 0;
    for (int id = 0; id < kSymbolTableSize; ++id) {
        if (!SymbolTable[id])
            continue;
        ++filled;
        const CatalogueRow* row = FindCatalogueRow(short(id));
        ASSERT_NE(row, nullptr) << id;
        EXPECT_EQ(row->madeBy, MadeBy::Table) << id;
    }
    EXPECT_EQ(filled, 115);
    // Type 46 does have a record, but it is found through the toolbox and not by id.
    EXPECT_EQ(SymbolTable[46], nullptr);
}

TEST_F(CatalogueRecords, PortKindsAreTheirKeysAndEveryPortHasOnePin)
{
    for (const CatalogueRow& row : ComponentCatalogue) {
        if (!IsInputPort(row.madeBy) && !IsOutputPort(row.madeBy))
            continue;
        SCOPED_TRACE(row.key);
        const CString key = row.key;
        // Find gives the position of the word or -1, so a result above 0 also requires text in
        // front of it: "floatInput" gives 5.
        EXPECT_GT(key.Find(IsInputPort(row.madeBy) ? "Input" : "Output"), 0);
        EXPECT_STREQ(row.className, IsInputPort(row.madeBy) ? "CInstAllIn" : "CInstAllOut");
        if (CSymbol* record = FindToolboxSymbol(key)) {
            // The pin faces the other way from the port: an output port takes its value through
            // one input, and an input port hands its value on through one output.
            EXPECT_EQ(record->m_inputs.GetSize(), IsOutputPort(row.madeBy) ? 1 : 0);
            EXPECT_EQ(record->m_outputs.GetSize(), IsInputPort(row.madeBy) ? 1 : 0);
        }
    }
}

TEST_F(CatalogueRecords, LinksNameTheDocumentedConnectors)
{
    // Input 1 of an ADSR is the one labelled "Decay"; input 2 of a DrawText is the font input,
    // counting from 0 as link records do.
    CSymbol* adsr = FindToolboxSymbol("ADSR");
    ASSERT_NE(adsr, nullptr);
    EXPECT_EQ(PinLabel(adsr, InputPin(adsr, 1)), "Decay");
    CSymbol* drawText = FindSymbolById(207);
    ASSERT_NE(drawText, nullptr);
    // Kinds are shared objects, so equal pointers mean that the record's pin and the registered
    // connector name are bound to the same kind.
    EXPECT_EQ(InputPin(drawText, 2)->m_pKind, FindInputConnectorName("fontInput")->m_pKind);
    EXPECT_EQ(PinLabel(drawText, InputPin(drawText, 2)), "Font");
}

TEST_F(CatalogueRecords, EmptyKeysAreEmptyStringsInTheirRecords)
{
    for (short id : {297, 298, 299, 300, 301, 302, 303, 304, 305, 306, 307, 308, 309, 318, 319, 320, 321, 322, 323,
                     324}) {
        // The record is asserted first because the next line reads through the pointer.
        ASSERT_NE(FindSymbolById(id), nullptr) << id;
        EXPECT_TRUE(FindSymbolById(id)->m_key.IsEmpty()) << id;
        EXPECT_STREQ(FindCatalogueRow(id)->key, "") << id;
    }
}
