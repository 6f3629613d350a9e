// The base of a plug-in's editor: the host asks it for its rectangle, opens it on a
// parent window, idles and closes it through the effect's dispatcher.
#pragma once
#include "platform/vst/AEffect.h"

class AudioEffect;

class AEffEditor {
public:
    explicit AEffEditor(AudioEffect* effect = nullptr) : effect(effect) {}
    AEffEditor(const AEffEditor&) = delete;
    AEffEditor& operator=(const AEffEditor&) = delete;
    virtual ~AEffEditor() = default;

    virtual AudioEffect* getEffect() { return effect; }
    // Points *rect at the editor's rectangle; the base has none.
    virtual bool getRect(ERect** rect)
    {
        *rect = nullptr;
        return false;
    }
    // ptr is the host's parent window.
    virtual bool open(void* ptr)
    {
        systemWindow = ptr;
        return false;
    }
    virtual void close() { systemWindow = nullptr; }
    virtual bool isOpen() { return systemWindow != nullptr; }
    // Runs a pending update once the editor idles.
    virtual void idle()
    {
        if (updateFlag) {
            updateFlag = 0;
            update();
        }
    }
    virtual void update() {}
    // Asks for an update at the next idle.
    virtual void postUpdate() { updateFlag = 1; }

protected:
    AudioEffect* effect;
    void* systemWindow = nullptr;
    short updateFlag = 0;
};
