#include "engine/codegen/EngineMutex.h"

#include "platform/MessageBox.h"

// Built before the ordinary static objects, so that registries and lists made by other
// static initialisers may already take it, and destroyed after them.
CMutex EngineMutex __attribute__((init_priority(101)));

namespace {
// A message raised while the engine lock is held waits in the message queue: the audio
// steps take it, and nothing may stop them to wait for a person.
// And whatever would wake or start another thread is put off until the holder lets go: the
// audio thread takes the lock every block.
struct NoWaitWhileHeld {
    NoWaitWhileHeld()
    {
        SetNoWaitLock(&EngineMutex);
        SetPutOffLock(&EngineMutex);
    }
} g_noWaitWhileHeld __attribute__((init_priority(101)));
}
