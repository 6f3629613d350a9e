/*
 * Checks the four global lists that map names to toolbox symbols, connector kinds and connector
 * names: how a lookup matches, which records a clean-up deletes, and how a name record reaches its
 * kind. Most tests first put the real lists aside and fill them with records of their own, whose
 * destructors count deletions in globals. Name records point at kinds owned by another list, so
 * the clean-up of names and that of kinds are counted separately. The last test runs the real
 * registration on the lists as they stand.
 */
#include <gtest/gtest.h>
#include "catalogue/Registration.h"
#include "engine/Registries.h"
#include "engine/symbols/ConnectorSymbol.h"
#include "engine/symbols/InputConnectorSymbol.h"
#include "engine/symbols/OutputConnectorSymbol.h"
#include "engine/symbols/Symbol.h"

namespace {

// The counters are shared by the whole program, so a test sets its counter to 0 just before the
// clean-up it measures.
int g_deletedKinds = 0;
int g_deletedSymbols = 0;

class CountedKind : public CConnectorSymbol {
public:
    ~CountedKind() override { ++g_deletedKinds; }
};

class CountedSymbol : public CSymbol {
public:
    ~CountedSymbol() override { ++g_deletedSymbols; }
};

// Sets a registry aside for a test and puts it back afterwards, so that the records that
// other tests of this program registered survive.
class SetAside {
public:
    // Only pointers are copied: the records stay where they are, and emptying the list does not
    // delete them.
    explicit SetAside(CObArray& list) : m_list(list)
    {
        m_saved.Copy(list);
        list.RemoveAll();
    }
    // Replaces whatever the list holds with the saved pointers. Records still in the list would be
    // dropped without deletion, so a test that adds some frees them before its end.
    ~SetAside() { m_list.Copy(m_saved); }

private:
    CObArray& m_list;
    CObArray m_saved;
};

// The caller gets a heap object and hands it to ToolboxList, whose clean-up deletes it.
CSymbol* NewToolboxSymbol(const char* key)
{
    auto symbol = new CountedSymbol;
    symbol->m_key = key;
    return symbol;
}

} // namespace

TEST(Registries, LookupsOnEmptyListsFindNothing)
{
    SetAside toolbox(ToolboxList), kinds(ConnectorSymbolList), outputs(OutputConnectorNames),
        inputs(InputConnectorNames);
    EXPECT_EQ(FindToolboxSymbol("Add"), nullptr);
    EXPECT_EQ(FindConnectorSymbol("floatConn"), nullptr);
    EXPECT_EQ(FindOutputConnectorName("floatOutput"), nullptr);
    EXPECT_EQ(FindInputConnectorName("floatInput"), nullptr);
    EXPECT_EQ(FindToolboxSymbol(""), nullptr);
}

// Two records share one key, so the pointer comparison shows which of them is found. Case, a
// trailing space and a mere prefix each make a different key.
TEST(Registries, ToolboxLookupIsExactAndFirstMatchWins)
{
    SetAside toolbox(ToolboxList);
    CSymbol* first = NewToolboxSymbol("EditFloat");
    CSymbol* second = NewToolboxSymbol("EditFloat");
    CSymbol* other = NewToolboxSymbol("editfloat");
    ToolboxList.Add(first);
    ToolboxList.Add(nullptr); // a hole in a list is passed over
    ToolboxList.Add(second);
    ToolboxList.Add(other);
    EXPECT_EQ(FindToolboxSymbol("EditFloat"), first);
    EXPECT_EQ(FindToolboxSymbol("editfloat"), other);
    EXPECT_EQ(FindToolboxSymbol("EditFloat "), nullptr);
    EXPECT_EQ(FindToolboxSymbol("Edit"), nullptr);

    g_deletedSymbols = 0;
    FreeToolboxList();
    // Four entries but three deletions: the null entry counts for nothing, and the duplicate key
    // is still a record of its own.
    EXPECT_EQ(g_deletedSymbols, 3);
    EXPECT_EQ(ToolboxList.GetSize(), 0);
}

// Freeing deletes every record once; name records leave their kinds alone.
TEST(Registries, FreeingDeletesEachRecordOnceAndNamesKeepTheirKinds)
{
    SetAside kinds(ConnectorSymbolList), outputs(OutputConnectorNames), inputs(InputConnectorNames);
    // This kind is in its list before the names that refer to it are added. No "waveConn" exists,
    // so the record for "waveInput" is found but has a null kind.
    auto floatKind = new CountedKind;
    floatKind->m_name = "floatConn";
    ConnectorSymbolList.Add(floatKind);
    ConnectorSymbolList.Add(new CountedKind);
    AddOutputConnectorName("floatOutput", "floatConn");
    AddOutputConnectorName("floatOutput", "otherConn");
    AddInputConnectorName("floatInput", "floatConn");
    AddInputConnectorName("waveInput", "waveConn");
    EXPECT_EQ(FindOutputConnectorName("floatOutput")->m_pKind, floatKind);
    EXPECT_EQ(FindOutputConnectorName("floatOutput"), OutputConnectorNames.GetAt(0));
    EXPECT_EQ(FindInputConnectorName("waveInput")->m_pKind, nullptr);

    g_deletedKinds = 0;
    FreeOutputConnectorNames();
    FreeInputConnectorNames();
    EXPECT_EQ(g_deletedKinds, 0);
    EXPECT_EQ(OutputConnectorNames.GetSize(), 0);
    EXPECT_EQ(InputConnectorNames.GetSize(), 0);
    // Now both kinds go, the nameless one included. The name lists were emptied first, so no name
    // record is left pointing at a deleted kind.
    FreeConnectorSymbolList();
    EXPECT_EQ(g_deletedKinds, 2);
    EXPECT_EQ(ConnectorSymbolList.GetSize(), 0);
    FreeConnectorSymbolList(); // a second clean-up finds nothing left to delete
    EXPECT_EQ(g_deletedKinds, 2);
}

// The lists are not set aside here, so what this registers stays for later tests. Kinds are
// registered before the names, and the name's pointer must be the very record that the kind lookup
// returns.
TEST(Registries, RegisteredNamesResolveTheirKinds)
{
    RegisterConnectorSymbols();
    RegisterConnectorNames();
    COutputConnectorSymbol* floatOutput = FindOutputConnectorName("floatOutput");
    ASSERT_NE(floatOutput, nullptr);
    ASSERT_NE(floatOutput->m_pKind, nullptr);
    EXPECT_EQ(floatOutput->m_pKind->m_name, "floatConn");
    EXPECT_EQ(floatOutput->m_pKind, FindConnectorSymbol("floatConn"));
}
