// The fixed per-tick routines that the stream components hand out with a data block per
// unit. They are assembly, part of the program, and keep the routine contract: entered
// with ecx = tick stamp and esi = the closure, they keep ecx, esi and ebp and return the
// four-lane result in xmm0 (the x87 variant: one float in st(0)).
#pragma once

// Block: u32 stamp word at 0, lane row at 16. Stores a new stamp, returns the lane row.
const void* LaneRowRoutine();
// Block: u32 stamp word at 0, f32 value at 4. Stores a new stamp, returns the value in st(0).
const void* LaneValueX87Routine();
// The mix-down block of the poly-to-mono component (its layout is in InstPolyToMono.h):
// per tick it sums the masked lanes of every voice pair of its table.
const void* PolyToMonoRoutine();
// The audio input's block (its layout is in InstAudioInput.h): per tick the sample of the
// tick's offset from the block start, in all four lanes.
const void* AudioInputRoutine();
