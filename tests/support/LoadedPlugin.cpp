/*
 * Drives a plug-in through its C interface as a host would: the constructor obtains the effect,
 * the other methods send MIDI or render blocks on it, and the destructor closes it.
 */
#include "tests/support/LoadedPlugin.h"

#include <gtest/gtest.h>
#include "engine/Synth.h"
#include "engine/wiring/PluginEntry.h"
#include "engine/wiring/VstSynth.h"
#include "tests/support/StreamFixtures.h"

namespace {

constexpr int kHostBlock = 256;

VstIntPtr VSTCALLBACK Host(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void*, float)
{
    return opcode == audioMasterVersion ? 2400 : 0;
}

}  // namespace

LoadedPlugin::LoadedPlugin(const ArchiveBytes& archive)
{
    // The scoped file lasts until the constructor ends, so the entry point has to run while it is
    // in scope.
    ScopedSchematicFile file(archive);
    effect = RavelboxMain(&Host);
}

LoadedPlugin::~LoadedPlugin()
{
    if (effect)
        effect->dispatcher(effect, effClose, 0, 0, nullptr, 0.0f);
}

CSynth& LoadedPlugin::Synth()
{
    // The void pointer goes to AudioEffect first, because a cast straight to VstSynth would be
    // wrong if the base did not lie at its start.
    return *static_cast<VstSynth*>(static_cast<AudioEffect*>(effect->object))->m_pSynth;
}

void LoadedPlugin::Midi(int status, int note, int velocity) { SendMidi(effect, status, note, velocity); }

std::vector<float> LoadedPlugin::Render(int n)
{
    std::vector<float> left(static_cast<size_t>(n)), right(static_cast<size_t>(n));
    for (int at = 0; at < n; at += kHostBlock) {
        float* outputs[2] = {left.data() + at, right.data() + at};
        // The last block is cut to what remains: 600 samples render as 256, 256 and 88.
        effect->processReplacing(effect, nullptr, outputs, n - at < kHostBlock ? n - at : kHostBlock);
    }
    EXPECT_EQ(left, right);
    return left;
}

long long LoadedPlugin::RenderUntilNoVoiceUnit(long long most)
{
    constexpr int kLongBlock = 4096;
    std::vector<float> left(kLongBlock), right(kLongBlock);
    for (long long at = 0; at < most; at += kLongBlock) {
        float* outputs[2] = {left.data(), right.data()};
        effect->processReplacing(effect, nullptr, outputs, kLongBlock);
        // Checked after each whole block, so the result is a multiple of 4096, and a limit of
        // 10000 can render 12288 samples.
        if (Synth().m_voiceUnits.GetSize() == 0)
            return at + kLongBlock;
    }
    return -1;
}
