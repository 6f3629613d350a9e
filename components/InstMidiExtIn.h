// CInstMidiExtIn: the schematic's MIDI input. The synth hands it every note and
// controller message of the host, and it sends them on along its one output.
#pragma once
#include "engine/Inst.h"

class CInstMidiExtIn : public CInst {
public:
    static constexpr WORD kTypeId = 23;
    // The kind code by which the MIDI input is told from other components.
    static constexpr int kKindCode = 10;

    using CInst::CInst;
    // Clears the synth's MIDI target, so that later messages are dropped there.
    ~CInstMidiExtIn() override;
    const char* GetClassName() const override { return "CInstMidiExtIn"; }

    // Note off (0x80), note on (0x90) and control change (0xB0) go to every link of
    // output 0; any other status is dropped.
    void SendMidi(int status, int channel, int data1, int data2) override;
    // The MIDI words go on to every output, to each link's consumer.
    void MidiRight(DWORD word) override;
    void Midi2Right(DWORD word) override;
    // The frequency in Hz of the note numbered `voice`; 0.0 outside the note table.
    double GetVoiceFreq(int voice) override;
    int GetKindCode() override { return kKindCode; }

    bool ToggleSelected() override;
    void WriteXml(CStdioFile* file, int& depth) override;
    void WriteXmlPanel(CFile* file, int& depth) override;
    CString WriteXmlText(int& depth) override;
    void LoadBin(CArchive& ar) override;
    void SaveBin(CArchive& ar) override;
};
