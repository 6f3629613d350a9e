// The demo's volume knob played with the mouse as a user would, through real mouse input
// (SendInput) on the editor that a host opened in its window, while the host renders a held
// note: a drag up or down over the knob sets the host parameter "Volume", the sound's level
// follows it, the knob's pointer and value text follow it, and the release lets the mouse go.
#include <gtest/gtest.h>
#include <windows.h>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <thread>
#include <vector>
#include "engine/Synth.h"
#include "frontpanel/VstWnd.h"
#include "platform/vst/AEffect.h"
#include "tests/frontpanel/editor/EditorFixtures.h"
#include "tests/frontpanel/edits/EditHarness.h"
#include "tests/support/HostWindows.h"
#include "tests/support/LoadedPlugin.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/SchematicArchive.h"
#include "tests/support/StreamFixtures.h"
#include "tools/demo/DemoPanel.h"
#include "tools/demo/DemoSchematic.h"

namespace {

constexpr int kBlock = 256;
constexpr int kGrid = kDemoPanelGridSize;
constexpr int kSettleBlocks = 24; // blocks rendered after a change before its level counts
constexpr int kLevelBlocks = 16;  // blocks whose level is measured
constexpr DWORD kWaitMs = 20000;
constexpr int kPanelShift = 200;  // pixels of the panel left of the host's window

// The host's audio thread: one note held from the first block on, block after block, the
// left channel's level (root mean square) of each block kept.
class HeldNote {
public:
    explicit HeldNote(AEffect* effect) : m_effect(effect), m_levels(100000), m_thread([this] { Run(); }) {}
    ~HeldNote() { Stop(); }
    void Stop()
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
    }
    int Blocks() const { return m_count.load(); }
    // The mean level of kLevelBlocks blocks rendered after kSettleBlocks more from now.
    double SettledLevel() const
    {
        const int from = Blocks() + kSettleBlocks;
        const DWORD start = ::GetTickCount();
        while (Blocks() < from + kLevelBlocks && ::GetTickCount() - start < kWaitMs)
            ::Sleep(2);
        double sum = 0.0;
        for (int i = from; i < from + kLevelBlocks; ++i)
            sum += m_levels[size_t(i)];
        return sum / kLevelBlocks;
    }

private:
    void Run()
    {
        std::vector<float> left(kBlock), right(kBlock);
        float* outputs[2] = {left.data(), right.data()};
        for (int block = 0; !m_stop && size_t(block) < m_levels.size(); ++block) {
            // The mix-down takes voices once the first block has built its code.
            if (block == 1)
                SendMidi(m_effect, 0x90, 57, 100);
            m_effect->processReplacing(m_effect, nullptr, outputs, kBlock);
            double squares = 0.0;
            for (float s : left)
                squares += double(s) * s;
            m_levels[size_t(block)] = std::sqrt(squares / kBlock);
            m_count = block + 1;
            ::Sleep(1);
        }
    }
    AEffect* m_effect;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_count{0};
    std::vector<double> m_levels;
    std::thread m_thread;
};

// A window pixel on the knob's pointer for a volume: 5.5 grid units out from the centre,
// past the ring at its foot and short of its tip.
POINT PointerPixel(float volume)
{
    const double degrees = double(volume) * kDemoKnobSweep - kDemoKnobSweep / 2;
    const double radians = degrees * 3.14159265358979 / 180.0;
    const double reach = 5.5;
    return POINT{int(std::lround((kDemoKnobX + reach * std::sin(radians)) * kGrid)),
                 int(std::lround((kDemoKnobY - reach * std::cos(radians)) * kGrid))};
}

::testing::AssertionResult LooksWhite(HWND window, POINT p)
{
    const DWORD colour = WindowPixel(window, p.x, p.y);
    if (RgbNear(0xFFFFFFFF, colour, 60))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << std::hex << colour << " at " << std::dec << p.x << "," << p.y;
}

// The pixels of the value text under the knob.
std::vector<DWORD> ValueText(HWND window)
{
    std::vector<DWORD> pixels;
    for (int y = 39 * kGrid; y < 43 * kGrid; y += 2)
        for (int x = 50 * kGrid; x < 68 * kGrid; x += 2)
            pixels.push_back(WindowPixel(window, x, y));
    return pixels;
}

// Moves the pointer to (x, y) in steps of at most 4 pixels, as a hand would.
void DragTo(HWND window, POINT& at, int x, int y)
{
    while (at.x != x || at.y != y) {
        at.x += std::max(-4L, std::min(4L, LONG(x) - at.x));
        at.y += std::max(-4L, std::min(4L, LONG(y) - at.y));
        RealMouseMove(window, at.x, at.y);
    }
}

} // namespace

TEST(DemoKnob, ADragUpOrDownTurnsTheVolumeAndTheSoundFollows)
{
    MessageRecorder messages;
    LoadedPlugin plugin(DemoArchive());
    AEffect* effect = plugin.effect;
    ASSERT_NE(nullptr, effect);
    messages.Clear();
    ASSERT_EQ(1, effect->numParams);
    const float stored = effect->getParameter(effect, 0);
    ASSERT_FLOAT_EQ(kDemoVolume, stored);

    // The host's window is narrower than the panel: the panel's left part stands off its
    // left edge, the volume section and a part of the envelope's in it.
    EditorFrame frame(int(kDemoPanelWidth) * kGrid, int(kDemoPanelHeight) * kGrid);
    ::SetWindowPos(frame.m_hWnd, nullptr, -kPanelShift, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    effect->dispatcher(effect, effEditOpen, 0, 0, frame.m_hWnd, 0.0f);
    CVstWnd* wnd = EditorWindowOf(&plugin.Synth());
    ASSERT_NE(nullptr, wnd);
    HWND window = wnd->m_hWnd;
    RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    PumpMessages();
    EXPECT_TRUE(LooksWhite(window, PointerPixel(kDemoVolume)));
    const std::vector<DWORD> textBefore = ValueText(window);

    HeldNote audio(effect);
    // The envelope reaches its sustain level within a few dozen blocks.
    while (audio.Blocks() < 100)
        ::Sleep(5);
    const double before = audio.SettledLevel();
    ASSERT_GT(before, 0.01) << "the held note sounds";

    // Pressed on the knob, up three grid units and down eight: the volume follows the
    // height, one sixteenth per unit, from where it was at the press.
    POINT at{int(kDemoKnobX) * kGrid, int(kDemoKnobY) * kGrid};
    RealMouseMove(window, at.x, at.y);
    RealLeftDown(window, at.x, at.y);
    EXPECT_EQ(window, ::GetCapture()) << "the knob holds the mouse";
    struct Step {
        int units; // grid units above the press
        float volume;
    } const kSteps[] = {
        {3, kDemoVolume + 3 / kDemoKnobTravel},
        {-8, kDemoVolume - 8 / kDemoKnobTravel},
    };
    for (const Step& step : kSteps) {
        DragTo(window, at, at.x, int(kDemoKnobY) * kGrid - step.units * kGrid);
        EXPECT_NEAR(step.volume, effect->getParameter(effect, 0), 1e-4) << step.units << " units up";
        const double level = audio.SettledLevel();
        EXPECT_NEAR(step.volume / kDemoVolume, level / before, 0.05) << step.units << " units up: level " << level;
    }
    // Further off the knob the drag still turns it, and it stops at no volume.
    DragTo(window, at, at.x + 120, int(kDemoKnobY + kDemoKnobTravel) * kGrid);
    EXPECT_FLOAT_EQ(0.0f, effect->getParameter(effect, 0));
    EXPECT_LT(audio.SettledLevel(), before * 0.01);
    DragTo(window, at, at.x - 120, int(kDemoKnobY) * kGrid + 8 * kGrid);
    RealLeftUp(window, at.x, at.y);
    EXPECT_EQ(nullptr, ::GetCapture()) << "the release lets the mouse go";
    const float turned = kDemoVolume - 8 / kDemoKnobTravel;
    EXPECT_NEAR(turned, effect->getParameter(effect, 0), 1e-4);

    // The knob shows the new volume: its pointer has turned and its text has changed.
    PumpMessages();
    EXPECT_TRUE(LooksWhite(window, PointerPixel(turned)));
    EXPECT_FALSE(LooksWhite(window, PointerPixel(kDemoVolume)));
    EXPECT_NE(textBefore, ValueText(window));

    // Moves after the release change nothing, and a press off the knob takes no mouse.
    RealMouseMove(window, at.x, at.y - 4 * kGrid);
    EXPECT_NEAR(turned, effect->getParameter(effect, 0), 1e-4);
    RealLeftDown(window, 32 * kGrid, 30 * kGrid);
    RealMouseMove(window, 32 * kGrid, 20 * kGrid);
    RealLeftUp(window, 32 * kGrid, 20 * kGrid);
    EXPECT_NEAR(turned, effect->getParameter(effect, 0), 1e-4);
    const double after = audio.SettledLevel();
    EXPECT_NEAR(turned / kDemoVolume, after / before, 0.05);

    audio.Stop();
    EXPECT_TRUE(messages.Texts().empty()) << messages.Texts().front();
    effect->dispatcher(effect, effEditClose, 0, 0, nullptr, 0.0f);
}
