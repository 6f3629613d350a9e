/*
 * Plays a bank of Faust voices and sums them into one mono block. MakeFaustAnchor sizes the bank,
 * initialises each voice and writes its pitch, gain and gate through the control pointers that a
 * short-lived UI collects; rendering then adds the voices one by one through a single scratch
 * buffer. The base classes have to stand before FaustVoice.h, which uses them.
 */
#include "bench/anchor/FaustAnchor.h"

#include <vector>

// The few base classes that faust's C++ output derives from or calls.
struct Meta {
    virtual ~Meta() {}
    virtual void declare(const char*, const char*) {}
};
struct UI {
    virtual ~UI() {}
    virtual void openVerticalBox(const char*) {}
    virtual void closeBox() {}
    virtual void addHorizontalSlider(const char* label, float* zone, float, float, float, float)
    {
        // Sliders are told apart by the first letter of the label alone; one that starts with
        // neither f nor g is ignored.
        if (label[0] == 'f')
            freq = zone;
        else if (label[0] == 'g')
            gain = zone;
    }
    virtual void addButton(const char*, float* zone) { gate = zone; }
    virtual void declare(float*, const char*, const char*) {}
    float* freq = nullptr;
    float* gain = nullptr;
    float* gate = nullptr;
};
struct dsp {
    virtual ~dsp() {}
};

#include "FaustVoice.h"

namespace {
constexpr int kAnchorRate = 44100;
constexpr int kAnchorMaxBlock = 4096;
constexpr float kAnchorGain = 0.7f;
}

struct FaustAnchor {
    std::vector<FaustVoice> voices;
    std::vector<float> buffer = std::vector<float>(kAnchorMaxBlock);
};

FaustAnchor* MakeFaustAnchor(int voices, const float* hertz)
{
    auto* anchor = new FaustAnchor;
    anchor->voices.resize(size_t(voices));
    for (int i = 0; i < voices; ++i) {
        FaustVoice& v = anchor->voices[size_t(i)];
        UI ui;
        // init resets the controls to their defaults, so it has to run before the values below are
        // written.
        v.init(kAnchorRate);
        v.buildUserInterface(&ui);
        *ui.freq = hertz[i];
        *ui.gain = kAnchorGain;
        *ui.gate = 1.0f;
    }
    return anchor;
}

void RenderFaustAnchorBlock(FaustAnchor* anchor, float* mix, int n)
{
    // A request for 5000 samples fills 4096 and leaves the last 904 of mix as they were.
    if (n > kAnchorMaxBlock)
        n = kAnchorMaxBlock;
    for (int k = 0; k < n; ++k)
        mix[k] = 0.0f;
    float* out[1] = {anchor->buffer.data()};
    for (FaustVoice& v : anchor->voices) {
        v.compute(n, nullptr, out);
        for (int k = 0; k < n; ++k)
            mix[k] += out[0][k];
    }
}

void FreeFaustAnchor(FaustAnchor* anchor) { delete anchor; }
