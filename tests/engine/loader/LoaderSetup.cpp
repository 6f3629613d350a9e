/*
 * Loads run against registrations and a schematic file that are set up first; the file object
 * lasts only for the load, while the returned synth outlives it. Registration runs again on each
 * call, so it must tolerate repeats.
 */
#include "tests/engine/loader/LoaderSetup.h"

#include "catalogue/Registration.h"
#include "platform/String.h"

void EnsureRegistered()
{
    RegisterConnectorSymbols();
    RegisterConnectorNames();
    RegisterToolbox();
}

std::unique_ptr<CSynth> LoadSynth(const ArchiveBytes& bytes)
{
    EnsureRegistered();
    ScopedSchematicFile file(bytes);
    auto synth = std::make_unique<CSynth>();
    synth->New();
    return synth;
}

std::string UnsupportedMessage(int id)
{
    CString text;
    text.Format("The component with ID=%d is not yet supported when creating a VSTi, please report to "
                "support@ravelbox.example",
                id);
    return text.GetString();
}
