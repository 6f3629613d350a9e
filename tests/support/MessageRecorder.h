// Records message-box texts instead of showing them. Every test program installs the
// recorder at start-up, so no test can block on a box; a test that asserts texts makes
// a MessageRecorder, which clears the record and gives access to it.
#pragma once
#include <string>
#include <vector>

class MessageRecorder {
public:
    MessageRecorder();  // clears what earlier code recorded
    ~MessageRecorder();
    std::vector<std::string> Texts() const;
    bool Saw(const std::string& text) const;
    void Clear();
};
