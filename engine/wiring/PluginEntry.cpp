#include "engine/wiring/PluginEntry.h"

#include <new>
#include "catalogue/Registration.h"
#include "engine/Synth.h"
#include "engine/PlayerApp.h"
#include "engine/wiring/VstSynth.h"
#include "platform/App.h"
#include "platform/Exceptions.h"
#include "platform/FloatState.h"
#include "platform/MessageBox.h"

namespace {
constexpr VstInt32 kPrograms = 1;

// The host is told nothing of a failure but the null record; the user sees why.
void ReportFailure(const CString& reason)
{
    AfxMessageBox("main> no instance: " + reason, MB_OK);
}

AEffect* MakeInstance(audioMasterCallback audioMaster)
{
    if (!theApp.ProcessorFits())
        return nullptr;
    // The application's start-up, once, here rather than at library load: it reaches COM,
    // window classes and the display driver, which must not be waited for under the
    // loader lock.
    AfxInitInstanceOnce();
    // No exception of the class library may reach the host: a half-built instance is
    // taken down and the start-up share given back.
    bool started = false;
    CSynth* synth = nullptr;
    CString failure;
    try {
        theApp.StartOnce();
        started = true;
        // Names bind to kinds and pins to names, so the order is fixed.
        RegisterConnectorSymbols();
        RegisterConnectorNames();
        RegisterToolbox();
        if (!audioMaster || audioMaster(nullptr, audioMasterVersion, 0, 0, nullptr, 0.0f) == 0) {
            theApp.ReleaseOnce();
            return nullptr;
        }
        synth = new CSynth;
        synth->New();
        VstSynth* effect = new VstSynth(synth, audioMaster, kPrograms, synth->m_params.GetSize());
        return effect->getAeffect();
    } catch (const CException& e) {
        failure = e.GetErrorMessage();
    } catch (const std::bad_alloc&) {
        failure = CMemoryException().GetErrorMessage();
    }
    delete synth;
    if (started)
        theApp.ReleaseOnce();
    ReportFailure(failure);
    return nullptr;
}
}

extern "C" AEffect* RavelboxMain(audioMasterCallback audioMaster)
{
    const CPluginFloatState floatState;
    // The host creates instances on its user-interface thread: the messages that the audio
    // path had to leave waiting are shown there.
    AfxSetUserInterfaceThread(GetCurrentThreadId());
    AEffect* effect = MakeInstance(audioMaster);
    AfxShowQueuedMessages();
    return effect;
}
