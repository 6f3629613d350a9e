// The component classes of the catalogue rows, each with the constructor a row refers to.
// A row's class is constructed from its own header, named after the class without its C:
// engine/ for the module and its ports, components/ for the signal and event components,
// frontpanel/ for the front-panel components. While a class has no header yet, its rows
// carry no constructor and its type ids make nothing.
#pragma once
#include <new>
#include "catalogue/Catalogue.h"
#include "engine/InstAllIn.h"
#include "engine/InstAllOut.h"
#include "engine/InstModule.h"

// Makes a component of class T for a catalogue row. &Construct<T> has exactly the type
// ComponentConstructor, so it fits the row's construct field; T must convert to CInst and take the
// seven arguments below. No type id is passed in: with 216 rows for the 136 classes named here,
// rows that share a class share this function too, and the call itself does not tell them apart.
template <typename T>
CInst* Construct(CSynth* synth, CInstModule* module, CSymbol* record, int x, int y)
{
    // When the allocation fails, the constructor does not run and the result is null, so callers
    // have to test it. An exception from the constructor itself is not caught: the memory is
    // released and the exception goes on to the caller. The record is handed on as it comes, null
    // included, and the last two arguments are 0 for every component made this way.
    return new (std::nothrow) T(synth, module, record, x, y, 0, 0);
}

// The module and its two ports have no header test because their engine/ headers are included
// unconditionally above. If one of those headers is absent the build stops, instead of the row
// quietly losing its constructor.
#define CONSTRUCT_CInstModule &Construct<CInstModule>
// Serves the rows made as InPort and as InPortNoRecord. For the second kind there is no toolbox
// record, so the constructor of CInstAllIn has to accept a null record.
#define CONSTRUCT_CInstAllIn &Construct<CInstAllIn>
// The same holds for OutPort and OutPortNoRecord. Code that needs to know the direction of a port
// row asks IsInputPort or IsOutputPort, which go by MadeBy and not by the class or its
// constructor.
#define CONSTRUCT_CInstAllOut &Construct<CInstAllOut>

// components/

#if __has_include("components/InstADSR.h")
#include "components/InstADSR.h"
// The include and this define share a branch, so the class is named only where its header has been
// read. The body is expanded at the row that uses it; a misspelled class, an abstract class or a
// constructor with other parameters is therefore reported at that row and not here.
#define CONSTRUCT_CInstADSR &Construct<CInstADSR>
#else
// nullptr is a valid ComponentConstructor, so the row compiles with no declaration of the class in
// sight. The row keeps its key, label and pins and can still be found by its id; whoever calls
// construct has to test it for null first.
#define CONSTRUCT_CInstADSR nullptr
#endif

#if __has_include("components/InstAdd.h")
#include "components/InstAdd.h"
// A mistyped path in the __has_include test gives no diagnostic: the #else branch is taken and the
// row's constructor becomes null. Renaming a class means changing the test, the include and both
// defines together.
#define CONSTRUCT_CInstAdd &Construct<CInstAdd>
#else
// Both possible values, the address of a function and nullptr, are constant expressions. The
// construct field thus needs no code at start-up and does not depend on the order in which static
// objects are initialised.
#define CONSTRUCT_CInstAdd nullptr
#endif

#if __has_include("components/InstAddInt.h")
#include "components/InstAddInt.h"
// A name that begins with another class's name does not collide with it. The preprocessor replaces
// whole identifiers, so CONSTRUCT_CInstAdd is not expanded inside CONSTRUCT_CInstAddInt.
#define CONSTRUCT_CInstAddInt &Construct<CInstAddInt>
#else
#define CONSTRUCT_CInstAddInt nullptr
#endif

#if __has_include("components/InstAnchorDot.h")
#include "components/InstAnchorDot.h"
// The branch is chosen when a source is compiled. A header created later was not read by that
// compile, so dependency tracking built on the included files does not notice it; after adding a
// component header, recompile the sources that include this one.
#define CONSTRUCT_CInstAnchorDot &Construct<CInstAnchorDot>
#else
#define CONSTRUCT_CInstAnchorDot nullptr
#endif

#if __has_include("components/InstAudioInput.h")
#include "components/InstAudioInput.h"
#define CONSTRUCT_CInstAudioInput &Construct<CInstAudioInput>
#else
#define CONSTRUCT_CInstAudioInput nullptr
#endif

#if __has_include("components/InstBSelString.h")
#include "components/InstBSelString.h"
#define CONSTRUCT_CInstBSelString &Construct<CInstBSelString>
#else
#define CONSTRUCT_CInstBSelString nullptr
#endif

#if __has_include("components/InstBSwitchPoly.h")
#include "components/InstBSwitchPoly.h"
// The optional headers are searched along the same include path as the engine/ headers above. A
// wrong include path therefore stops the build at those, before it could turn the rows of the
// optional classes to null.
#define CONSTRUCT_CInstBSwitchPoly &Construct<CInstBSwitchPoly>
#else
#define CONSTRUCT_CInstBSwitchPoly nullptr
#endif

#if __has_include("components/InstBoolFallTrigger.h")
#include "components/InstBoolFallTrigger.h"
#define CONSTRUCT_CInstBoolFallTrigger &Construct<CInstBoolFallTrigger>
#else
#define CONSTRUCT_CInstBoolFallTrigger nullptr
#endif

#if __has_include("components/InstBoolRiseTrigger.h")
#include "components/InstBoolRiseTrigger.h"
#define CONSTRUCT_CInstBoolRiseTrigger &Construct<CInstBoolRiseTrigger>
#else
#define CONSTRUCT_CInstBoolRiseTrigger nullptr
#endif

#if __has_include("components/InstComp.h")
#include "components/InstComp.h"
#define CONSTRUCT_CInstComp &Construct<CInstComp>
#else
#define CONSTRUCT_CInstComp nullptr
#endif

#if __has_include("components/InstConv.h")
#include "components/InstConv.h"
#define CONSTRUCT_CInstConv &Construct<CInstConv>
#else
#define CONSTRUCT_CInstConv nullptr
#endif

#if __has_include("components/InstConvIntToFloat.h")
#include "components/InstConvIntToFloat.h"
#define CONSTRUCT_CInstConvIntToFloat &Construct<CInstConvIntToFloat>
#else
#define CONSTRUCT_CInstConvIntToFloat nullptr
#endif

#if __has_include("components/InstConvIntToTrigger.h")
#include "components/InstConvIntToTrigger.h"
#define CONSTRUCT_CInstConvIntToTrigger &Construct<CInstConvIntToTrigger>
#else
#define CONSTRUCT_CInstConvIntToTrigger nullptr
#endif

#if __has_include("components/InstConvStringToFloat.h")
#include "components/InstConvStringToFloat.h"
#define CONSTRUCT_CInstConvStringToFloat &Construct<CInstConvStringToFloat>
#else
#define CONSTRUCT_CInstConvStringToFloat nullptr
#endif

#if __has_include("components/InstExp2.h")
#include "components/InstExp2.h"
#define CONSTRUCT_CInstExp2 &Construct<CInstExp2>
#else
#define CONSTRUCT_CInstExp2 nullptr
#endif

#if __has_include("components/InstEynADSR.h")
#include "components/InstEynADSR.h"
// Envelope in bench/VoiceSchematics.h wires CInstADSR and CInstEynADSR with the same loop: attack,
// decay, sustain and release go to inputs 0, 1, 2 and 3. Reordering the inputs of only one of the
// two classes breaks that shared wiring.
#define CONSTRUCT_CInstEynADSR &Construct<CInstEynADSR>
#else
#define CONSTRUCT_CInstEynADSR nullptr
#endif

#if __has_include("components/InstEynAdd.h")
#include "components/InstEynAdd.h"
#define CONSTRUCT_CInstEynAdd &Construct<CInstEynAdd>
#else
#define CONSTRUCT_CInstEynAdd nullptr
#endif

#if __has_include("components/InstEynDelay.h")
#include "components/InstEynDelay.h"
// In DynVoice this component closes a loop: the adder is linked to its output before its own input
// 0 is linked to the wrapped phase. It has to allow being constructed and read from while that
// input is still open.
#define CONSTRUCT_CInstEynDelay &Construct<CInstEynDelay>
#else
#define CONSTRUCT_CInstEynDelay nullptr
#endif

#if __has_include("components/InstEynFloat.h")
#include "components/InstEynFloat.h"
// Turns a number box into a stream for a Dyn group, where the hand-written voice uses
// CInstFloatToPoly. Float in bench/VoiceSchematics.h picks one of the two and feeds input 0 of
// either, so the two classes have to keep the number on the same input.
#define CONSTRUCT_CInstEynFloat &Construct<CInstEynFloat>
#else
#define CONSTRUCT_CInstEynFloat nullptr
#endif

#if __has_include("components/InstEynFreqToTableIndex.h")
#include "components/InstEynFreqToTableIndex.h"
// In DynVoice the input is a bin number and not a frequency in hertz. The bin is cycles per tick x
// 1023 passed through CInstEynToInt: 0.01 cycles per tick gives 10.23 and so bin 10.
#define CONSTRUCT_CInstEynFreqToTableIndex &Construct<CInstEynFreqToTableIndex>
#else
#define CONSTRUCT_CInstEynFreqToTableIndex nullptr
#endif

#if __has_include("components/InstEynIn.h")
#include "components/InstEynIn.h"
// The way into a Dyn group: DynVoice links the note frequency to input 0 here, and the rest of the
// group reads output 0.
#define CONSTRUCT_CInstEynIn &Construct<CInstEynIn>
#else
#define CONSTRUCT_CInstEynIn nullptr
#endif

#if __has_include("components/InstEynMult.h")
#include "components/InstEynMult.h"
#define CONSTRUCT_CInstEynMult &Construct<CInstEynMult>
#else
#define CONSTRUCT_CInstEynMult nullptr
#endif

#if __has_include("components/InstEynOneOverX.h")
#include "components/InstEynOneOverX.h"
#define CONSTRUCT_CInstEynOneOverX &Construct<CInstEynOneOverX>
#else
#define CONSTRUCT_CInstEynOneOverX nullptr
#endif

#if __has_include("components/InstEynOut.h")
#include "components/InstEynOut.h"
// The way out of a Dyn group; VoiceArchive links its output 0 to the mono end of the voice. As
// bench/VoiceCost.cpp notes, the exits of a process compile into one 5,000-byte buffer, so code
// that loads many synths with Dyn groups has to reckon with that shared limit.
#define CONSTRUCT_CInstEynOut &Construct<CInstEynOut>
#else
#define CONSTRUCT_CInstEynOut nullptr
#endif

#if __has_include("components/InstEynPower2.h")
#include "components/InstEynPower2.h"
#define CONSTRUCT_CInstEynPower2 &Construct<CInstEynPower2>
#else
#define CONSTRUCT_CInstEynPower2 nullptr
#endif

#if __has_include("components/InstEynSaw.h")
#include "components/InstEynSaw.h"
// DynVoice puts the integer phase on input 0 and the table index on input 1; swapping them would
// read the wrong table at the wrong place. The note tables have to exist by then, and a schematic
// without a sawtooth oscillator does not build them, which is why VoiceArchive calls
// BuildNoteSawTablesOnce first.
#define CONSTRUCT_CInstEynSaw &Construct<CInstEynSaw>
#else
#define CONSTRUCT_CInstEynSaw nullptr
#endif

#if __has_include("components/InstEynSqrt.h")
#include "components/InstEynSqrt.h"
#define CONSTRUCT_CInstEynSqrt &Construct<CInstEynSqrt>
#else
#define CONSTRUCT_CInstEynSqrt nullptr
#endif

#if __has_include("components/InstEynTable.h")
#include "components/InstEynTable.h"
#define CONSTRUCT_CInstEynTable &Construct<CInstEynTable>
#else
#define CONSTRUCT_CInstEynTable nullptr
#endif

#if __has_include("components/InstEynToInt.h")
#include "components/InstEynToInt.h"
// DynVoice uses two separate instances, one for the phase and one for the bin, because the saw and
// the table lookup are given integers while the arithmetic before them is in floats.
#define CONSTRUCT_CInstEynToInt &Construct<CInstEynToInt>
#else
#define CONSTRUCT_CInstEynToInt nullptr
#endif

#if __has_include("components/InstEynToMono.h")
#include "components/InstEynToMono.h"
#define CONSTRUCT_CInstEynToMono &Construct<CInstEynToMono>
#else
#define CONSTRUCT_CInstEynToMono nullptr
#endif

#if __has_include("components/InstEynWrap.h")
#include "components/InstEynWrap.h"
// Input 0 takes the value and input 1 the limit. With the limit of 65536 that DynVoice sets, a
// phase of 65000 moved on by 1000 comes back as 464, which keeps the phase inside the table.
#define CONSTRUCT_CInstEynWrap &Construct<CInstEynWrap>
#else
#define CONSTRUCT_CInstEynWrap nullptr
#endif

#if __has_include("components/InstFloatToInt.h")
#include "components/InstFloatToInt.h"
#define CONSTRUCT_CInstFloatToInt &Construct<CInstFloatToInt>
#else
#define CONSTRUCT_CInstFloatToInt nullptr
#endif

#if __has_include("components/InstFloatToMono.h")
#include "components/InstFloatToMono.h"
#define CONSTRUCT_CInstFloatToMono &Construct<CInstFloatToMono>
#else
#define CONSTRUCT_CInstFloatToMono nullptr
#endif

#if __has_include("components/InstFloatToPoly.h")
#include "components/InstFloatToPoly.h"
#define CONSTRUCT_CInstFloatToPoly &Construct<CInstFloatToPoly>
#else
#define CONSTRUCT_CInstFloatToPoly nullptr
#endif

#if __has_include("components/InstFunc11.h")
#include "components/InstFunc11.h"
#define CONSTRUCT_CInstFunc11 &Construct<CInstFunc11>
#else
#define CONSTRUCT_CInstFunc11 nullptr
#endif

#if __has_include("components/InstGen.h")
#include "components/InstGen.h"
// HandVoice pairs this class with the record of type id 121, written as a plain number, where the
// Dyn classes supply their own kTypeId. Renumbering that row would have to be followed there by
// hand.
#define CONSTRUCT_CInstGen &Construct<CInstGen>
#else
#define CONSTRUCT_CInstGen nullptr
#endif

#if __has_include("components/InstGraph2.h")
#include "components/InstGraph2.h"
#define CONSTRUCT_CInstGraph2 &Construct<CInstGraph2>
#else
#define CONSTRUCT_CInstGraph2 nullptr
#endif

#if __has_include("components/InstGraphFFT.h")
#include "components/InstGraphFFT.h"
// The headers found here all end up in one translation unit, in this order. Two of them that
// define the same global name clash here even if each compiles alone, and an earlier header can
// hide an include that a later one forgot.
#define CONSTRUCT_CInstGraphFFT &Construct<CInstGraphFFT>
#else
#define CONSTRUCT_CInstGraphFFT nullptr
#endif

#if __has_include("components/InstGraphNorm.h")
#include "components/InstGraphNorm.h"
#define CONSTRUCT_CInstGraphNorm &Construct<CInstGraphNorm>
#else
#define CONSTRUCT_CInstGraphNorm nullptr
#endif

#if __has_include("components/InstGraphSection.h")
#include "components/InstGraphSection.h"
#define CONSTRUCT_CInstGraphSection &Construct<CInstGraphSection>
#else
#define CONSTRUCT_CInstGraphSection nullptr
#endif

#if __has_include("components/InstGraphStart.h")
#include "components/InstGraphStart.h"
#define CONSTRUCT_CInstGraphStart &Construct<CInstGraphStart>
#else
#define CONSTRUCT_CInstGraphStart nullptr
#endif

#if __has_include("components/InstIntChangeTrigger.h")
#include "components/InstIntChangeTrigger.h"
#define CONSTRUCT_CInstIntChangeTrigger &Construct<CInstIntChangeTrigger>
#else
#define CONSTRUCT_CInstIntChangeTrigger nullptr
#endif

#if __has_include("components/InstLSwitch.h")
#include "components/InstLSwitch.h"
#define CONSTRUCT_CInstLSwitch &Construct<CInstLSwitch>
#else
#define CONSTRUCT_CInstLSwitch nullptr
#endif

#if __has_include("components/InstLSwitchInt.h")
#include "components/InstLSwitchInt.h"
#define CONSTRUCT_CInstLSwitchInt &Construct<CInstLSwitchInt>
#else
#define CONSTRUCT_CInstLSwitchInt nullptr
#endif

#if __has_include("components/InstLeftOut.h")
#include "components/InstLeftOut.h"
#define CONSTRUCT_CInstLeftOut &Construct<CInstLeftOut>
#else
#define CONSTRUCT_CInstLeftOut nullptr
#endif

#if __has_include("components/InstMathAbsFloat.h")
#include "components/InstMathAbsFloat.h"
#define CONSTRUCT_CInstMathAbsFloat &Construct<CInstMathAbsFloat>
#else
#define CONSTRUCT_CInstMathAbsFloat nullptr
#endif

#if __has_include("components/InstMathAbsInt.h")
#include "components/InstMathAbsInt.h"
#define CONSTRUCT_CInstMathAbsInt &Construct<CInstMathAbsInt>
#else
#define CONSTRUCT_CInstMathAbsInt nullptr
#endif

#if __has_include("components/InstMathDivFloat.h")
#include "components/InstMathDivFloat.h"
#define CONSTRUCT_CInstMathDivFloat &Construct<CInstMathDivFloat>
#else
#define CONSTRUCT_CInstMathDivFloat nullptr
#endif

#if __has_include("components/InstMathMaxFloat.h")
#include "components/InstMathMaxFloat.h"
#define CONSTRUCT_CInstMathMaxFloat &Construct<CInstMathMaxFloat>
#else
#define CONSTRUCT_CInstMathMaxFloat nullptr
#endif

#if __has_include("components/InstMathMinFloat.h")
#include "components/InstMathMinFloat.h"
#define CONSTRUCT_CInstMathMinFloat &Construct<CInstMathMinFloat>
#else
#define CONSTRUCT_CInstMathMinFloat nullptr
#endif

#if __has_include("components/InstMathOneOverXFloat.h")
#include "components/InstMathOneOverXFloat.h"
#define CONSTRUCT_CInstMathOneOverXFloat &Construct<CInstMathOneOverXFloat>
#else
#define CONSTRUCT_CInstMathOneOverXFloat nullptr
#endif

#if __has_include("components/InstMathSqrtFloat.h")
#include "components/InstMathSqrtFloat.h"
#define CONSTRUCT_CInstMathSqrtFloat &Construct<CInstMathSqrtFloat>
#else
#define CONSTRUCT_CInstMathSqrtFloat nullptr
#endif

#if __has_include("components/InstMaxPoly.h")
#include "components/InstMaxPoly.h"
#define CONSTRUCT_CInstMaxPoly &Construct<CInstMaxPoly>
#else
#define CONSTRUCT_CInstMaxPoly nullptr
#endif

#if __has_include("components/InstMessageBox.h")
#include "components/InstMessageBox.h"
// The Windows headers define MessageBox as a macro, but that replaces only the whole identifier.
// CInstMessageBox is a different identifier and stays as written, and a quoted header name is not
// macro-expanded.
#define CONSTRUCT_CInstMessageBox &Construct<CInstMessageBox>
#else
#define CONSTRUCT_CInstMessageBox nullptr
#endif

#if __has_include("components/InstMidiCC.h")
#include "components/InstMidiCC.h"
// The header alone selects this branch. Once a row uses the constructor, the class's source file
// has to be part of the link as well, or the build ends with an undefined constructor.
#define CONSTRUCT_CInstMidiCC &Construct<CInstMidiCC>
#else
#define CONSTRUCT_CInstMidiCC nullptr
#endif

#if __has_include("components/InstMidiCCLearn.h")
#include "components/InstMidiCCLearn.h"
#define CONSTRUCT_CInstMidiCCLearn &Construct<CInstMidiCCLearn>
#else
#define CONSTRUCT_CInstMidiCCLearn nullptr
#endif

#if __has_include("components/InstMidiExtIn.h")
#include "components/InstMidiExtIn.h"
#define CONSTRUCT_CInstMidiExtIn &Construct<CInstMidiExtIn>
#else
#define CONSTRUCT_CInstMidiExtIn nullptr
#endif

#if __has_include("components/InstMinPoly.h")
#include "components/InstMinPoly.h"
#define CONSTRUCT_CInstMinPoly &Construct<CInstMinPoly>
#else
#define CONSTRUCT_CInstMinPoly nullptr
#endif

#if __has_include("components/InstMinus.h")
#include "components/InstMinus.h"
#define CONSTRUCT_CInstMinus &Construct<CInstMinus>
#else
#define CONSTRUCT_CInstMinus nullptr
#endif

#if __has_include("components/InstMult.h")
#include "components/InstMult.h"
// The key of a row does not tell its class: bench/VoiceSchematics.h pairs the toolbox record of
// the key "Mult" with CInstMultPoly and not with this class. Match rows to these macros by
// className.
#define CONSTRUCT_CInstMult &Construct<CInstMult>
#else
#define CONSTRUCT_CInstMult nullptr
#endif

#if __has_include("components/InstMultFloat.h")
#include "components/InstMultFloat.h"
#define CONSTRUCT_CInstMultFloat &Construct<CInstMultFloat>
#else
#define CONSTRUCT_CInstMultFloat nullptr
#endif

#if __has_include("components/InstMultPoly.h")
#include "components/InstMultPoly.h"
#define CONSTRUCT_CInstMultPoly &Construct<CInstMultPoly>
#else
#define CONSTRUCT_CInstMultPoly nullptr
#endif

#if __has_include("components/InstNDelay.h")
#include "components/InstNDelay.h"
#define CONSTRUCT_CInstNDelay &Construct<CInstNDelay>
#else
#define CONSTRUCT_CInstNDelay nullptr
#endif

#if __has_include("components/InstNoteToGF.h")
#include "components/InstNoteToGF.h"
// Both benchmark voices take the pitch from this component through kFreqOutput, a connector index.
// The order of the outputs in the row, in the record and in the class has to stay the same, or the
// links land on another pin.
#define CONSTRUCT_CInstNoteToGF &Construct<CInstNoteToGF>
#else
#define CONSTRUCT_CInstNoteToGF nullptr
#endif

#if __has_include("components/InstOneSampleDelay.h")
#include "components/InstOneSampleDelay.h"
// An empty or half-written header already counts as present and selects this branch, and a row
// that uses it then fails to compile because the class is undeclared or incomplete. Add the header
// together with the full class definition.
#define CONSTRUCT_CInstOneSampleDelay &Construct<CInstOneSampleDelay>
#else
#define CONSTRUCT_CInstOneSampleDelay nullptr
#endif

#if __has_include("components/InstPBend.h")
#include "components/InstPBend.h"
#define CONSTRUCT_CInstPBend &Construct<CInstPBend>
#else
#define CONSTRUCT_CInstPBend nullptr
#endif

#if __has_include("components/InstPTrigToPoly.h")
#include "components/InstPTrigToPoly.h"
#define CONSTRUCT_CInstPTrigToPoly &Construct<CInstPTrigToPoly>
#else
#define CONSTRUCT_CInstPTrigToPoly nullptr
#endif

#if __has_include("components/InstPack.h")
#include "components/InstPack.h"
// A block copied from a neighbour needs the class name changed in all its lines. An old name left
// in the define redefines the neighbour's macro with another body, and an old name left in the
// include leaves this class undeclared at its row.
#define CONSTRUCT_CInstPack &Construct<CInstPack>
#else
#define CONSTRUCT_CInstPack nullptr
#endif

#if __has_include("components/InstPolyToMono.h")
#include "components/InstPolyToMono.h"
#define CONSTRUCT_CInstPolyToMono &Construct<CInstPolyToMono>
#else
#define CONSTRUCT_CInstPolyToMono nullptr
#endif

#if __has_include("components/InstPolyToSync.h")
#include "components/InstPolyToSync.h"
#define CONSTRUCT_CInstPolyToSync &Construct<CInstPolyToSync>
#else
#define CONSTRUCT_CInstPolyToSync nullptr
#endif

#if __has_include("components/InstPolyToTrig.h")
#include "components/InstPolyToTrig.h"
#define CONSTRUCT_CInstPolyToTrig &Construct<CInstPolyToTrig>
#else
#define CONSTRUCT_CInstPolyToTrig nullptr
#endif

#if __has_include("components/InstRTWave.h")
#include "components/InstRTWave.h"
#define CONSTRUCT_CInstRTWave &Construct<CInstRTWave>
#else
#define CONSTRUCT_CInstRTWave nullptr
#endif

#if __has_include("components/InstRightOut.h")
#include "components/InstRightOut.h"
#define CONSTRUCT_CInstRightOut &Construct<CInstRightOut>
#else
#define CONSTRUCT_CInstRightOut nullptr
#endif

#if __has_include("components/InstSineSync.h")
#include "components/InstSineSync.h"
#define CONSTRUCT_CInstSineSync &Construct<CInstSineSync>
#else
#define CONSTRUCT_CInstSineSync nullptr
#endif

#if __has_include("components/InstState.h")
#include "components/InstState.h"
#define CONSTRUCT_CInstState &Construct<CInstState>
#else
#define CONSTRUCT_CInstState nullptr
#endif

#if __has_include("components/InstSyncToPTrig.h")
#include "components/InstSyncToPTrig.h"
#define CONSTRUCT_CInstSyncToPTrig &Construct<CInstSyncToPTrig>
#else
#define CONSTRUCT_CInstSyncToPTrig nullptr
#endif

#if __has_include("components/InstSyncToPoly.h")
#include "components/InstSyncToPoly.h"
#define CONSTRUCT_CInstSyncToPoly &Construct<CInstSyncToPoly>
#else
#define CONSTRUCT_CInstSyncToPoly nullptr
#endif

#if __has_include("components/InstTSwitch.h")
#include "components/InstTSwitch.h"
#define CONSTRUCT_CInstTSwitch &Construct<CInstTSwitch>
#else
#define CONSTRUCT_CInstTSwitch nullptr
#endif

#if __has_include("components/InstTestImp.h")
#include "components/InstTestImp.h"
#define CONSTRUCT_CInstTestImp &Construct<CInstTestImp>
#else
#define CONSTRUCT_CInstTestImp nullptr
#endif

#if __has_include("components/InstUnPack.h")
#include "components/InstUnPack.h"
#define CONSTRUCT_CInstUnPack &Construct<CInstUnPack>
#else
#define CONSTRUCT_CInstUnPack nullptr
#endif

#if __has_include("components/InstWaveFile.h")
#include "components/InstWaveFile.h"
// bench/WaveFuzz.cpp works on this class directly: it starts a load with TriggerId, then reads
// m_pReader and m_frameCount. It counts a null m_pReader as a refused file and resets the pointer
// itself to close the reader, so a change to these members has to be carried over there.
#define CONSTRUCT_CInstWaveFile &Construct<CInstWaveFile>
#else
#define CONSTRUCT_CInstWaveFile nullptr
#endif

#if __has_include("components/InstWrapFuncCosine.h")
#include "components/InstWrapFuncCosine.h"
#define CONSTRUCT_CInstWrapFuncCosine &Construct<CInstWrapFuncCosine>
#else
#define CONSTRUCT_CInstWrapFuncCosine nullptr
#endif

#if __has_include("components/InstXInHelp.h")
#include "components/InstXInHelp.h"
#define CONSTRUCT_CInstXInHelp &Construct<CInstXInHelp>
#else
#define CONSTRUCT_CInstXInHelp nullptr
#endif

#if __has_include("components/InstXYToAngle.h")
#include "components/InstXYToAngle.h"
#define CONSTRUCT_CInstXYToAngle &Construct<CInstXYToAngle>
#else
#define CONSTRUCT_CInstXYToAngle nullptr
#endif

// frontpanel/

#if __has_include("frontpanel/InstAreaExtOut.h")
#include "frontpanel/InstAreaExtOut.h"
// From here on the headers are looked up in frontpanel/. A class moved between the two directories
// needs its test and its include changed too; with the old path the test fails and the row loses
// its constructor.
#define CONSTRUCT_CInstAreaExtOut &Construct<CInstAreaExtOut>
#else
#define CONSTRUCT_CInstAreaExtOut nullptr
#endif

#if __has_include("frontpanel/InstArgbAddI.h")
#include "frontpanel/InstArgbAddI.h"
// Letter case matters on a case-sensitive file system. A file saved as InstArgbAddi.h would not
// satisfy the test for InstArgbAddI.h, and the row would get null without an error.
#define CONSTRUCT_CInstArgbAddI &Construct<CInstArgbAddI>
#else
#define CONSTRUCT_CInstArgbAddI nullptr
#endif

#if __has_include("frontpanel/InstArgbInv.h")
#include "frontpanel/InstArgbInv.h"
#define CONSTRUCT_CInstArgbInv &Construct<CInstArgbInv>
#else
#define CONSTRUCT_CInstArgbInv nullptr
#endif

#if __has_include("frontpanel/InstArgbMax.h")
#include "frontpanel/InstArgbMax.h"
#define CONSTRUCT_CInstArgbMax &Construct<CInstArgbMax>
#else
#define CONSTRUCT_CInstArgbMax nullptr
#endif

#if __has_include("frontpanel/InstArgbMin.h")
#include "frontpanel/InstArgbMin.h"
#define CONSTRUCT_CInstArgbMin &Construct<CInstArgbMin>
#else
#define CONSTRUCT_CInstArgbMin nullptr
#endif

#if __has_include("frontpanel/InstArgbNorm.h")
#include "frontpanel/InstArgbNorm.h"
#define CONSTRUCT_CInstArgbNorm &Construct<CInstArgbNorm>
#else
#define CONSTRUCT_CInstArgbNorm nullptr
#endif

#if __has_include("frontpanel/InstArgbSave.h")
#include "frontpanel/InstArgbSave.h"
#define CONSTRUCT_CInstArgbSave &Construct<CInstArgbSave>
#else
#define CONSTRUCT_CInstArgbSave nullptr
#endif

#if __has_include("frontpanel/InstBSwitchMouse.h")
#include "frontpanel/InstBSwitchMouse.h"
#define CONSTRUCT_CInstBSwitchMouse &Construct<CInstBSwitchMouse>
#else
#define CONSTRUCT_CInstBSwitchMouse nullptr
#endif

#if __has_include("frontpanel/InstBitmap.h")
#include "frontpanel/InstBitmap.h"
#define CONSTRUCT_CInstBitmap &Construct<CInstBitmap>
#else
#define CONSTRUCT_CInstBitmap nullptr
#endif

#if __has_include("frontpanel/InstColour.h")
#include "frontpanel/InstColour.h"
#define CONSTRUCT_CInstColour &Construct<CInstColour>
#else
#define CONSTRUCT_CInstColour nullptr
#endif

#if __has_include("frontpanel/InstConvArgbToBmp.h")
#include "frontpanel/InstConvArgbToBmp.h"
#define CONSTRUCT_CInstConvArgbToBmp &Construct<CInstConvArgbToBmp>
#else
#define CONSTRUCT_CInstConvArgbToBmp nullptr
#endif

#if __has_include("frontpanel/InstConvBmpToArgb.h")
#include "frontpanel/InstConvBmpToArgb.h"
#define CONSTRUCT_CInstConvBmpToArgb &Construct<CInstConvBmpToArgb>
#else
#define CONSTRUCT_CInstConvBmpToArgb nullptr
#endif

#if __has_include("frontpanel/InstCustomDlg.h")
#include "frontpanel/InstCustomDlg.h"
#define CONSTRUCT_CInstCustomDlg &Construct<CInstCustomDlg>
#else
#define CONSTRUCT_CInstCustomDlg nullptr
#endif

#if __has_include("frontpanel/InstCustomView.h")
#include "frontpanel/InstCustomView.h"
#define CONSTRUCT_CInstCustomView &Construct<CInstCustomView>
#else
#define CONSTRUCT_CInstCustomView nullptr
#endif

#if __has_include("frontpanel/InstDev.h")
#include "frontpanel/InstDev.h"
#define CONSTRUCT_CInstDev &Construct<CInstDev>
#else
#define CONSTRUCT_CInstDev nullptr
#endif

#if __has_include("frontpanel/InstDrawArc.h")
#include "frontpanel/InstDrawArc.h"
// A source that includes this header depends on all the component headers found, so an edit to one
// of them recompiles it. Code that needs only the rows can include catalogue/Catalogue.h, which
// declares the table with forward declarations alone.
#define CONSTRUCT_CInstDrawArc &Construct<CInstDrawArc>
#else
#define CONSTRUCT_CInstDrawArc nullptr
#endif

#if __has_include("frontpanel/InstDrawBitmap.h")
#include "frontpanel/InstDrawBitmap.h"
#define CONSTRUCT_CInstDrawBitmap &Construct<CInstDrawBitmap>
#else
#define CONSTRUCT_CInstDrawBitmap nullptr
#endif

#if __has_include("frontpanel/InstDrawDefText.h")
#include "frontpanel/InstDrawDefText.h"
#define CONSTRUCT_CInstDrawDefText &Construct<CInstDrawDefText>
#else
#define CONSTRUCT_CInstDrawDefText nullptr
#endif

#if __has_include("frontpanel/InstDrawEdit.h")
#include "frontpanel/InstDrawEdit.h"
#define CONSTRUCT_CInstDrawEdit &Construct<CInstDrawEdit>
#else
#define CONSTRUCT_CInstDrawEdit nullptr
#endif

#if __has_include("frontpanel/InstDrawFRRect.h")
#include "frontpanel/InstDrawFRRect.h"
#define CONSTRUCT_CInstDrawFRRect &Construct<CInstDrawFRRect>
#else
#define CONSTRUCT_CInstDrawFRRect nullptr
#endif

#if __has_include("frontpanel/InstDrawFill.h")
#include "frontpanel/InstDrawFill.h"
#define CONSTRUCT_CInstDrawFill &Construct<CInstDrawFill>
#else
#define CONSTRUCT_CInstDrawFill nullptr
#endif

#if __has_include("frontpanel/InstDrawGraph.h")
#include "frontpanel/InstDrawGraph.h"
#define CONSTRUCT_CInstDrawGraph &Construct<CInstDrawGraph>
#else
#define CONSTRUCT_CInstDrawGraph nullptr
#endif

#if __has_include("frontpanel/InstDrawGrid.h")
#include "frontpanel/InstDrawGrid.h"
#define CONSTRUCT_CInstDrawGrid &Construct<CInstDrawGrid>
#else
#define CONSTRUCT_CInstDrawGrid nullptr
#endif

#if __has_include("frontpanel/InstDrawLine.h")
#include "frontpanel/InstDrawLine.h"
#define CONSTRUCT_CInstDrawLine &Construct<CInstDrawLine>
#else
#define CONSTRUCT_CInstDrawLine nullptr
#endif

#if __has_include("frontpanel/InstDrawRRect.h")
#include "frontpanel/InstDrawRRect.h"
#define CONSTRUCT_CInstDrawRRect &Construct<CInstDrawRRect>
#else
#define CONSTRUCT_CInstDrawRRect nullptr
#endif

#if __has_include("frontpanel/InstDrawRotate.h")
#include "frontpanel/InstDrawRotate.h"
#define CONSTRUCT_CInstDrawRotate &Construct<CInstDrawRotate>
#else
#define CONSTRUCT_CInstDrawRotate nullptr
#endif

#if __has_include("frontpanel/InstDrawText.h")
#include "frontpanel/InstDrawText.h"
#define CONSTRUCT_CInstDrawText &Construct<CInstDrawText>
#else
#define CONSTRUCT_CInstDrawText nullptr
#endif

#if __has_include("frontpanel/InstDrawTranspose.h")
#include "frontpanel/InstDrawTranspose.h"
#define CONSTRUCT_CInstDrawTranspose &Construct<CInstDrawTranspose>
#else
#define CONSTRUCT_CInstDrawTranspose nullptr
#endif

#if __has_include("frontpanel/InstEdit.h")
#include "frontpanel/InstEdit.h"
#define CONSTRUCT_CInstEdit &Construct<CInstEdit>
#else
#define CONSTRUCT_CInstEdit nullptr
#endif

#if __has_include("frontpanel/InstEditFloat.h")
#include "frontpanel/InstEditFloat.h"
#define CONSTRUCT_CInstEditFloat &Construct<CInstEditFloat>
#else
#define CONSTRUCT_CInstEditFloat nullptr
#endif

#if __has_include("frontpanel/InstEditFloatPreset.h")
#include "frontpanel/InstEditFloatPreset.h"
#define CONSTRUCT_CInstEditFloatPreset &Construct<CInstEditFloatPreset>
#else
#define CONSTRUCT_CInstEditFloatPreset nullptr
#endif

#if __has_include("frontpanel/InstEditInt.h")
#include "frontpanel/InstEditInt.h"
#define CONSTRUCT_CInstEditInt &Construct<CInstEditInt>
#else
#define CONSTRUCT_CInstEditInt nullptr
#endif

#if __has_include("frontpanel/InstEditString.h")
#include "frontpanel/InstEditString.h"
#define CONSTRUCT_CInstEditString &Construct<CInstEditString>
#else
#define CONSTRUCT_CInstEditString nullptr
#endif

#if __has_include("frontpanel/InstEditView.h")
#include "frontpanel/InstEditView.h"
#define CONSTRUCT_CInstEditView &Construct<CInstEditView>
#else
#define CONSTRUCT_CInstEditView nullptr
#endif

#if __has_include("frontpanel/InstFactoryFont.h")
#include "frontpanel/InstFactoryFont.h"
#define CONSTRUCT_CInstFactoryFont &Construct<CInstFactoryFont>
#else
#define CONSTRUCT_CInstFactoryFont nullptr
#endif

#if __has_include("frontpanel/InstFileDialog.h")
#include "frontpanel/InstFileDialog.h"
#define CONSTRUCT_CInstFileDialog &Construct<CInstFileDialog>
#else
#define CONSTRUCT_CInstFileDialog nullptr
#endif

#if __has_include("frontpanel/InstMLDown.h")
#include "frontpanel/InstMLDown.h"
#define CONSTRUCT_CInstMLDown &Construct<CInstMLDown>
#else
#define CONSTRUCT_CInstMLDown nullptr
#endif

#if __has_include("frontpanel/InstMLUp.h")
#include "frontpanel/InstMLUp.h"
#define CONSTRUCT_CInstMLUp &Construct<CInstMLUp>
#else
#define CONSTRUCT_CInstMLUp nullptr
#endif

#if __has_include("frontpanel/InstModStart.h")
#include "frontpanel/InstModStart.h"
#define CONSTRUCT_CInstModStart &Construct<CInstModStart>
#else
#define CONSTRUCT_CInstModStart nullptr
#endif

#if __has_include("frontpanel/InstModStart2.h")
#include "frontpanel/InstModStart2.h"
// CInstModStart and CInstModStart2 are tested separately. Neither stands in for the other: if only
// one header exists, the rows of the other class have a null constructor.
#define CONSTRUCT_CInstModStart2 &Construct<CInstModStart2>
#else
#define CONSTRUCT_CInstModStart2 nullptr
#endif

#if __has_include("frontpanel/InstModViews.h")
#include "frontpanel/InstModViews.h"
#define CONSTRUCT_CInstModViews &Construct<CInstModViews>
#else
#define CONSTRUCT_CInstModViews nullptr
#endif

#if __has_include("frontpanel/InstMouseButtons.h")
#include "frontpanel/InstMouseButtons.h"
#define CONSTRUCT_CInstMouseButtons &Construct<CInstMouseButtons>
#else
#define CONSTRUCT_CInstMouseButtons nullptr
#endif

#if __has_include("frontpanel/InstMouseDrag.h")
#include "frontpanel/InstMouseDrag.h"
#define CONSTRUCT_CInstMouseDrag &Construct<CInstMouseDrag>
#else
#define CONSTRUCT_CInstMouseDrag nullptr
#endif

#if __has_include("frontpanel/InstMouseEvent.h")
#include "frontpanel/InstMouseEvent.h"
#define CONSTRUCT_CInstMouseEvent &Construct<CInstMouseEvent>
#else
#define CONSTRUCT_CInstMouseEvent nullptr
#endif

#if __has_include("frontpanel/InstMouseToXY.h")
#include "frontpanel/InstMouseToXY.h"
#define CONSTRUCT_CInstMouseToXY &Construct<CInstMouseToXY>
#else
#define CONSTRUCT_CInstMouseToXY nullptr
#endif

#if __has_include("frontpanel/InstMouseToXYabs.h")
#include "frontpanel/InstMouseToXYabs.h"
#define CONSTRUCT_CInstMouseToXYabs &Construct<CInstMouseToXYabs>
#else
#define CONSTRUCT_CInstMouseToXYabs nullptr
#endif

#if __has_include("frontpanel/InstPen.h")
#include "frontpanel/InstPen.h"
#define CONSTRUCT_CInstPen &Construct<CInstPen>
#else
#define CONSTRUCT_CInstPen nullptr
#endif

#if __has_include("frontpanel/InstProps.h")
#include "frontpanel/InstProps.h"
#define CONSTRUCT_CInstProps &Construct<CInstProps>
#else
#define CONSTRUCT_CInstProps nullptr
#endif

#if __has_include("frontpanel/InstStringFormat.h")
#include "frontpanel/InstStringFormat.h"
// A new class needs a block like this one before a row can name its macro. Without the block the
// row's CONSTRUCT_ name is an undeclared identifier, and with the #else branch left out the same
// error appears as long as the header does not exist.
#define CONSTRUCT_CInstStringFormat &Construct<CInstStringFormat>
#else
#define CONSTRUCT_CInstStringFormat nullptr
#endif
