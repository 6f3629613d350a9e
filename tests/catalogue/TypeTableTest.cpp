// The type table: bounds of the look-up by id, clearing at start-up and the unload clean-up.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>
#include "catalogue/TypeTable.h"
#include "components/tables/WaveTables.h"
#include "engine/symbols/Symbol.h"

namespace {
std::vector<int> g_deleted;

// A type record that notes its id when it is deleted.
class NotingSymbol : public CSymbol {
public:
    explicit NotingSymbol(WORD id) { m_typeId = id; }
    ~NotingSymbol() override { g_deleted.push_back(m_typeId); }
};

// Keeps the process's table aside for the test and puts it back afterwards.
class TypeTable : public testing::Test {
protected:
    void SetUp() override
    {
        std::copy(std::begin(SymbolTable), std::end(SymbolTable), m_saved);
        std::fill(std::begin(SymbolTable), std::end(SymbolTable), nullptr);
        g_deleted.clear();
    }
    void TearDown() override { std::copy(std::begin(m_saved), std::end(m_saved), SymbolTable); }

    CSymbol* m_saved[kSymbolTableSize] = {};
};
}

TEST_F(TypeTable, LookUpByIdStaysInsideTheTable)
{
    NotingSymbol first(0), last(999), middle(24);
    SymbolTable[0] = &first;
    SymbolTable[999] = &last;
    SymbolTable[24] = &middle;
    struct Case { short id; CSymbol* record; };
    const Case cases[] = {
        {0, &first}, {999, &last}, {24, &middle}, {25, nullptr}, {1000, nullptr}, {-1, nullptr},
        {-1000, nullptr}, {-32768, nullptr}, {32767, nullptr}, {2000, nullptr},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FindSymbolById(c.id), c.record) << c.id;
    std::fill(std::begin(SymbolTable), std::end(SymbolTable), nullptr);
}

TEST_F(TypeTable, ClearEmptiesWithoutDeletingAndBuildsTheWaveTables)
{
    NotingSymbol record(40);
    SymbolTable[40] = &record;
    SineTable[16384] = 0.0f;
    FreqToNoteMap[1] = 0;
    ClearSymbolTable();
    EXPECT_EQ(FindSymbolById(40), nullptr);
    EXPECT_TRUE(g_deleted.empty());
    EXPECT_EQ(SineTable[16384], 1.0f);
    EXPECT_EQ(FreqToNoteMap[1], 30);
}

TEST_F(TypeTable, FreeDeletesEveryRecordOnceFromEntryZeroUp)
{
    const WORD ids[] = {327, 0, 24, 999, 286};
    for (WORD id : ids)
        SymbolTable[id] = new NotingSymbol(id);
    FreeSymbolTable();
    EXPECT_EQ(g_deleted, (std::vector<int>{0, 24, 286, 327, 999}));
    for (int id = 0; id < kSymbolTableSize; ++id)
        ASSERT_EQ(SymbolTable[id], nullptr) << id;
    FreeSymbolTable(); // an emptied table deletes nothing twice
    EXPECT_EQ(g_deleted.size(), 5u);
}
