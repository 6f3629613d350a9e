// How a class that serves several types tells them apart: by key alone or by id or key,
// the first matching row in the class's order, the class default otherwise.
#include <gtest/gtest.h>
#include "components/TypeRows.h"
#include "engine/symbols/Symbol.h"

namespace {

const CTypeRow kRows[] = {
    {171, "DynTableCosine"},
    {183, "DynTableExp2"},
};

} // namespace

TEST(TypeRows, FirstMatchingRowElseTheDefault)
{
    const struct {
        WORD recordId;
        const char* recordKey;
        TypeMatch match;
        WORD expected;
    } cases[] = {
        {171, "DynTableCosine", TypeMatch::IdOrKey, 171},
        {183, "", TypeMatch::IdOrKey, 183},            // the id alone
        {0, "DynTableExp2", TypeMatch::IdOrKey, 183},  // the key alone
        {183, "DynTableCosine", TypeMatch::IdOrKey, 171}, // rows are tried in order
        {183, "", TypeMatch::Key, 172},                // by key only, the id is not looked at
        {0, "dyntableexp2", TypeMatch::Key, 172},      // keys compare exactly
        {172, "DynTableSine", TypeMatch::IdOrKey, 172},
    };
    for (const auto& c : cases) {
        CSymbol record;
        record.m_typeId = c.recordId;
        record.m_key = c.recordKey;
        EXPECT_EQ(SelectTypeId(&record, kRows, c.match, 172), c.expected) << c.recordId << " " << c.recordKey;
    }
}

TEST(TypeRows, WithoutARecordTheDefault)
{
    EXPECT_EQ(SelectTypeId(nullptr, kRows, TypeMatch::IdOrKey, 172), 172);
    EXPECT_FALSE(IsType(nullptr, kRows[0], TypeMatch::Key));
}
