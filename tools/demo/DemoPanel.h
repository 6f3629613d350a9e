// The demo's front panel: a module holding the panel view, 75 x 50 grid units at 8 pixels
// a unit, and the chain it draws: a dark fill, a titled bar, the envelope's four times
// and levels as text, and the volume as a knob of arcs with a pointer turned by the volume
// and its value below it. A drag over the knob turns it: the module takes the envelope's
// four values and the volume on its inputs 0 to 4, and sends the pointer's height at the
// button-down on its output 0 and at every move of the drag on its output 1. A second
// module makes the volume the drag sets from these.
#pragma once

class CInst;
class CInstModule;
class CSynth;

// Places of the panel, in grid units, for whoever checks the picture.
constexpr float kDemoKnobX = 59.0f;       // the knob's centre
constexpr float kDemoKnobY = 27.0f;
constexpr float kDemoKnobRadius = 9.0f;   // the arcs' radius
constexpr float kDemoPointerLength = 7.0f;
constexpr float kDemoKnobSweep = 270.0f;  // degrees from no volume to full volume
constexpr float kDemoKnobTravel = 16.0f;  // grid units of a drag up over the whole volume
constexpr unsigned kDemoPanelColour = 0xFF1E2228;
constexpr unsigned kDemoTitleBarColour = 0xFF2E4A6B;
constexpr unsigned kDemoTrackColour = 0xFF4A505C;
constexpr unsigned kDemoValueArcColour = 0xFFE8A33D;
constexpr unsigned kDemoPointerColour = 0xFFFFFFFF;

// The panel's module, placed in the root level. Link the values into its inputs 0 to 4
// (attack, decay, sustain, release, volume), and its outputs 0 and 1 (the pointer's height
// at the button-down and during the drag) into the knob turn's inputs 0 and 1.
CInstModule* BuildDemoFrontPanel(CSynth& synth, CInstModule* root, int x, int y);
// The knob turn's module, placed in the root level: from the heights at its inputs 0 and
// 1 and the volume at input 2, the volume that a drag sets, on output 0 at every move:
// the volume at the button-down plus the rise since then over kDemoKnobTravel, within 0
// and 1.
CInstModule* BuildDemoKnobTurn(CSynth& synth, CInstModule* root, int x, int y);
