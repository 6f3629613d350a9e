// Components that put themselves into the synth's lists leave them when destroyed: the
// audio input its channel's list, the real-time wave every entry of the per-sample list.
#include <gtest/gtest.h>
#include "components/InstAudioInput.h"
#include "components/InstRTWave.h"
#include "tests/support/StreamFixtures.h"

TEST(SynthListDuties, AudioInputLeavesTheListOfItsChannel)
{
    SchematicBuilder schematic;
    CSynth& synth = schematic.Synth();
    // The set includes both ends of the range. For the last channel the modulo below takes the
    // neighbour from the start of the array instead of reading past it.
    const DWORD channels[] = {0, 1, 7, 15};
    for (DWORD channel : channels) {
        CInstAudioInput* input = new CInstAudioInput(&synth, schematic.Root(), nullptr, 0, 0, 0, 0);
        CInstAudioInput other(&synth, schematic.Root(), nullptr, 0, 0, 0, 0);
        // The channel and the list entries are set by hand, so the destructor is tested alone: it
        // has to find the list through m_channel.
        input->m_channel = channel;
        CInstArray& list = synth.m_audioInputs[channel];
        list.Add(&other);
        // The input goes in twice, with another component before it, to show that all of its
        // entries leave and the other's stays.
        list.Add(input);
        list.Add(input);
        CInstArray& neighbour = synth.m_audioInputs[(channel + 1) % CSynth::kAudioInputChannels];
        neighbour.Add(input);

        delete input;
        EXPECT_EQ(CountOf(list, input), 0) << channel;
        EXPECT_EQ(CountOf(list, &other), 1) << channel;
        // Only the channel it joined last is its list.
        EXPECT_EQ(CountOf(neighbour, input), 1) << channel;
        // Both lists are emptied before the next round: this one still points to a local object
        // about to go out of scope, the neighbour to the deleted input.
        list.RemoveAll();
        neighbour.RemoveAll();
    }
}

TEST(SynthListDuties, AudioInputWithAChannelOutOfRangeTouchesNoList)
{
    SchematicBuilder schematic;
    CInstAudioInput* input = new CInstAudioInput(&schematic.Synth(), schematic.Root(), nullptr, 0, 0, 0, 0);
    // The channel is one past the highest tested above. The entry in list 0 must survive, so the
    // destructor may neither wrap nor clamp the number.
    input->m_channel = 16;
    schematic.Synth().m_audioInputs[0].Add(input);
    delete input;
    EXPECT_EQ(schematic.Synth().m_audioInputs[0].GetSize(), 1);
    schematic.Synth().m_audioInputs[0].RemoveAll();
}

TEST(SynthListDuties, RealTimeWaveLeavesEveryEntryOfThePerSampleList)
{
    SchematicBuilder schematic;
    CSynth& synth = schematic.Synth();
    CInstRTWave* wave = new CInstRTWave(&synth, schematic.Root(), nullptr, 0, 0, 0, 0);
    CInstRTWave other(&synth, schematic.Root(), nullptr, 0, 0, 0, 0);
    // The entries of the wave stand on both sides of the other one, so removal has to go on after
    // its first match.
    synth.m_perSampleList.Add(wave);
    synth.m_perSampleList.Add(&other);
    synth.m_perSampleList.Add(wave);
    delete wave;
    ASSERT_EQ(synth.m_perSampleList.GetSize(), 1);
    EXPECT_EQ(synth.m_perSampleList.GetAt(0), &other);
    synth.m_perSampleList.RemoveAll();
}

TEST(SynthListDuties, ComponentsWithoutASynthDestroyQuietly)
{
    // With a null synth there are no lists to leave, so both destructors must check the pointer
    // before they reach for one.
    delete new CInstAudioInput(nullptr, nullptr, nullptr, 0, 0, 0, 0);
    delete new CInstRTWave(nullptr, nullptr, nullptr, 0, 0, 0, 0);
}
