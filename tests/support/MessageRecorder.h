// Records message-box texts instead of showing them. Every test program installs the
// recorder at start-up, so no test can block on a box; a test that asserts texts makes
// a MessageRecorder, which clears the record and gives access to it. Reading the record
// first shows the messages that waited in the queue (raised with the engine lock held or
// on the audio path), as the user-interface thread would, so every text raised so far is
// in it.
#pragma once
#include <windows.h>

#include <string>
#include <vector>

class MessageRecorder {
public:
    MessageRecorder();  // clears what earlier code recorded
    ~MessageRecorder();
    std::vector<std::string> Texts() const;
    bool Saw(const std::string& text) const;
    void Clear();
    // The thread that showed each recorded box, in the order of Texts().
    std::vector<DWORD> Threads() const;
};
