// A fault report for a loaded copy of the plug-in: a fault in the plug-in's code, or through
// memory that the poisoning free filled (an address made of 0xFF bytes, or the few bytes
// past one), or in the image after it was freed, ends the process at once with a line that
// names the faulting instruction and the plug-in's return addresses on the faulting thread's
// stack by their functions (read from the copy's symbol table), so that a run that fails
// says where.
#pragma once
#include <windows.h>
#include <string>

// Reads the symbols of the module's file and installs the handler; faults end the process
// with the exit code. One module at a time.
void NameFaultsOf(HMODULE module, const std::string& path, UINT exitCode);
// The image is unloaded (or about to be): code that runs in its range afterwards ran in a
// library that is gone, and is reported so.
void MarkImageFreed();
// Whether the image is gone, as the module list tells.
bool ImageGone(const std::string& path);
// The function of the module that holds the address, as "name+0x12", or "" outside it.
std::string NameOfAddress(ULONG_PTR address);
