// Runs the library start-up in every test program as DllMain does in the plug-in: the
// application object's InitInstance (COM, SSE test, cursors from the program's own
// resources, type table, wavetables) before the first test, ExitInstance after the last.
#include <gtest/gtest.h>
#include <windows.h>
#include "engine/PlayerApp.h"
#include "platform/App.h"

namespace {
class LibraryStartup : public testing::Environment {
public:
    void SetUp() override
    {
        // Naming the application object links it into every program, as in the plug-in.
        ASSERT_EQ(AfxGetApp(), &theApp);
        AfxDllProcessAttach(GetModuleHandleA(nullptr));
    }
    void TearDown() override { AfxDllProcessDetach(); }
};

struct RegisterAtStart {
    RegisterAtStart() { testing::AddGlobalTestEnvironment(new LibraryStartup); }
} g_register;
}
