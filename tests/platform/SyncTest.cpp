#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include "platform/MessageBox.h"
#include "platform/Sync.h"
#include "platform/Thread.h"
#include "tests/support/MessageRecorder.h"

namespace {
struct Shared {
    CMutex mutex;
    std::atomic<int> inside{0};
    std::atomic<bool> overlap{false};
    int counter = 0;
};

UINT Worker(LPVOID param)
{
    Shared* shared = static_cast<Shared*>(param);
    for (int i = 0; i < 2000; ++i) {
        CSingleLock outer(&shared->mutex, true);
        CSingleLock inner(&shared->mutex, true); // the holder takes it again
        if (++shared->inside != 1)
            shared->overlap = true;
        ++shared->counter;
        --shared->inside;
    }
    return 0;
}
} // namespace

TEST(Sync, RecursiveMutexExcludesOtherThreads)
{
    Shared shared;
    CWinThread* a = AfxBeginThread(Worker, &shared, THREAD_PRIORITY_NORMAL, 0, CREATE_SUSPENDED);
    CWinThread* b = AfxBeginThread(Worker, &shared, THREAD_PRIORITY_NORMAL, 0, CREATE_SUSPENDED);
    ASSERT_TRUE(a && b);
    a->m_bAutoDelete = false;
    b->m_bAutoDelete = false;
    ResumeThread(a->m_hThread);
    ResumeThread(b->m_hThread);
    HANDLE both[2] = {a->m_hThread, b->m_hThread};
    EXPECT_EQ(WaitForMultipleObjects(2, both, TRUE, 20000), WAIT_OBJECT_0);
    delete a;
    delete b;
    EXPECT_FALSE(shared.overlap);
    EXPECT_EQ(shared.counter, 4000);
}

TEST(Sync, LockReleasesAtScopeEnd)
{
    CMutex mutex;
    {
        CSingleLock lock(&mutex, true);
        EXPECT_TRUE(lock.IsLocked());
        lock.Unlock();
        EXPECT_FALSE(lock.IsLocked());
        lock.Lock();
    }
    // Another thread can take it now.
    struct Probe {
        static UINT Run(LPVOID p) { return static_cast<CMutex*>(p)->Lock(0) ? (static_cast<CMutex*>(p)->Unlock(), 1) : 2; }
    };
    CWinThread* t = AfxBeginThread(&Probe::Run, &mutex, THREAD_PRIORITY_NORMAL, 0, CREATE_SUSPENDED);
    t->m_bAutoDelete = false;
    ResumeThread(t->m_hThread);
    WaitForSingleObject(t->m_hThread, 10000);
    DWORD code = 0;
    GetExitCodeThread(t->m_hThread, &code);
    delete t;
    EXPECT_EQ(code, 1u);
}

namespace {
// Runs the step on a thread of its own and answers what it answered.
bool OnOtherThread(const std::function<bool()>& step)
{
    struct Run {
        static UINT Proc(LPVOID p) { return (*static_cast<const std::function<bool()>*>(p))() ? 1 : 0; }
    };
    CWinThread* t = AfxBeginThread(&Run::Proc, const_cast<std::function<bool()>*>(&step), THREAD_PRIORITY_NORMAL, 0,
                                   CREATE_SUSPENDED);
    if (!t)
        return false;
    t->m_bAutoDelete = false;
    ResumeThread(t->m_hThread);
    WaitForSingleObject(t->m_hThread, 20000);
    DWORD code = 0;
    GetExitCodeThread(t->m_hThread, &code);
    delete t;
    return code == 1;
}

bool TakeAndGive(CMutex& mutex, DWORD timeout)
{
    return OnOtherThread([&] { return mutex.Lock(timeout) && mutex.Unlock(); });
}
} // namespace

TEST(Sync, MutexIsFreeAtCreationAndOnlyItsHolderGivesItBack)
{
    CMutex mutex;
    EXPECT_FALSE(mutex.Unlock());  // nobody holds it
    EXPECT_TRUE(TakeAndGive(mutex, 0));

    ASSERT_TRUE(mutex.Lock());
    EXPECT_FALSE(TakeAndGive(mutex, 0));
    EXPECT_FALSE(OnOtherThread([&] { return mutex.Unlock(); }));
    EXPECT_FALSE(TakeAndGive(mutex, 0));  // still held after the failed unlock

    // The holder takes it again: it is free once it gave back every take.
    ASSERT_TRUE(mutex.Lock(0));
    EXPECT_TRUE(mutex.Unlock());
    EXPECT_FALSE(TakeAndGive(mutex, 0));
    EXPECT_TRUE(mutex.Unlock());
    EXPECT_TRUE(TakeAndGive(mutex, 0));
    EXPECT_FALSE(mutex.Unlock());
}

TEST(Sync, FiniteWaitTimesOutWhileHeldAndGetsTheMutexOnceFreed)
{
    CMutex mutex;
    ASSERT_TRUE(mutex.Lock());
    EXPECT_FALSE(TakeAndGive(mutex, 30));

    // A waiter with a long finite wait gets it when the holder lets go, whether it began
    // waiting before or after.
    struct Waiter {
        static UINT Run(LPVOID p)
        {
            auto* mutex = static_cast<CMutex*>(p);
            return mutex->Lock(20000) && mutex->Unlock() ? 1 : 0;
        }
    };
    CWinThread* t = AfxBeginThread(&Waiter::Run, &mutex, THREAD_PRIORITY_NORMAL, 0, CREATE_SUSPENDED);
    ASSERT_TRUE(t);
    t->m_bAutoDelete = false;
    ResumeThread(t->m_hThread);
    Sleep(50);
    EXPECT_TRUE(mutex.Unlock());
    EXPECT_EQ(WaitForSingleObject(t->m_hThread, 20000), WAIT_OBJECT_0);
    DWORD code = 0;
    GetExitCodeThread(t->m_hThread, &code);
    delete t;
    EXPECT_EQ(code, 1u);
}

TEST(MessageBox, RecorderCapturesTextsWithoutBlocking)
{
    MessageRecorder recorder;
    EXPECT_EQ(AfxMessageBox("CInstAllIn::GetPointersLeft> m_inIndex==-1"), IDOK);
    AfxMessageBox("second", MB_OK);
    EXPECT_EQ(recorder.Texts(), (std::vector<std::string>{"CInstAllIn::GetPointersLeft> m_inIndex==-1", "second"}));
    EXPECT_TRUE(recorder.Saw("second"));
    recorder.Clear();
    EXPECT_TRUE(recorder.Texts().empty());
}
