// Opens the plug-in's editor in a real window, lets it idle and paint, saves the window's
// client area as a PNG and closes the editor again.
#pragma once
#include <string>

#include "tools/host/PluginHost.h"

// Returns an exit code; error says what went wrong.
int CaptureEditor(LoadedPlugin& plugin, const std::string& pngPath, std::string& error);
