// A VST 2 host of its own for the checks of the floating-point state that hosts leave: it
// loads a copy of the built plug-in packed with a schematic, and before every call into it
// (LoadLibrary, main, each opcode, process and processReplacing, set/getParameter, its own
// message loop that dispatches the editor's messages, FreeLibrary) it loads the host's
// x87 control word and MXCSR; after each call it reads the state back and notes every
// change: the control word, MXCSR's controls, a pending x87 exception, a register left on
// the x87 stack. Between the calls it computes in a state of its own.
#pragma once
#include <windows.h>

#include <string>
#include <vector>
#include "platform/vst/AEffect.h"
#include "tests/support/SchematicArchive.h"

// The state a host leaves on its threads: the x87 control word and MXCSR.
struct HostFloatState {
    const char* name;
    unsigned short x87;
    unsigned mxcsr;
};

// What a Windows thread starts with: 53-bit precision, round to nearest, every exception
// masked in both units.
constexpr HostFloatState kDefaultFloatState = {"default", 0x027F, 0x1F80};

// The host states of real hosts: x87 invalid, zero-divide and overflow unmasked (with and
// without the reserved bit 6), 24- and 64-bit precision, SSE invalid, zero-divide and
// overflow unmasked, flush-to-zero with denormals-are-zero, and the three other rounding
// modes set in both units.
extern const HostFloatState kHostFloatStates[9];

// One session as the host saw it: every sample of both channels, every text and value the
// plug-in answered, in order, and each change of the host's state that a call left.
struct SessionRecord {
    std::vector<float> left, right;
    std::vector<std::string> texts;
    std::vector<std::string> stateChanges;
    int calls = 0;

    bool Write(const std::string& path) const;
    bool Read(const std::string& path);
};

// What a session does, besides loading, opening, playing and closing.
struct SessionPlan {
    int frames = 140000;
    bool editor = false;           // open the editor, idle it and paint it between blocks
    std::vector<float> parameterValues = {0.5f, 0.25f, 1.0f, 0.0f, 0.75f};
};

// A copy of the built plug-in with the archive as its schematic, in a file of its own;
// empty when the plug-in is not built.
std::string PackedPlugin(const ArchiveBytes& archive, const std::string& stem);

// The whole session in the host state: load, main, the opcodes a host sends, the editor
// when asked, chords in blocks of 1 to 1,024 frames through processReplacing and process,
// parameter changes with their texts read back, close, free. Crashes end the process.
void RunSession(const std::string& dll, const HostFloatState& state, const SessionPlan& plan, SessionRecord& record);

// Where the two records first differ ("" when bit-identical), with the largest difference
// of the samples relative to the reference's peak.
std::string FirstDifference(const SessionRecord& reference, const SessionRecord& other);
