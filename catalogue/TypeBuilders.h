// The shared builders of type records: labelled input pins and labelled boxes with a title
// bar, the small converter with an arrow (by connector names or by codes), the edit box and
// the module port symbols, with the colours they draw in. Coordinates are grid units
// relative to the component's position, y downwards; shapes draw in the order added.
#pragma once
#include <windows.h>
#include "engine/symbols/Float4.h"
#include "platform/String.h"

class CSymbol;

// Colours, A, R, G, B.
inline const CFloat4 kBoxBodyColor(255, 96, 96, 96);
inline const CFloat4 kWhiteColor(255, 255, 255, 255); // title bar, label text
inline const CFloat4 kBlackColor(255, 0, 0, 0);       // title text
inline const CFloat4 kPinLabelColor(255, 128, 128, 128);
inline const CFloat4 kGreenSectionColor(255, 0, 96, 0);
inline const CFloat4 kEmptySectionColor(255, 96, 0, 0);
inline const CFloat4 kMonoSectionColor(255, 64, 64, 128);
inline const CFloat4 kPolySectionColor(255, 96, 96, 96); // also the preset edit box
inline const CFloat4 kSmallEditColor(64, 96, 0, 0);      // edit boxes of small strings and floats
// The signs of the operator discs.
inline const CFloat4 kBlueSignColor(255, 0, 0, 255);
inline const CFloat4 kRedSignColor(255, 255, 0, 0);
inline const CFloat4 kMinusDiscColor(255, 128, 128, 0);
inline const CFloat4 kClearColor(0, 0, 0, 0);

// The font of every text a type record draws.
inline const char* const kSymbolFont = "Arial";

// Input pin i at (0, 2i + 3); a non-empty label beside it in the rectangle
// (0.7, 2i + 2.2, w, 1.6), white on the pin label colour.
void AddLabelledInput(CSymbol* record, int i, CString connectorName, float labelWidth, CString label);
// The same operation under the name the toolbox registration uses.
void AddLabelledToolboxInput(CSymbol* record, int i, CString connectorName, float labelWidth, CString label);

// A box of width w for n pin rows (the first row at y = 3, one every 2 units) with a white
// title bar that shows the label; writes the 16-bit word, section, key, category and label.
void SetupLabelledSymbol(int n, CSymbol* record, float w, CString label, CString key, CString category,
                         CString section, WORD word);
// The same, keeping the record's initial 16-bit word.
void SetupLabelledToolboxSymbol(int n, CSymbol* record, float w, CString label, CString key, CString category,
                                CString section);

// A converter record with an arrow, stored in SymbolTable under its id.
void AddSimpleConverter(WORD typeId, CString inputName, CString outputName, CString label, CString category,
                        CString section, CString key);

class CAllGlobal {
public:
    // A converter record with an arrow whose key, pins and section follow from its id and
    // codes. Codes outside their tables show a message and leave that field empty. The
    // caller decides where the record goes.
    static CSymbol* AddSTo(WORD typeId, WORD inputCode, WORD outputCode, WORD sectionCode, CString category,
                           CString label);
};

// An edit box with its "editArea", appended to ToolboxList.
void AddEditToolboxSymbol(CString key, CString label, CString inputName, CString outputName);

// The symbols of a module's inner ports, appended to ToolboxList. An input port carries the
// output pin that the module's inside sees, an output port the input pin.
void AddModuleInputToolboxSymbol(CString key, CString label, CString section, CString outputName);
void AddModuleOutputToolboxSymbol(CString key, CString label, CString section, CString inputName);
