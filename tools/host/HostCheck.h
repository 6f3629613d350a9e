// The host's check mode, modelled on what plug-in validators run: odd block sizes and
// sample rates through both process calls, outputs checked at every block, parameters and
// MIDI storms from other threads while the audio thread renders, the editor opened and
// closed many times while audio renders, and many instances made, rendered and destroyed
// with the process's handles, GDI objects and heap bytes counted around them; the plug-in
// loaded in processes of their own with and without a display, and rendered in real time
// while this thread idles it, where no block may wait for a message box. Each step prints
// what it did and what it found.
#pragma once
#include <string>

// A step of the check that runs longer than this has hung; the check then ends at once
// with kExitFindings.
constexpr unsigned kDefaultStepLimitSeconds = 180;
constexpr unsigned kLongestStepLimitSeconds = 3600;

struct CheckOptions {
    bool quick = false;     // fewer rounds of every step: seconds instead of a minute
    unsigned seed = 1;      // for the random block sizes, values and events
    unsigned stepLimitSeconds = kDefaultStepLimitSeconds; // a step that runs longer has hung
};

// Exit code of a check that found something.
constexpr int kExitFindings = 4;

// Runs every step on the plug-in; the exit code is kExitOk when nothing was found,
// kExitFindings when something was, or the loader's code when the plug-in cannot run.
int RunCheck(const std::string& pluginPath, const CheckOptions& options);
