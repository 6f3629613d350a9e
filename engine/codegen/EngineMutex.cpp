#include "engine/codegen/EngineMutex.h"

// Built before the ordinary static objects, so that registries and lists made by other
// static initialisers may already take it, and destroyed after them.
CMutex EngineMutex __attribute__((init_priority(101)));
