// The fixed per-tick routines that the stream components hand out with a data block per
// unit. They are assembly, part of the program, and keep the routine contract: entered
// with ecx = tick stamp and esi = the closure, they keep ecx, esi and ebp and return the
// four-lane result in xmm0 (the x87 variant: one float in st(0)). Their blocks are laid
// out in StreamBlockLayouts.h.
#pragma once

// Four zeros, for a closure that has no stream of its own to call; it reads no block.
const void* ZeroRowRoutine();
// The lane-row block: stores a new stamp, returns the lane row.
const void* LaneRowRoutine();
// Its single-voice block: stores a new stamp, returns the value in st(0).
const void* LaneValueX87Routine();
// The mix-down block of the poly-to-mono component: per tick it sums the masked lanes of
// every voice pair of its table.
const void* PolyToMonoRoutine();
// A further block of the mix-down, in a unit whose code reads the mono sum back: per tick
// the played block's total of the tick before, read from that block; zeros without one.
const void* MixDownFedBackRoutine();
// The audio input's block: per tick the sample of the tick's offset from the block start,
// in all four lanes.
const void* AudioInputRoutine();
