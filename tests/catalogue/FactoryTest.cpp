// The factory: ids it gives nothing for, the Props rule, and every row's class built with
// its record and the record's pins as connectors.
#include <gtest/gtest.h>
#include <cstring>
#include <memory>
#include <string>
#include <typeinfo>
#include "catalogue/Factory.h"
#include "catalogue/TypeTable.h"
#include "engine/InstModule.h"
#include "tests/catalogue/RecordChecks.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/SchematicBuilder.h"

namespace {

class Factory : public testing::Test {
protected:
    void SetUp() override { RegisterEverything(); }

    SchematicBuilder m_schematic;
};

// Whether the object's dynamic type is exactly the named class (a class in the global
// namespace: its type name is the name's length followed by the name).
bool IsExactly(const CInst& inst, const char* className)
{
    return std::string(typeid(inst).name()) == std::to_string(std::strlen(className)) + className;
}

// Builds the row's class with the record and checks what the constructor made of it: the
// record's connectors, or without a record the class's own (one input and one output).
void ExpectBuilt(const CatalogueRow& row, std::unique_ptr<CInst> inst, CSymbol* record, DWORD countBefore,
                 int ownConnectors = 0)
{
    ASSERT_NE(inst, nullptr);
    EXPECT_TRUE(IsExactly(*inst, row.className)) << typeid(*inst).name();
    EXPECT_EQ(inst->m_pSymbol, record);
    if (record)
        EXPECT_EQ(record->m_instanceCount, countBefore + 1);
    EXPECT_EQ(inst->m_inputs.GetSize(), record ? record->m_inputs.GetSize() : ownConnectors);
    EXPECT_EQ(inst->m_outputs.GetSize(), record ? record->m_outputs.GetSize() : ownConnectors);
}

} // namespace

TEST_F(Factory, IdsWithoutATableRecordGiveNothing)
{
    MessageRecorder rec;
    // Below 1, outside the table, unlisted, made by key (23 MidiExtIn, 42 PolyToMono, 65
    // EditSmallInt and 46 FloatToPoly, whose record is in the toolbox), module and ports.
    const short ids[] = {0, -1, -32768, 1000, 32767, 999, 20, 328, 23, 42, 65, 46, 3, 8, 6, 139, 229};
    for (short id : ids) {
        std::unique_ptr<CInst> inst(CreateComponentById(&m_schematic.Synth(), m_schematic.Root(), id, 0, 0));
        EXPECT_EQ(inst, nullptr) << id;
    }
    EXPECT_TRUE(rec.Texts().empty());
}

TEST_F(Factory, PropsNeedsAModuleAndAModuleKeepsItsFirst)
{
    const short props = 286;
    CSymbol* record = FindSymbolById(props);
    ASSERT_NE(record, nullptr);
    const CatalogueRow* row = FindCatalogueRow(props);
    if (!row->construct)
        GTEST_SKIP() << "CInstProps has no header";
    EXPECT_EQ(CreateComponentById(&m_schematic.Synth(), nullptr, props, 0, 0), nullptr);

    CInstModule* module = m_schematic.AddModule(m_schematic.Root());
    ASSERT_EQ(module->m_pProps, nullptr);
    const DWORD count = record->m_instanceCount;
    std::unique_ptr<CInst> first(CreateComponentById(&m_schematic.Synth(), module, props, 3, 4));
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(IsExactly(*first, "CInstProps"));
    EXPECT_EQ(module->m_pProps, first.get());
    EXPECT_EQ(first->m_pParent, module);
    EXPECT_EQ(first->m_x, 3);
    EXPECT_EQ(first->m_y, 4);
    EXPECT_EQ(record->m_instanceCount, count + 1);

    // A second Props record of the level still makes a component, so that its record and
    // the rest of the level are read; the module keeps the first as its Props.
    std::unique_ptr<CInst> second(CreateComponentById(&m_schematic.Synth(), module, props, 0, 0));
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(module->m_pProps, first.get());
    second.reset();
    EXPECT_EQ(module->m_pProps, first.get());
    first.reset();
    EXPECT_EQ(module->m_pProps, nullptr);
}

TEST_F(Factory, EveryTableRowBuildsItsClassWithItsRecord)
{
    int built = 0;
    for (const CatalogueRow& row : ComponentCatalogue) {
        if (row.madeBy != MadeBy::Table || !row.construct || row.id == 286)
            continue;
        SCOPED_TRACE(testing::Message() << "type id " << row.id << " " << row.className);
        CSymbol* record = FindSymbolById(row.id);
        ASSERT_NE(record, nullptr);
        const DWORD count = record->m_instanceCount;
        std::unique_ptr<CInst> inst(CreateComponentById(&m_schematic.Synth(), m_schematic.Root(), row.id, 5, 6));
        if (inst) {
            EXPECT_EQ(inst->m_x, 5);
            EXPECT_EQ(inst->m_y, 6);
            EXPECT_EQ(inst->m_frontX, 0);
            EXPECT_EQ(inst->m_frontY, 0);
        }
        ExpectBuilt(row, std::move(inst), record, count);
        ++built;
    }
    RecordProperty("TableRowsBuilt", built);
}

// The loader's rows build their classes through the same table, with the toolbox record
// of their key or without a record.
TEST_F(Factory, EveryLoaderRowBuildsItsClass)
{
    for (const CatalogueRow& row : ComponentCatalogue) {
        if (row.madeBy == MadeBy::Table || !row.construct)
            continue;
        SCOPED_TRACE(testing::Message() << "type id " << row.id << " " << row.className);
        const bool withRecord =
            row.madeBy == MadeBy::Key || row.madeBy == MadeBy::InPort || row.madeBy == MadeBy::OutPort;
        CSymbol* record = withRecord ? FindToolboxSymbol(row.key) : nullptr;
        ASSERT_EQ(record != nullptr, withRecord);
        const DWORD count = record ? record->m_instanceCount : 0;
        std::unique_ptr<CInst> inst(row.construct(&m_schematic.Synth(), m_schematic.Root(), record, 0, 0));
        // The one-sample delay's types have no record; the class makes its poly input and
        // output so that links reach it.
        const int own = std::strcmp(row.className, "CInstOneSampleDelay") == 0 ? 1 : 0;
        ExpectBuilt(row, std::move(inst), record, count, own);
    }
}
