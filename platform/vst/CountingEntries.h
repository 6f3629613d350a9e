// The effect record's entries through the thunks that count the host's calls for the thread
// and for the instance (see platform/HostCall.h): the instance is not deleted, nor the
// library unloaded, while a call of it runs on any thread.
#pragma once
#include "platform/vst/AEffect.h"

// Points the record's dispatcher, process, processReplacing, setParameter and getParameter
// at the counting thunks, which run the base class's entries.
void UseCountingEntries(AEffect* record);
