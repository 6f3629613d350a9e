// The plug-in's entry, exported as "main" by the module-definition file: the host passes
// its callback and gets the effect record of a new instance, or null.
#pragma once
#include "platform/vst/AEffect.h"

extern "C" AEffect* RavelboxMain(audioMasterCallback audioMaster);
