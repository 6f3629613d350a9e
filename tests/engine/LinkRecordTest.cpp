// Link records and level records: reading with missing ends, duplicate ids and indices
// out of range, a level written and read back, levels the archive cannot hold refused
// before a byte is written (a link past a module connector that a deleted port emptied
// among them), a level at the archive's limits read back as it was, and a shared instance
// id written while no link names the later component.
#include <gtest/gtest.h>

#include "engine/InstInput.h"
#include "engine/InstOutput.h"
#include "platform/Archive.h"
#include "platform/File.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/RecordingInst.h"
#include "tests/support/SchematicArchive.h"
#include "tests/support/SchematicBuilder.h"

namespace {

// The four fields stand in the order the bytes have in the file: instance id of the start
// component, index of its output, instance id of the end component, index of its input. Being
// BYTE, each is stored as a single byte, so a record {1, 1, 2, 1} becomes 1 1 2 1 after its
// leading word.
struct LinkRecord {
    BYTE startId, outIndex, endId, inIndex;
};

// Link records as a level writes them, one after the other.
std::vector<BYTE> LinkRecords(std::initializer_list<LinkRecord> records)
{
    // The file is declared outside the block and the archive inside it, so the archive is closed,
    // and anything it still buffers is written out, before the bytes are taken from the file.
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        for (const LinkRecord& r : records)
            ar << WORD(1) << r.startId << r.outIndex << r.endId << r.inIndex;
    }
    return std::vector<BYTE>(file.GetData(), file.GetData() + file.GetLength());
}

// Two components on the root level that the records can name: p with two outputs under instance id
// 1 and c with two inputs under id 2. Any other id in a record stands for a missing component, and
// any index above 1 is out of range.
class LinkRecordTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        p = b.Add<CRecordingInst>(b.Root(), b.Record("P", {}, {"floatOutput", "floatOutput"}));
        c = b.Add<CRecordingInst>(b.Root(), b.Record("C", {"floatInput", "floatInput"}, {}));
        p->instId = 1;
        // The message for a missing end quotes the caption of the start component, so p needs one
        // that can be recognised.
        p->m_caption = "start caption";
        c->instId = 2;
    }
    // Reads the records into new links of the root level.
    std::vector<CLink*> Read(const std::vector<BYTE>& bytes, int count)
    {
        CMemFile file(bytes.data(), UINT(bytes.size()));
        CArchive ar(&file, CArchive::load);
        std::vector<CLink*> links;
        for (int i = 0; i < count; ++i) {
            CLink* link = new CLink(b.Root());
            // The link joins the level before its record is read, so a link whose record attaches
            // to nothing, or whose reading throws, still belongs to the level and not to the test
            // alone.
            b.Root()->AddLink(link);
            link->LoadBin(ar);
            links.push_back(link);
        }
        // A record must use up its six bytes even when an end is missing, or every record behind
        // it would be read from the wrong place.
        EXPECT_EQ(0u, ar.BytesLeft());
        return links;
    }
    SchematicBuilder b;
    CRecordingInst* p = nullptr;
    CRecordingInst* c = nullptr;
};

// Both ends resolve: the record {1, 1, 2, 1} leads from output 1 of p to input 1 of c. The link
// made beforehand already sits on these connectors, which is why the output counts two links
// afterwards.
TEST_F(LinkRecordTest, AGoodRecordAttachesBothEndsAndKeepsTheRecordIndices)
{
    b.Link(p, 1, c, 1); // takes position 0 in both lists
    MessageRecorder rec;
    std::vector<CLink*> links = Read(LinkRecords({{1, 1, 2, 1}}), 1);
    EXPECT_EQ(p->GetOutput(1), links[0]->m_pInstOutput);
    EXPECT_EQ(c->GetInput(1), links[0]->m_pInstInput);
    EXPECT_EQ(2, p->GetOutput(1)->GetLinkCount());
    EXPECT_EQ(1, links[0]->m_outNumber);
    EXPECT_EQ(1, links[0]->m_inNumber);
    EXPECT_TRUE(rec.Texts().empty());
}

// Separates the record's index from the place in the connector's list, which are both 1 in the
// previous test. Two earlier links hold positions 0 and 1, so the link that is read lands at
// position 2 while its numbers stay 0, as in the record.
TEST_F(LinkRecordTest, TheNumbersAreTheRecordIndicesWhateverTheListPositions)
{
    b.Link(p, 0, c, 0);
    b.Link(p, 0, c, 0);
    std::vector<CLink*> links = Read(LinkRecords({{1, 0, 2, 0}}), 1);
    EXPECT_EQ(2, p->GetOutput(0)->FindLink(links[0]));
    EXPECT_EQ(0, links[0]->m_outNumber);
    EXPECT_EQ(0, links[0]->m_inNumber);
}

// Id 9 belongs to no component. The start with id 1 does exist, yet the first link is attached to
// neither end, so the output counts just the second link. That second record starts at byte 6 and
// must not be disturbed by the failure before it.
TEST_F(LinkRecordTest, AMissingEndIsReportedAndTheNextRecordReadsNormally)
{
    MessageRecorder rec;
    std::vector<CLink*> links = Read(LinkRecords({{1, 0, 9, 0}, {1, 0, 2, 0}}), 2);
    EXPECT_EQ((std::vector<std::string>{"CLink::LoadBin> pEnd==NULL startCaption=start caption endInstId=9"}),
              rec.Texts());
    EXPECT_EQ(nullptr, links[0]->m_pInstOutput);
    EXPECT_EQ(nullptr, links[0]->m_pInstInput);
    EXPECT_EQ(p->GetOutput(0), links[1]->m_pInstOutput);
    EXPECT_EQ(1, p->GetOutput(0)->GetLinkCount());
}

// The start is looked up and reported before the end, and the messages are compared in that order.
// Without a start component there is no caption to quote, so startCaption stays empty instead of
// the lookup being used unchecked.
TEST_F(LinkRecordTest, BothEndsMissingGiveBothMessagesWithAnEmptyCaption)
{
    MessageRecorder rec;
    std::vector<CLink*> links = Read(LinkRecords({{7, 0, 8, 0}}), 1);
    EXPECT_EQ((std::vector<std::string>{"CLink::LoadBin> pStart==NULL startInstId=7",
                                        "CLink::LoadBin> pEnd==NULL startCaption= endInstId=8"}),
              rec.Texts());
    EXPECT_EQ(nullptr, links[0]->m_pInstOutput);
}

// The reverse of the missing end: id 2 is found, but a link with one end must not stay in the
// input's list, so the input still counts no links.
TEST_F(LinkRecordTest, AMissingStartAttachesToNeitherEnd)
{
    MessageRecorder rec;
    std::vector<CLink*> links = Read(LinkRecords({{7, 0, 2, 0}}), 1);
    EXPECT_EQ(1u, rec.Texts().size());
    EXPECT_EQ(nullptr, links[0]->m_pInstInput);
    EXPECT_EQ(0, c->GetInput(0)->GetLinkCount());
}

// Both ids are found here, but output 5 and input 9 do not exist. In the second record the output
// index 0 is good and is still not attached, so one bad index leaves both connectors untouched.
// Unlike a missing component, this case is expected to be silent.
TEST_F(LinkRecordTest, AnIndexOutOfRangeLeavesTheLinkUnattachedWithoutAMessage)
{
    MessageRecorder rec;
    std::vector<CLink*> links = Read(LinkRecords({{1, 5, 2, 0}, {1, 0, 2, 9}}), 2);
    EXPECT_TRUE(rec.Texts().empty());
    for (CLink* link : links) {
        EXPECT_EQ(nullptr, link->m_pInstOutput);
        EXPECT_EQ(nullptr, link->m_pInstInput);
    }
    EXPECT_EQ(0, p->GetOutput(0)->GetLinkCount());
    EXPECT_EQ(0, c->GetInput(0)->GetLinkCount());
    // The level's deletion pass clears links without ends.
    b.Root()->DeleteSelected();
    // Nothing was selected before the call, so both links went because they have no ends and not
    // because of a selection.
    EXPECT_EQ(0, b.Root()->GetSchematic()->m_links.GetSize());
}

// The twin is added after c and takes the same id 2. The lookup goes by level order and stops at
// the first match, a rule that the writer's check of shared ids depends on as well.
TEST_F(LinkRecordTest, TwoComponentsWithOneIdTheEarlierWins)
{
    auto* twin = b.Add<CRecordingInst>(b.Root(), c->m_pSymbol);
    twin->instId = 2;
    std::vector<CLink*> links = Read(LinkRecords({{1, 0, 2, 0}}), 1);
    EXPECT_EQ(c->GetInput(0), links[0]->m_pInstInput);
    EXPECT_EQ(0, twin->GetInput(0)->GetLinkCount());
}

TEST_F(LinkRecordTest, SaveBinWritesTheConnectorIndicesNotTheNumbers)
{
    b.Link(p, 1, c, 0);
    CLink* second = b.Link(p, 1, c, 1); // position 1 in the output's list
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        second->SaveBin(ar);
    }
    // The version word 1 comes low byte first, then start id 1, output index 1, end id 2 and input
    // index 1. The last byte tells index from position: the link is the first one in the list of
    // input 1, so a list position would have been written as 0.
    const BYTE expected[] = {1, 0, 1, 1, 2, 1};
    ASSERT_EQ(sizeof expected, size_t(file.GetLength()));
    EXPECT_EQ(0, memcmp(expected, file.GetData(), sizeof expected));
}

// Four of the six bytes are left: the version word, the start id and the output index. Reading the
// end id therefore throws, and the link must still be without an output, which means that
// attaching waits until the whole record has been read.
TEST_F(LinkRecordTest, ATruncatedRecordThrowsTheArchiveException)
{
    std::vector<BYTE> bytes = LinkRecords({{1, 0, 2, 0}});
    bytes.resize(4);
    CMemFile file(bytes.data(), UINT(bytes.size()));
    CArchive ar(&file, CArchive::load);
    CLink* link = new CLink(b.Root());
    b.Root()->AddLink(link);
    EXPECT_THROW(link->LoadBin(ar), CArchiveException);
    EXPECT_EQ(nullptr, link->m_pInstOutput);
}

// ---- A level of modules and ports written and read back ----

std::vector<BYTE> SaveLevel(CSchematic* level)
{
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        // The result of SaveBin is not passed on here. A refused level would show as an empty
        // vector, whereas even an empty level gives two bytes.
        level->SaveBin(ar);
    }
    return std::vector<BYTE>(file.GetData(), file.GetData() + file.GetLength());
}

// Two modules, each with its own ports and an inner link, are written, read into a fresh builder
// and written again. Fields that could be mixed up between the modules get different values, such
// as 7 and 8 for m_reserved1 and 40 and 41 for m_frontY.
TEST(LevelRecords, ModulesPortsAndLinksRoundTrip)
{
    SchematicBuilder b;
    b.RegisterPortRecords({"floatInput", "floatOutput", "penInput", "stringOutput"});
    CInstModule* modules[2];
    for (int k = 0; k < 2; ++k) {
        CInstModule* m = modules[k] = b.AddModule(b.Root(), 10 + 10 * k, 5);
        m->m_caption = k ? "second" : "first";
        m->m_reserved1 = BYTE(7 + k);
        m->m_reserved2 = 9;
        m->m_frontX = 30;
        m->m_frontY = BYTE(40 + k);
        CInstAllIn* in = b.AddInputPort(m, "floatInput");
        in->m_x = 1;
        in->m_caption = "in";
        b.AddInputPort(m, "penInput");
        CInstAllOut* out = b.AddOutputPort(m, "floatOutput");
        out->m_x = 20;
        b.AddOutputPort(m, "stringOutput");
        // The module has no connectors for its ports until this call, and the two links between
        // the modules below need outputs 0 and 1 of the first and inputs 0 and 1 of the second.
        m->RebuildConnectors();
        b.Link(in, 0, out, 0);
    }
    b.Link(modules[0], 0, modules[1], 0);
    // This joins a stringOutput to a penInput. Records hold ids and indices but no kinds, so the
    // link is expected back on connector 1 at both ends even though the kinds differ.
    b.Link(modules[0], 1, modules[1], 1);
    std::vector<BYTE> bytes = SaveLevel(b.Root()->GetSchematic());

    SchematicBuilder read;
    CMemFile file(bytes.data(), UINT(bytes.size()));
    CArchive ar(&file, CArchive::load);
    MessageRecorder rec;
    read.Root()->GetSchematic()->LoadBin(ar);
    EXPECT_EQ(0u, ar.BytesLeft());
    EXPECT_TRUE(rec.Texts().empty());

    CSchematic* level = read.Root()->GetSchematic();
    ASSERT_EQ(2, level->m_insts.GetSize());
    ASSERT_EQ(2, level->m_links.GetSize());
    // Components come back in the order they were written, so places 0 and 1 are the first and
    // second module. The casts below depend on that order.
    auto* m0 = static_cast<CInstModule*>(level->m_insts.GetAt(0));
    auto* m1 = static_cast<CInstModule*>(level->m_insts.GetAt(1));
    EXPECT_EQ(CString("first"), m0->m_caption);
    EXPECT_EQ(8, m1->m_reserved1);
    EXPECT_EQ(41, m1->m_frontY);
    EXPECT_EQ(20, m1->m_x);
    ASSERT_EQ(2, m0->m_outputs.GetSize());
    ASSERT_EQ(2, m1->m_inputs.GetSize());
    EXPECT_EQ(CString("penInput"), m1->GetInput(1)->m_name);
    CLink* link = level->m_links.GetAt(1);
    EXPECT_EQ(m0->GetOutput(1), link->m_pInstOutput);
    EXPECT_EQ(m1->GetInput(1), link->m_pInstInput);
    auto* port = static_cast<CInstAllIn*>(m0->GetSchematic()->m_insts.GetAt(0));
    EXPECT_EQ(CString("floatInput"), port->m_kind);
    EXPECT_EQ(CString("in"), port->m_caption);
    // The reader pairs the ports with the module's connectors again, so the first input port has
    // index 0 and not the unset value -1.
    EXPECT_EQ(0, port->m_inIndex);
    EXPECT_EQ(1, m0->GetSchematic()->m_links.GetSize());
    // Written again, the level gives the same bytes.
    EXPECT_EQ(bytes, SaveLevel(level));
}

// With no components and no links, just the two counts remain, one byte each. The same pair of
// zeros ends the module record in the next test, where the inner level is empty.
TEST(LevelRecords, AnEmptyLevelIsTwoZeroBytes)
{
    SchematicBuilder b;
    EXPECT_EQ((std::vector<BYTE>{0, 0}), SaveLevel(b.Root()->GetSchematic()));
}

TEST(LevelRecords, AModuleRecordHoldsItsFieldsInOrderAndItsLevel)
{
    SchematicBuilder b;
    CInstModule* m = b.AddModule(b.Root(), 3, 4);
    m->instId = 6;
    m->m_caption = "c";
    m->m_reserved1 = 1;
    m->m_reserved2 = 2;
    m->m_frontX = 5;
    m->m_frontY = 6;
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        m->SaveBin(ar);
    }
    // After four leading bytes come the instance id 6, the caption as its length 1 and the letter,
    // the grid position 3 and 4, the reserved bytes 1 and 2, the front position 5 and 6, and the
    // two zero counts of the empty inner level.
    const BYTE expected[] = {3, 0, 1, 0, 6, 1, 'c', 3, 4, 1, 2, 5, 6, 0, 0};
    ASSERT_EQ(sizeof expected, size_t(file.GetLength()));
    EXPECT_EQ(0, memcmp(expected, file.GetData(), sizeof expected));
}

// ---- Levels past what the archive holds ----

struct Written {
    // The answer of SaveBin is kept beside the bytes, so a test can check both that a level was
    // refused and that the refusal came before anything was written.
    bool saved;
    std::vector<BYTE> bytes;
};

Written Save(CSchematic* level)
{
    CMemFile file;
    bool saved = false;
    {
        CArchive ar(&file, CArchive::store);
        saved = level->SaveBin(ar);
    }
    return {saved, std::vector<BYTE>(file.GetData(), file.GetData() + file.GetLength())};
}

// Seen from inside its level, an input port is where links start and an output port is where they
// end. That is why the tests below link from an InPort to an OutPort.
CInstAllIn* InPort(SchematicBuilder& b, CInstModule* m) { return b.AddInputPort(m, "floatInput"); }
CInstAllOut* OutPort(SchematicBuilder& b, CInstModule* m) { return b.AddOutputPort(m, "floatOutput"); }

// Several links may join the same two connectors, so a level can reach any number of links with
// just two components and without touching the component limit.
void LinkTimes(SchematicBuilder& b, int n, CInst* from, CInst* to)
{
    for (int i = 0; i < n; ++i)
        b.Link(from, 0, to, 0);
}

TEST(LevelRecords, ALevelTheArchiveCannotHoldIsRefusedBeforeAByteIsWritten)
{
    using Build = void (*)(SchematicBuilder&, CInstModule*);
    // Each row builds one level with a single reason for refusal and names the exact message. The
    // lambdas capture nothing, which is what lets them convert to the plain function pointer
    // Build.
    const struct {
        const char* name;
        Build build;
        const char* message;
    } rows[] = {
        {"256 components", [](SchematicBuilder& b, CInstModule* root) {
             // The count is stored in one byte, so 256 is the first number that does not fit: it
             // would be written as 0.
             for (int i = 0; i < 256; ++i)
                 InPort(b, root);
         }, "CSchematic::SaveBin> 256 components in one level, the archive holds at most 255"},
        {"256 links", [](SchematicBuilder& b, CInstModule* root) {
             LinkTimes(b, 256, InPort(b, root), OutPort(b, root));
         }, "CSchematic::SaveBin> 256 links in one level, the archive holds at most 255"},
        {"300 links in a nested module", [](SchematicBuilder& b, CInstModule* root) {
             CInstAllIn* in = InPort(b, root);
             CInstModule* m = b.AddModule(root, 10, 10);
             // The root level itself is within its limits, with two components and one link. The
             // check has to go down into the module before the outer level writes its first byte,
             // or part of the file would already be there when the 300 links are found.
             LinkTimes(b, 300, InPort(b, m), OutPort(b, m));
             m->RebuildConnectors();
             b.Link(in, 0, m, 0);
         }, "CSchematic::SaveBin> 300 links in one level, the archive holds at most 255"},
        {"an end's id held by an earlier component", [](SchematicBuilder& b, CInstModule* root) {
             CInstAllIn* in = InPort(b, root);
             CInstAllOut* first = OutPort(b, root);
             CInstAllOut* twin = OutPort(b, root);
             // The ports get ids 1, 2 and 3 in the order they are added, and the twin then takes
             // 2. A reader would attach the link to the first holder of id 2, which is a different
             // component, so writing must be refused.
             twin->instId = first->instId;
             b.Link(in, 0, twin, 0);
         }, "CSchematic::SaveBin> a link's end instance id 2 does not name its component"},
        {"a start's id held by an earlier component", [](SchematicBuilder& b, CInstModule* root) {
             CInstAllIn* first = InPort(b, root);
             CInstAllIn* twin = InPort(b, root);
             twin->instId = first->instId;
             b.Link(twin, 0, OutPort(b, root), 0);
         }, "CSchematic::SaveBin> a link's start instance id 1 does not name its component"},
        {"a start in another level", [](SchematicBuilder& b, CInstModule* root) {
             CInstModule* m = b.AddModule(root, 10, 10);
             CInstAllIn* inner = InPort(b, m);
             // The last argument puts the link into the root level although it starts inside the
             // module. Ids count per level, so the inner port has id 1 and in the root level that
             // id names the module itself.
             b.Link(inner, 0, OutPort(b, root), 0, root);
         }, "CSchematic::SaveBin> a link's start instance id 1 does not name its component"},
        {"an output index that names another connector", [](SchematicBuilder& b, CInstModule* root) {
             CInstAllIn* in = InPort(b, root);
             b.Link(in, 0, OutPort(b, root), 0);
             // The index is changed after linking, so the link still holds the right connector,
             // which sits at place 0, while the number to be written would be 7 and lead nowhere
             // when read.
             in->GetOutput(0)->m_index = 7;
         }, "CSchematic::SaveBin> a link's output index 7 does not name its connector"},
        {"an input index that names another connector", [](SchematicBuilder& b, CInstModule* root) {
             CInstAllOut* out = OutPort(b, root);
             b.Link(InPort(b, root), 0, out, 0);
             out->GetInput(0)->m_index = 3;
         }, "CSchematic::SaveBin> a link's input index 3 does not name its connector"},
        {"a link without its input end", [](SchematicBuilder& b, CInstModule* root) {
             b.Link(InPort(b, root), 0, OutPort(b, root), 0)->SetInput(nullptr);
         }, "CSchematic::SaveBin> a link without both ends"},
    };
    for (const auto& row : rows) {
        SchematicBuilder b;
        row.build(b, b.Root());
        // The recorder starts after the level is built, so the comparison below covers the
        // messages of the save alone.
        MessageRecorder rec;
        Written level = Save(b.Root()->GetSchematic());
        EXPECT_FALSE(level.saved) << row.name;
        EXPECT_EQ(0u, level.bytes.size()) << row.name;
        EXPECT_EQ(std::vector<std::string>{row.message}, rec.Texts()) << row.name;
        // The module writer and a whole archive write nothing of it either.
        rec.Clear();
        EXPECT_EQ(0u, WriteModuleRecord(b.Root()).size()) << row.name;
        EXPECT_EQ(0u, WriteSchematicArchive(b.Root()).size()) << row.name;
        // Each of the two writers runs the check once and reports it once, hence the same message
        // twice.
        EXPECT_EQ((std::vector<std::string>{row.message, row.message}), rec.Texts()) << row.name;
    }
}

// 255 components with instance ids 0 and 2 to 255, one at grid (255, 255), 255 links among
// them, and a module whose own level holds 255 links.
TEST(LevelRecords, ALevelAtTheArchivesLimitsReadsBackAsItWas)
{
    SchematicBuilder b;
    b.RegisterPortRecords({"floatInput", "floatOutput"});
    CInstModule* root = b.Root();
    CInstModule* m = b.AddModule(root, 3, 4);
    LinkTimes(b, 255, InPort(b, m), OutPort(b, m));
    m->RebuildConnectors();
    std::vector<CInstAllIn*> ins;
    std::vector<CInstAllOut*> outs;
    // 127 input ports and 127 output ports together with the module make 255 components, the most
    // that a one-byte count can hold.
    for (int i = 0; i < 127; ++i) {
        ins.push_back(InPort(b, root));
        outs.push_back(OutPort(b, root));
    }
    m->instId = 0;
    // The largest coordinates that fit into a byte, on the last component, so a value cut short or
    // read with a sign would show.
    outs.back()->m_x = 255;
    outs.back()->m_y = 255;
    b.Link(ins[0], 0, m, 0);
    b.Link(m, 0, outs[0], 0);
    // With the two links above this makes 255. The factor 7 shares no divisor with 127, so the
    // first 127 steps reach each output once: step 20 goes to 140 % 127 = 13. From step 127 on the
    // same pairs come again as parallel links.
    for (int k = 0; k < 253; ++k)
        b.Link(ins[size_t(k % 127)], 0, outs[size_t(k * 7 % 127)], 0);
    CSchematic* level = root->GetSchematic();
    ASSERT_EQ(255, level->m_insts.GetSize());
    ASSERT_EQ(255, level->m_links.GetSize());
    ASSERT_EQ(255, outs.back()->instId);

    MessageRecorder rec;
    Written written = Save(level);
    EXPECT_TRUE(written.saved);
    SchematicBuilder read;
    CMemFile file(written.bytes.data(), UINT(written.bytes.size()));
    CArchive ar(&file, CArchive::load);
    read.Root()->GetSchematic()->LoadBin(ar);
    EXPECT_EQ(0u, ar.BytesLeft());
    EXPECT_TRUE(rec.Texts().empty());

    CSchematic* back = read.Root()->GetSchematic();
    ASSERT_EQ(255, back->m_insts.GetSize());
    ASSERT_EQ(255, back->m_links.GetSize());
    auto* module = static_cast<CInstModule*>(back->m_insts.GetAt(0));
    ASSERT_TRUE(module->IsModule());
    EXPECT_EQ(255, module->GetSchematic()->m_links.GetSize());
    EXPECT_EQ(255, back->m_insts.GetAt(254)->m_x);
    // A count of 255 would also be met by links that failed to attach, so both ends are checked,
    // in the root level and in the module's own level.
    for (CSchematic* links : {back, module->GetSchematic()})
        for (int i = 0; i < links->m_links.GetSize(); ++i) {
            EXPECT_NE(nullptr, links->m_links.GetAt(i)->m_pInstOutput) << i;
            EXPECT_NE(nullptr, links->m_links.GetAt(i)->m_pInstInput) << i;
        }
    // Comparing the bytes of a second save covers the fields that are not checked one by one
    // above.
    EXPECT_EQ(written.bytes, Save(back).bytes);
}

// Two components may share an instance id: the reader takes the first with the id, so a
// link to that one reads back as written, and the level is written.
TEST(LevelRecords, ASharedIdWritesWhileNoLinkNamesTheLaterComponent)
{
    SchematicBuilder b;
    b.RegisterPortRecords({"floatInput", "floatOutput"});
    CInstModule* root = b.Root();
    CInstAllIn* in = InPort(b, root);
    CInstAllOut* first = OutPort(b, root);
    CInstAllOut* twin = OutPort(b, root);
    twin->instId = first->instId;
    b.Link(in, 0, first, 0);

    MessageRecorder rec;
    Written written = Save(root->GetSchematic());
    EXPECT_TRUE(written.saved);
    EXPECT_TRUE(rec.Texts().empty());
    SchematicBuilder read;
    CMemFile file(written.bytes.data(), UINT(written.bytes.size()));
    CArchive ar(&file, CArchive::load);
    read.Root()->GetSchematic()->LoadBin(ar);
    CSchematic* back = read.Root()->GetSchematic();
    ASSERT_EQ(3, back->m_insts.GetSize());
    ASSERT_EQ(1, back->m_links.GetSize());
    // The input port is at place 0, the first holder of the shared id at place 1 and the twin at
    // place 2. The link must be on place 1.
    EXPECT_EQ(1, back->m_insts.GetAt(1)->GetInput(0)->GetLinkCount());
    EXPECT_EQ(0, back->m_insts.GetAt(2)->GetInput(0)->GetLinkCount());
    EXPECT_TRUE(rec.Texts().empty());
}

// A deleted port leaves its module connector's entry empty and the others where they
// were; the reader rebuilds the module's connectors from the ports that are left, so an
// index past the empty entry would name another connector, or none, once read.
TEST(LevelRecords, ALinkAtAModuleConnectorPastADeletedPortIsRefused)
{
    // In the refused rows the link sits at entry 1 and entry 0 is the emptied one. Once read, the
    // module would have one connector, at index 0, so an index of 1 would find nothing. In the
    // other rows the link is at entry 0, before the gap, and the index means the same on both
    // sides.
    const struct {
        const char* name;
        bool inputs;      // the ports deleted and linked are input ports, else output ports
        int deleted, linked;
        const char* message; // null: written and read back with the link at its port
    } rows[] = {
        {"the first input port deleted", true, 0, 1, "CSchematic::SaveBin> a link's input index 1 does not name its connector"},
        {"the second input port deleted", true, 1, 0, nullptr},
        {"the first output port deleted", false, 0, 1, "CSchematic::SaveBin> a link's output index 1 does not name its connector"},
        {"the second output port deleted", false, 1, 0, nullptr},
    };
    for (const auto& row : rows) {
        SchematicBuilder b;
        b.RegisterPortRecords({"floatInput", "floatOutput"});
        CInstModule* root = b.Root();
        CInstAllIn* source = InPort(b, root);
        CInstAllOut* sink = OutPort(b, root);
        // The module is added after source and sink, so it is component 2 of the level, the place
        // where it is looked up after reading.
        CInstModule* m = b.AddModule(root, 10, 10);
        std::vector<CInst*> ports;
        for (int k = 0; k < 2; ++k)
            ports.push_back(row.inputs ? static_cast<CInst*>(InPort(b, m)) : OutPort(b, m));
        m->RebuildConnectors();
        CInst* kept = ports[size_t(row.linked)];
        if (row.inputs)
            b.Link(source, 0, m, row.linked);
        else
            b.Link(m, row.linked, sink, 0);
        ports[size_t(row.deleted)]->m_bSelected = 1;
        // Deletes inside the module's own level, where one port is selected. The outer link is on
        // the connector of the other port and has to survive, which the next line makes sure of
        // before anything is saved.
        m->DeleteSelected();
        ASSERT_EQ(1, root->GetSchematic()->m_links.GetSize()) << row.name;

        MessageRecorder rec;
        Written written = Save(root->GetSchematic());
        if (row.message) {
            EXPECT_FALSE(written.saved) << row.name;
            EXPECT_EQ(0u, written.bytes.size()) << row.name;
            EXPECT_EQ(std::vector<std::string>{row.message}, rec.Texts()) << row.name;
            continue;
        }
        EXPECT_TRUE(written.saved) << row.name;
        EXPECT_TRUE(rec.Texts().empty()) << row.name;
        SchematicBuilder read;
        read.RegisterPortRecords({"floatInput", "floatOutput"});
        CMemFile file(written.bytes.data(), UINT(written.bytes.size()));
        CArchive ar(&file, CArchive::load);
        read.Root()->GetSchematic()->LoadBin(ar);
        CSchematic* back = read.Root()->GetSchematic();
        ASSERT_EQ(1, back->m_links.GetSize()) << row.name;
        const CLink* link = back->m_links.GetAt(0);
        ASSERT_NE(nullptr, link->m_pInstInput) << row.name;
        ASSERT_NE(nullptr, link->m_pInstOutput) << row.name;
        auto* module = static_cast<CInstModule*>(back->m_insts.GetAt(2));
        ASSERT_TRUE(module->IsModule()) << row.name;
        // The link leads to the port that was linked: the one left in the module's level.
        ASSERT_EQ(1, module->GetSchematic()->m_insts.GetSize()) << row.name;
        // The instance id identifies the port across the two builders, since the pointer kept
        // belongs to the level that was written.
        EXPECT_EQ(kept->instId, module->GetSchematic()->m_insts.GetAt(0)->instId) << row.name;
        if (row.inputs)
            EXPECT_EQ(module->GetInput(0), link->m_pInstInput) << row.name;
        else
            EXPECT_EQ(module->GetOutput(0), link->m_pInstOutput) << row.name;
        EXPECT_TRUE(rec.Texts().empty()) << row.name;
    }
}

}
