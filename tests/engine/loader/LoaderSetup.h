// What the loader tests share: the catalogue's connector kinds, connector names and type
// records registered once in the process, as the entry point registers them before it
// reads an archive; and a synth that has read an archive through CSynth::New.
#pragma once
#include <memory>
#include <string>
#include "engine/Synth.h"
#include "tests/support/SchematicArchive.h"

void EnsureRegistered();

// A new synth that has read the bytes as the schematic archive. The archive exception of
// a bad archive leaves this call, with the synth deleted.
std::unique_ptr<CSynth> LoadSynth(const ArchiveBytes& bytes);

// The message the level reader shows for a type id it cannot make.
std::string UnsupportedMessage(int id);
