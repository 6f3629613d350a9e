// The outside anchor of the voice benchmark: the same voice (sawtooth x envelope x gain)
// written in Faust (voice.dsp beside this file) and compiled to C++ by Debian's faust at
// configure time. Built only where faust is installed (RAVELBOX_FAUST_ANCHOR is then
// defined); nothing else of the project depends on it.
#pragma once

struct FaustAnchor;

// `voices` held voices at the given frequencies in Hz, 44,100 samples per second.
FaustAnchor* MakeFaustAnchor(int voices, const float* hertz);
// One block of n samples: every voice computed and added into mix (n floats, overwritten).
void RenderFaustAnchorBlock(FaustAnchor* anchor, float* mix, int n);
void FreeFaustAnchor(FaustAnchor* anchor);
