// The message function where nobody may wait for a person: inside a no-wait scope, or
// while holding the no-wait lock, a message waits in the fixed queue and answers OK; the
// user-interface thread shows the waiting ones once, in order; a full queue counts and
// drops; other threads show nothing of the queue.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>
#include "platform/MessageBox.h"
#include "platform/Sync.h"
#include "tests/support/MessageRecorder.h"

namespace {

// This thread is the user-interface thread while a test runs.
class MessageQueue : public ::testing::Test {
protected:
    void SetUp() override { AfxSetUserInterfaceThread(GetCurrentThreadId()); }
    void TearDown() override { AfxShowQueuedMessages(); }
    MessageRecorder rec;
};

TEST_F(MessageQueue, WhereNobodyMayWaitAMessageWaitsAndIsShownOnceInOrder)
{
    CMutex lock;
    const CMutex* previous = SetNoWaitLock(&lock);
    struct Case {
        const char* where;
        bool inScope;
        bool holdingLock;
        bool waits;
    };
    const Case cases[] = {
        {"in a no-wait scope", true, false, true},
        {"holding the no-wait lock", false, true, true},
        {"both", true, true, true},
        {"neither", false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        rec.Clear();
        {
            CNoWaitScope* scope = c.inScope ? new CNoWaitScope : nullptr;
            CSingleLock held(&lock, c.holdingLock);
            EXPECT_EQ(IDOK, AfxMessageBox("first", MB_OK));
            EXPECT_EQ(IDOK, AfxMessageBox("second", MB_OK));
            EXPECT_EQ(c.waits ? 2 : 0, AfxQueuedMessageCount());
            // Still where nobody may wait: nothing is shown.
            AfxShowQueuedMessages();
            EXPECT_EQ(c.waits ? 2 : 0, AfxQueuedMessageCount());
            delete scope;
        }
        EXPECT_EQ(rec.Texts(), (std::vector<std::string>{"first", "second"}));
        EXPECT_EQ(0, AfxQueuedMessageCount());
        EXPECT_EQ(rec.Texts().size(), 2u); // shown once
        for (DWORD thread : rec.Threads())
            EXPECT_EQ(thread, GetCurrentThreadId());
    }
    SetNoWaitLock(previous);
}

// Every box shown runs inside the modal-loop guard, the test's hook standing for the box;
// a message that waits in the queue runs no loop until it is shown.
INT_PTR CountingGuard(const ModalLoop& loop);
int g_guardedLoops = 0;
INT_PTR CountingGuard(const ModalLoop& loop)
{
    ++g_guardedLoops;
    return loop();
}

TEST_F(MessageQueue, EveryBoxShownRunsInsideTheModalLoopGuard)
{
    const ModalLoopGuard previous = SetModalLoopGuard(&CountingGuard);
    g_guardedLoops = 0;
    EXPECT_EQ(IDOK, AfxMessageBox("shown", MB_OK));
    EXPECT_EQ(1, g_guardedLoops);
    {
        CNoWaitScope scope;
        AfxMessageBox("waits", MB_OK);
    }
    EXPECT_EQ(1, g_guardedLoops);
    AfxShowQueuedMessages();
    EXPECT_EQ(2, g_guardedLoops);
    EXPECT_EQ(rec.Texts(), (std::vector<std::string>{"shown", "waits"}));
    SetModalLoopGuard(previous);
}

TEST_F(MessageQueue, AFullQueueCountsAndDropsTheRest)
{
    const unsigned droppedBefore = AfxDroppedMessageCount();
    {
        CNoWaitScope audioPath;
        for (int i = 0; i < kQueuedMessageSlots + 3; ++i)
            AfxMessageBox(std::to_string(i).c_str(), MB_OK);
    }
    EXPECT_EQ(kQueuedMessageSlots, AfxQueuedMessageCount());
    EXPECT_EQ(droppedBefore + 3, AfxDroppedMessageCount());
    const std::vector<std::string> texts = rec.Texts();
    ASSERT_EQ(texts.size(), size_t(kQueuedMessageSlots));
    for (int i = 0; i < kQueuedMessageSlots; ++i)
        EXPECT_EQ(texts[size_t(i)], std::to_string(i));
}

TEST_F(MessageQueue, ATextLongerThanASlotIsCutToIt)
{
    const std::string longText(2 * kQueuedMessageBytes, 'x');
    {
        CNoWaitScope audioPath;
        AfxMessageBox(longText.c_str(), MB_OK);
    }
    EXPECT_EQ(rec.Texts(), std::vector<std::string>{longText.substr(0, kQueuedMessageBytes - 1)});
}

TEST_F(MessageQueue, OnlyTheUserInterfaceThreadShowsTheWaitingMessages)
{
    std::thread audio([] {
        CNoWaitScope audioPath;
        AfxMessageBox("from the audio thread", MB_OK);
    });
    audio.join();
    std::thread other([] { AfxShowQueuedMessages(); });
    other.join();
    EXPECT_EQ(1, AfxQueuedMessageCount());
    EXPECT_EQ(rec.Texts(), std::vector<std::string>{"from the audio thread"});
    EXPECT_EQ(rec.Threads(), std::vector<DWORD>{GetCurrentThreadId()});
}

}  // namespace
