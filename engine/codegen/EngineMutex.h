// The one process-wide engine lock: audio steps, code-unit release and destruction,
// audio-input list changes, note handling and network edits take it. It is recursive:
// the thread that holds it may take it again (a unit's release runs inside a render step).
#pragma once
#include "platform/Sync.h"

extern CMutex EngineMutex;
