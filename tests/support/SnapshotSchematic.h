// A schematic whose root level a host parameter re-wires through a State component, written
// with the project's writers: a playable voice (MIDI input, note-to-voice, two sawtooth
// oscillators, an envelope whose four times are preset boxes, a volume, the mix-down and
// both outputs) and the host parameter "Switch", scaled by x * 200000 - 40000 and turned
// into an int for the State's input. Its seven snapshots each keep the parameter's path and
// re-wire the voice path; the last one stores a link whose end is missing, so applying it
// stops there with a message. Optionally the level holds extra plain components and links,
// for a busy level to draw, or a dialog that a second parameter opens.
#pragma once
#include <string>
#include <vector>
#include "tests/support/SchematicArchive.h"

constexpr int kSnapshotCount = 7;
constexpr int kBrokenSnapshot = 6;  // its stored link names a missing end

// The host parameter's value that selects snapshot k.
float SnapshotParameter(int k);

// One root link as "start id.output > end id.input".
using LinkText = std::string;

struct SnapshotSchematic {
    ArchiveBytes archive;
    // Per snapshot, the root links it leaves and the texts of the four envelope boxes
    // (attack, decay, sustain, release); the broken one leaves the texts as they were.
    std::vector<LinkText> links[kSnapshotCount];
    std::vector<std::string> texts[kSnapshotCount];
};

// A dialog that a second host parameter, "Dialog", opens: the parameter feeds a float-to-
// trigger converter linked to the dialog's trigger (a file dialog's Trig, a custom dialog's
// Open, whose Width, Height and GridS come from boxes: 30 x 20 at 8 pixels). Every snapshot
// keeps those links.
enum class HostDialog { None, File, Custom };
constexpr int kDialogParameter = 1;

class CSynth;
// The synth's root links now, in the level's order.
std::vector<LinkText> RootLinkTexts(CSynth* synth);

// extraComponents plain two-input components, each linked from the previous one, join the
// root level beside the voice (they are in no snapshot, so the first switch unlinks them).
SnapshotSchematic BuildSnapshotSchematic(int extraComponents = 0, HostDialog dialog = HostDialog::None);
