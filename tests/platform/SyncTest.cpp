#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <thread>
#include <utility>
#include <vector>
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

namespace {
// What put-off work saw when it ran: its number, and whether the mutex was free then.
struct PutOffJournal {
    CMutex* mutex = nullptr;
    std::vector<std::pair<int, bool>> runs;
};
PutOffJournal* Journal = nullptr;
void NoteRun(void*, UINT_PTR n)
{
    Journal->runs.push_back({int(n), TakeAndGive(*Journal->mutex, 0)});
}
}  // namespace

// Work that the holder puts off (a wake of another thread, say) runs on its thread once it
// has given back its outermost take, in the order put off, with the mutex already free;
// a thread that does not hold the mutex, or a full list, keeps nothing.
TEST(Sync, WorkPutOffByTheHolderRunsAfterItsOutermostReleaseWithTheMutexFree)
{
    CMutex mutex;
    PutOffJournal journal;
    journal.mutex = &mutex;
    Journal = &journal;
    EXPECT_FALSE(mutex.PutOffUntilRelease(&NoteRun, nullptr, 9)) << "not held";
    ASSERT_TRUE(mutex.Lock());
    ASSERT_TRUE(mutex.Lock());
    EXPECT_TRUE(mutex.PutOffUntilRelease(&NoteRun, nullptr, 1));
    EXPECT_FALSE(OnOtherThread([&] { return mutex.PutOffUntilRelease(&NoteRun, nullptr, 8); }))
        << "another thread, which does not hold it";
    mutex.Unlock();
    EXPECT_TRUE(journal.runs.empty()) << "still held once";
    EXPECT_TRUE(mutex.PutOffUntilRelease(&NoteRun, nullptr, 2));
    mutex.Unlock();
    const std::vector<std::pair<int, bool>> twoFree = {{1, true}, {2, true}};
    EXPECT_EQ(twoFree, journal.runs);

    // A full list keeps nothing more; what it kept still runs.
    journal.runs.clear();
    ASSERT_TRUE(mutex.Lock());
    int kept = 0;
    while (mutex.PutOffUntilRelease(&NoteRun, nullptr, UINT_PTR(kept)))
        ++kept;
    EXPECT_EQ(CMutex::kPutOffSlots, kept);
    mutex.Unlock();
    EXPECT_EQ(size_t(kept), journal.runs.size());
    EXPECT_EQ(kept - 1, journal.runs.back().first);
    Journal = nullptr;
}

// RunOutsideHeldLock puts the work off on the registered lock only while the calling thread
// holds it, and does it at once anywhere else.
TEST(Sync, WorkRunOutsideTheHeldLockWaitsForItsReleaseOnlyWhereItIsHeld)
{
    CMutex mutex;
    CMutex* previous = SetPutOffLock(&mutex);
    PutOffJournal journal;
    journal.mutex = &mutex;
    Journal = &journal;
    RunOutsideHeldLock(&NoteRun, nullptr, 1);
    EXPECT_EQ(1u, journal.runs.size()) << "not held: at once";
    ASSERT_TRUE(mutex.Lock());
    EXPECT_TRUE(HoldsPutOffLock());
    RunOutsideHeldLock(&NoteRun, nullptr, 2);
    EXPECT_EQ(1u, journal.runs.size()) << "held: put off";
    EXPECT_TRUE(OnOtherThread([&] {
        RunOutsideHeldLock(&NoteRun, nullptr, 3);
        return !HoldsPutOffLock();
    }));
    EXPECT_EQ(2u, journal.runs.size()) << "another thread: at once";
    mutex.Unlock();
    ASSERT_EQ(3u, journal.runs.size());
    EXPECT_EQ(2, journal.runs.back().first);
    EXPECT_TRUE(journal.runs.back().second);
    Journal = nullptr;
    SetPutOffLock(previous);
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
