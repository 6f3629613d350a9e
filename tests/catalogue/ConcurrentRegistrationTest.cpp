#include <gtest/gtest.h>
#include <atomic>
#include <thread>
#include "catalogue/Registration.h"
#include "engine/Registries.h"
#include "engine/symbols/ConnectorSymbol.h"
#include "engine/symbols/InputConnectorSymbol.h"
#include "engine/symbols/OutputConnectorSymbol.h"
#include "tests/support/MessageRecorder.h"

namespace {

bool IsRegisteredKind(const CConnectorSymbol* kind)
{
    for (int i = 0; i < ConnectorSymbolList.GetSize(); ++i)
        if (ConnectorSymbolList.GetAt(i) == kind)
            return true;
    return false;
}

int CountBoundNames(const CObArray& names)
{
    int bound = 0;
    for (int i = 0; i < names.GetSize(); ++i) {
        auto entry = static_cast<CConnectorNameSymbol*>(names.GetAt(i));
        if (entry->m_pKind) {
            EXPECT_TRUE(IsRegisteredKind(entry->m_pKind)) << entry->m_connectorName.GetString();
            ++bound;
        }
    }
    return bound;
}

} // namespace

// Two instances created at once on two threads, before any test of this program runs:
// each runs the registrations in their order. A global test environment sets up before
// the first test, whatever the order of the test files.
class TwoFirstInstances : public ::testing::Environment {
public:
    void SetUp() override
    {
        MessageRecorder rec;
        s_listsWereEmpty = ConnectorSymbolList.GetSize() == 0 && OutputConnectorNames.GetSize() == 0 &&
                           InputConnectorNames.GetSize() == 0;
        std::atomic<int> ready{0};
        auto createInstance = [&ready] {
            ++ready;
            while (ready.load() < 2)
                std::this_thread::yield();
            RegisterConnectorSymbols();
            RegisterConnectorNames();
        };
        std::thread first(createInstance);
        std::thread second(createInstance);
        first.join();
        second.join();
        s_messages = int(rec.Texts().size());
    }
    static bool s_listsWereEmpty;
    static int s_messages;
};

bool TwoFirstInstances::s_listsWereEmpty = false;
int TwoFirstInstances::s_messages = -1;

namespace {
::testing::Environment* const g_twoFirstInstances = ::testing::AddGlobalTestEnvironment(new TwoFirstInstances);
} // namespace

// The kinds and names are registered once, and no name misses its kind because the other
// thread was still building the kinds.
TEST(ConcurrentRegistration, TwoThreadsRegisterEverythingOnce)
{
    MessageRecorder rec;
    EXPECT_TRUE(TwoFirstInstances::s_listsWereEmpty);
    EXPECT_EQ(TwoFirstInstances::s_messages, 0);
    EXPECT_EQ(ConnectorSymbolList.GetSize(), 32);
    EXPECT_EQ(OutputConnectorNames.GetSize(), 40);
    EXPECT_EQ(InputConnectorNames.GetSize(), 40);
    EXPECT_EQ(CountBoundNames(OutputConnectorNames), 30);
    EXPECT_EQ(CountBoundNames(InputConnectorNames), 30);
    RegisterConnectorSymbols();
    RegisterConnectorNames();
    EXPECT_EQ(ConnectorSymbolList.GetSize(), 32);
    EXPECT_TRUE(rec.Texts().empty());
}
