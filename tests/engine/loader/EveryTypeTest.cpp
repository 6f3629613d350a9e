// Every component type the catalogue can make, made the way the level reader makes it and
// written by its own class: the archive loads into components of the same classes with the
// same records, and is written again byte for byte.
#include <gtest/gtest.h>

#include <string>
#include "catalogue/Catalogue.h"
#include "catalogue/Factory.h"
#include "catalogue/TypeTable.h"
#include "engine/InstModule.h"
#include "engine/Registries.h"
#include "engine/Schematic.h"
#include "platform/Archive.h"
#include "tests/engine/loader/LoaderSetup.h"
#include "tests/support/ComponentRecord.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/SchematicBuilder.h"

namespace {

CInst* MakeAsTheLoaderDoes(SchematicBuilder& b, CInstModule* module, const CatalogueRow& row)
{
    if (row.madeBy == MadeBy::Table)
        return CreateComponentById(&b.Synth(), module, row.id, 0, 0);
    if (IsMadeByKey(row.madeBy) && row.construct)
        return row.construct(&b.Synth(), module, FindToolboxSymbol(row.key), 0, 0);
    return nullptr;
}

// The type id a component's record opens with; -1 when it writes no record.
int WrittenTypeId(CInst& inst)
{
    std::vector<BYTE> record = SaveComponentRecord(inst);
    return record.size() >= 2 ? int(short(RecordTypeId(record))) : -1;
}

// The only types whose record does not open with their own id: the ones made without a
// type record whose class writes the id of a key it cannot see (its fallback), and the
// front-panel view types, which write no record. They stay out of the fixture.
struct WrittenAs {
    short id;
    int written;
};
const WrittenAs kWrittenAsAnother[] = {
    {103, 102}, // OneSampleDelayDot
    {104, 37},  // MultSample
    {107, 36},  // AddSample
    {108, 36},  // AddSampleDot
    {109, 36},  // AddSampleDotVert
    {201, -1},  // CustomView
    {275, -1},  // VSTView
};

const WrittenAs* WrittenAsAnother(short id)
{
    for (const WrittenAs& row : kWrittenAsAnother)
        if (row.id == id)
            return &row;
    return nullptr;
}

// One component of every type that writes its own record, in a module of the root level;
// gives their class names and type ids in level order.
ArchiveBytes WriteEveryType(std::vector<std::string>& classes, std::vector<short>& ids)
{
    ArchiveBytes bytes;
    {
        SchematicBuilder b;
        // Inside a module, so that module-facing registrations have a module that is not the root.
        CInstModule* module = b.AddModule(b.Root(), 3, 4);
        for (const CatalogueRow& row : ComponentCatalogue) {
            CInst* inst = MakeAsTheLoaderDoes(b, module, row);
            if (!inst)
                continue;
            const int written = WrittenTypeId(*inst);
            if (const WrittenAs* other = WrittenAsAnother(row.id)) {
                EXPECT_EQ(other->written, written) << "type " << row.id;
                delete inst;
                continue;
            }
            EXPECT_EQ(int(row.id), written) << "type " << row.id << " (" << inst->GetClassName() << ")";
            inst->m_x = BYTE(row.id);
            inst->m_y = BYTE(row.id / 2);
            inst->m_caption.Format("type %d", int(row.id));
            module->GetSchematic()->AddInst(inst);
            classes.push_back(inst->GetClassName());
            ids.push_back(row.id);
        }
        bytes = WriteSchematicArchive(b.Root());
    }
    return bytes;
}

TEST(EveryType, LoadsIntoTheSameClassesAndIsWrittenAgainByteForByte)
{
    EnsureRegistered();
    std::vector<std::string> classes;
    std::vector<short> ids;
    ArchiveBytes bytes = WriteEveryType(classes, ids);
    ASSERT_GT(classes.size(), 100u);

    MessageRecorder rec;
    std::unique_ptr<CSynth> synth = LoadSynth(bytes);
    EXPECT_TRUE(rec.Texts().empty()) << rec.Texts().front();
    auto* module = dynamic_cast<CInstModule*>(synth->m_pRoot->GetSchematic()->m_insts.GetAt(0));
    ASSERT_NE(nullptr, module);
    const CInstArray& insts = module->GetSchematic()->m_insts;
    ASSERT_EQ(int(classes.size()), insts.GetSize());
    for (int i = 0; i < insts.GetSize(); ++i) {
        SCOPED_TRACE(ids[i]);
        EXPECT_EQ(classes[i], insts.GetAt(i)->GetClassName());
        const CatalogueRow* row = FindCatalogueRow(ids[i]);
        CSymbol* expected = row->madeBy == MadeBy::Table ? FindSymbolById(ids[i]) : FindToolboxSymbol(row->key);
        EXPECT_EQ(expected, insts.GetAt(i)->m_pSymbol);
    }
    EXPECT_EQ(bytes, WriteSchematicArchive(synth->m_pRoot));
}

TEST(EveryType, EveryTruncationEndsWithTheArchiveExceptionAndFreesEverything)
{
    EnsureRegistered();
    std::vector<std::string> classes;
    std::vector<short> ids;
    ArchiveBytes bytes = WriteEveryType(classes, ids);
    MessageRecorder rec;
    const int before = LiveComponentCount;
    for (size_t cut = 0; cut < bytes.size(); ++cut) {
        ArchiveBytes prefix(bytes.begin(), bytes.begin() + cut);
        ScopedSchematicFile file(prefix);
        auto synth = std::make_unique<CSynth>();
        bool thrown = false;
        try {
            synth->New();
        } catch (const CArchiveException& e) {
            thrown = e.m_cause == CArchiveException::endOfFile;
        }
        synth.reset();
        const int alive = LiveComponentCount - before;
        if (!thrown || alive != 0) {
            ADD_FAILURE() << "cut at " << cut << ": " << (thrown ? "" : "no end-of-file exception; ") << alive
                          << " components left alive";
            break;
        }
    }
    EXPECT_TRUE(rec.Texts().empty()) << rec.Texts().front();
}

} // namespace
