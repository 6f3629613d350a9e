// The demo schematic, built with the engine's own classes and written with the project's
// writers: a playable sawtooth synthesizer. MIDI input and note-to-voice; the voice
// frequency halved (the note-to-voice output counts in twice the oscillator's unit) into a
// band-limited sawtooth; an envelope whose four times are small edit boxes; the product
// scaled by a volume that is the plug-in's host parameter "Volume"; the voices mixed down
// to both audio outputs. A module holds the front panel's view, 75 x 50 grid units at 8
// pixels a unit, which the editor shows; a drag over its knob sets the volume.
#pragma once

class CFile;
class CSynth;

// The demo's settings, as the boxes of the schematic hold them.
constexpr float kDemoAttack = 0.005f;   // seconds
constexpr float kDemoDecay = 0.3f;      // seconds for a fall of 1.0
constexpr float kDemoSustain = 0.4f;    // level
constexpr float kDemoRelease = 0.25f;   // seconds for a fall of 1.0
constexpr float kDemoPitchScale = 0.5f; // Hz / 22,050 to cycles per tick at 44,100 ticks
constexpr float kDemoVolume = 0.7f;     // the host parameter's value as stored
constexpr float kDemoPanelWidth = 75.0f; // grid units
constexpr float kDemoPanelHeight = 50.0f;
constexpr int kDemoPanelGridSize = 8;   // pixels per grid unit
constexpr int kDemoPanelModuleX = 46;   // the panel's module in the root level
constexpr int kDemoPanelModuleY = 40;

// Fills the synth's empty root level (it makes the root module) with the demo.
void BuildDemoSchematic(CSynth& synth);
// The schematic archive of the synth's root: header of an instrument that allows an editor,
// the root module's record and the closing byte. False, with a message and nothing
// written, when a level of the schematic would not read back as it stands.
bool WriteDemoArchive(CSynth& synth, CFile& file);
