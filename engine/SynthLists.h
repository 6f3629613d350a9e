// How a component leaves a list of the synth that it put itself into (an audio-input
// channel list, the per-sample list): every entry of it goes, under the engine lock.
#pragma once
#include "engine/Inst.h"

void LeaveSynthList(CInstArray& list, CInst* inst);
