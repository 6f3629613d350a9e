// Requests of other threads merged behind one posted message: threads that ask at once post
// one message, which finds all their requests merged; a take empties what waits and the
// next request posts anew; a cancel leaves the message on its way nothing to find; a failed
// post keeps the request for the next; a window gone with a message on its way lets the
// next window get one of its own.
#include <gtest/gtest.h>
#include <windows.h>
#include <thread>
#include <vector>
#include "platform/MergedPost.h"

namespace {

constexpr UINT kRequest = WM_APP + 7;

// A hidden window of this thread.
HWND MakeWindow() { return CreateWindowExA(0, "STATIC", "", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr); }

// Takes the request messages out of this thread's queue and counts them.
int WaitingMessages(HWND window)
{
    int count = 0;
    MSG msg;
    while (PeekMessageA(&msg, window, kRequest, kRequest, PM_REMOVE))
        ++count;
    return count;
}

// Each request adds its number; the first one starts from nothing.
bool Ask(CMergedPost<int>& post, HWND window, int n)
{
    return post.Ask(window, kRequest, [n](int& sum, bool first) { sum = first ? n : sum + n; });
}

TEST(MergedPost, ThreadsAskingAtOncePostOneMessageThatFindsAllTheirRequests)
{
    HWND window = MakeWindow();
    ASSERT_NE(nullptr, window);
    CMergedPost<int> post;
    std::vector<std::thread> askers;
    for (int t = 0; t < 8; ++t)
        askers.emplace_back([&] {
            for (int i = 0; i < 10000; ++i)
                Ask(post, window, 1);
        });
    for (std::thread& asker : askers)
        asker.join();
    EXPECT_EQ(1, WaitingMessages(window));
    int taken = 0;
    ASSERT_TRUE(post.Take(&taken));
    EXPECT_EQ(80000, taken);
    EXPECT_FALSE(post.Take(&taken));

    EXPECT_TRUE(Ask(post, window, 3));
    EXPECT_EQ(1, WaitingMessages(window)) << "a request after the take posts anew";
    ASSERT_TRUE(post.Take(&taken));
    EXPECT_EQ(3, taken);
    DestroyWindow(window);
}

TEST(MergedPost, ACancelLeavesTheMessageOnItsWayNothingToFind)
{
    HWND window = MakeWindow();
    CMergedPost<int> post;
    Ask(post, window, 5);
    post.Cancel();
    EXPECT_EQ(1, WaitingMessages(window));
    int taken = 0;
    EXPECT_FALSE(post.Take(&taken));
    // A request after a cancel merges into the message still on its way.
    Ask(post, window, 5);
    post.Cancel();
    Ask(post, window, 7);
    EXPECT_EQ(1, WaitingMessages(window));
    ASSERT_TRUE(post.Take(&taken));
    EXPECT_EQ(7, taken) << "nothing of the cancelled request";
    DestroyWindow(window);
}

TEST(MergedPost, AFailedPostKeepsTheRequestAndAGoneWindowLetsTheNextOneGetItsOwn)
{
    HWND gone = MakeWindow();
    DestroyWindow(gone);
    CMergedPost<int> post;
    EXPECT_FALSE(Ask(post, gone, 2));
    HWND first = MakeWindow();
    EXPECT_TRUE(Ask(post, first, 3));
    int taken = 0;
    ASSERT_TRUE(post.Take(&taken));
    EXPECT_EQ(5, taken);

    // The window goes with a message on its way to it.
    Ask(post, first, 4);
    DestroyWindow(first);
    post.WindowGone();
    HWND second = MakeWindow();
    EXPECT_TRUE(Ask(post, second, 6));
    EXPECT_EQ(1, WaitingMessages(second));
    ASSERT_TRUE(post.Take(&taken));
    EXPECT_EQ(6, taken);
    DestroyWindow(second);
}

// A request asked for by a thread that holds the put-off lock (the engine lock) posts once
// that thread lets go of it: a post is a round trip to the window system.
TEST(MergedPost, AskedWithThePutOffLockHeldItPostsOnceTheLockIsLetGo)
{
    HWND window = MakeWindow();
    ASSERT_NE(nullptr, window);
    CMutex lock;
    CMutex* previous = SetPutOffLock(&lock);
    CMergedPost<int> post;
    ASSERT_TRUE(lock.Lock());
    EXPECT_TRUE(Ask(post, window, 2));
    EXPECT_TRUE(Ask(post, window, 3));
    MSG msg;
    EXPECT_FALSE(PeekMessageA(&msg, window, kRequest, kRequest, PM_NOREMOVE)) << "posted with the lock held";
    lock.Unlock();
    EXPECT_EQ(1, WaitingMessages(window));
    int taken = 0;
    ASSERT_TRUE(post.Take(&taken));
    EXPECT_EQ(5, taken);
    SetPutOffLock(previous);
    DestroyWindow(window);
}

}
