// Link records and level records: reading with missing ends, duplicate ids and indices
// out of range, and a level written and read back.
#include <gtest/gtest.h>

#include "engine/InstInput.h"
#include "engine/InstOutput.h"
#include "platform/Archive.h"
#include "platform/File.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/RecordingInst.h"
#include "tests/support/SchematicBuilder.h"

namespace {

struct LinkRecord {
    BYTE startId, outIndex, endId, inIndex;
};

// Link records as a level writes them, one after the other.
std::vector<BYTE> LinkRecords(std::initializer_list<LinkRecord> records)
{
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        for (const LinkRecord& r : records)
            ar << WORD(1) << r.startId << r.outIndex << r.endId << r.inIndex;
    }
    return std::vector<BYTE>(file.GetData(), file.GetData() + file.GetLength());
}

class LinkRecordTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        p = b.Add<CRecordingInst>(b.Root(), b.Record("P", {}, {"floatOutput", "floatOutput"}));
        c = b.Add<CRecordingInst>(b.Root(), b.Record("C", {"floatInput", "floatInput"}, {}));
        p->instId = 1;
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
            b.Root()->AddLink(link);
            link->LoadBin(ar);
            links.push_back(link);
        }
        EXPECT_EQ(0u, ar.BytesLeft());
        return links;
    }
    SchematicBuilder b;
    CRecordingInst* p = nullptr;
    CRecordingInst* c = nullptr;
};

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

TEST_F(LinkRecordTest, TheNumbersAreTheRecordIndicesWhateverTheListPositions)
{
    b.Link(p, 0, c, 0);
    b.Link(p, 0, c, 0);
    std::vector<CLink*> links = Read(LinkRecords({{1, 0, 2, 0}}), 1);
    EXPECT_EQ(2, p->GetOutput(0)->FindLink(links[0]));
    EXPECT_EQ(0, links[0]->m_outNumber);
    EXPECT_EQ(0, links[0]->m_inNumber);
}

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

TEST_F(LinkRecordTest, BothEndsMissingGiveBothMessagesWithAnEmptyCaption)
{
    MessageRecorder rec;
    std::vector<CLink*> links = Read(LinkRecords({{7, 0, 8, 0}}), 1);
    EXPECT_EQ((std::vector<std::string>{"CLink::LoadBin> pStart==NULL startInstId=7",
                                        "CLink::LoadBin> pEnd==NULL startCaption= endInstId=8"}),
              rec.Texts());
    EXPECT_EQ(nullptr, links[0]->m_pInstOutput);
}

TEST_F(LinkRecordTest, AMissingStartAttachesToNeitherEnd)
{
    MessageRecorder rec;
    std::vector<CLink*> links = Read(LinkRecords({{7, 0, 2, 0}}), 1);
    EXPECT_EQ(1u, rec.Texts().size());
    EXPECT_EQ(nullptr, links[0]->m_pInstInput);
    EXPECT_EQ(0, c->GetInput(0)->GetLinkCount());
}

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
    EXPECT_EQ(0, b.Root()->GetSchematic()->m_links.GetSize());
}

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
    const BYTE expected[] = {1, 0, 1, 1, 2, 1};
    ASSERT_EQ(sizeof expected, size_t(file.GetLength()));
    EXPECT_EQ(0, memcmp(expected, file.GetData(), sizeof expected));
}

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
        level->SaveBin(ar);
    }
    return std::vector<BYTE>(file.GetData(), file.GetData() + file.GetLength());
}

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
        m->RebuildConnectors();
        b.Link(in, 0, out, 0);
    }
    b.Link(modules[0], 0, modules[1], 0);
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
    EXPECT_EQ(0, port->m_inIndex);
    EXPECT_EQ(1, m0->GetSchematic()->m_links.GetSize());
    // Written again, the level gives the same bytes.
    EXPECT_EQ(bytes, SaveLevel(level));
}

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
    const BYTE expected[] = {3, 0, 1, 0, 6, 1, 'c', 3, 4, 1, 2, 5, 6, 0, 0};
    ASSERT_EQ(sizeof expected, size_t(file.GetLength()));
    EXPECT_EQ(0, memcmp(expected, file.GetData(), sizeof expected));
}

}
