/*
 * Builds the type records, or the parts of them, that many types share. The labelled builders work
 * on a record the caller already owns and are meant to run setup first, then one call per input,
 * so that labels draw over the body. The other public builders allocate a record themselves and
 * differ in where it goes: AddSimpleConverter stores it in SymbolTable, AddSTo returns it to the
 * caller, and the edit and port builders append it to ToolboxList. Pin rows, label rectangles and
 * box heights are computed separately from the same 2-unit spacing, so they must change together.
 */
#include "catalogue/TypeBuilders.h"

#include "catalogue/TypeTable.h"
#include "engine/Registries.h"
#include "engine/symbols/Symbol.h"
#include "platform/MessageBox.h"

namespace {

// The words that nothing reads back, as the converters write them.
constexpr DWORD kSimpleConverterDword = 11;
constexpr DWORD kCodeConverterDword = 43;
constexpr WORD kConverterWord = 96;

constexpr float kLabelFontSize = 0.8f;
constexpr float kPortFontSize = 1.2f;

// Box, pins, body and a right-pointing arrow, shared by both converter builders.
void AddConverterArrow(CSymbol* record, const CString& inputName, const CString& outputName)
{
    // The extent reaches one unit past the body on both sides, x from -1 to 5 around 0 to 4.
    record->SetExtent(-1, 0, 6, 2);
    record->AddInput(inputName, 0, 1);
    record->AddOutput(outputName, 4, 1);
    record->AddRoundRect(0, 0.4f, 4, 1.2f, kBoxBodyColor);
    // The shaft runs from (1, 1) to the tip at (3, 1); the next two lines go back from the tip to
    // (2.5, 0.5) and (2.5, 1.5).
    record->AddLine(1, 1, 2, 0, kWhiteColor, 0.2f);
    record->AddLine(3, 1, -0.5f, -0.5f, kWhiteColor, 0.2f);
    record->AddLine(3, 1, -0.5f, 0.5f, kWhiteColor, 0.2f);
}

// All four texts have the same type, so a swapped pair compiles unnoticed. The order here is
// label, key, category, section, while AddSimpleConverter takes its key last.
void SetIdentity(CSymbol* record, const CString& label, const CString& key, const CString& category,
                 const CString& section)
{
    record->m_label = label;
    record->m_key = key;
    record->m_category = category;
    record->m_section = section;
}

void SetupLabelledBox(int n, CSymbol* record, float w, const CString& label)
{
    // The 3 extra units hold the title bar and the margins. For n = 2 the height is 7, with pins
    // at y = 3 and 5 and the last label ending at 5.8; n = 0 still gives a box 3 high.
    const float height = float(2 * n + 3);
    record->SetExtent(-1, 0, w + 2, height);
    record->m_captionY = -1.7f;
    record->AddRoundRect(0, 0, w, height, kBoxBodyColor);
    // Added after the body and before the title text, since it must cover the one and lie under
    // the other.
    record->AddRoundRect(0, 0, w, 1.5f, kWhiteColor);
    record->AddText(label, kSymbolFont, kLabelFontSize, CFloat4(0.5f, 0, w - 1, 1.5f), kWhiteColor, kBlackColor);
}

struct KeyById {
    WORD id;
    const char* key;
};

// AddSTo finds its key here by type id. The order of rows is free, but a converter built from
// codes needs a row, or it gets a message and an empty key.
const KeyById kConverterKeys[] = {
    {46, "FloatToPoly"},      {197, "FloatToInt"},      {26, "ConvFloatToString"}, {29, "ConvFloatToTrigger"},
    {161, "ConvIntToFloat"},  {67, "ConvIntToTrigger"}, {66, "ConvIntToString"},   {42, "PolyToMono"},
    {311, "PolyToSync"},      {312, "SyncToPoly"},      {315, "SyncToPTrig"},
};

// Connector name stems of the converter codes 1 to 8.
const char* const kCodeStems[] = {"float", "polyBipolar", "int", "string", "trigger", "monoBipolar", "sync", "ptrig"};

// Section names of the section codes 0 and 1.
const char* const kSectionNames[] = {"green", "poly"};

// The connector name of a code, or empty after the message.
CString ConnectorNameOfCode(WORD code, const char* suffix, const char* notFoundText)
{
    // Codes count from 1, the array from 0: code 3 with the suffix "Input" gives "intInput", while
    // 0 and 9 lead to the message.
    if (code >= 1 && code <= 8)
        return CString(kCodeStems[code - 1]) + suffix;
    AfxMessageBox(notFoundText, MB_OK);
    return CString();
}

// Keys are compared whole except for the ending "Var", which covers a family of edit boxes. Any
// key not matched gets the green of the section that all edit boxes are registered in.
CFloat4 EditBoxColor(const CString& key)
{
    if (key == "EditFloatPreset")
        return kPolySectionColor;
    if (key.GetLength() >= 3 && key.Right(3) == "Var")
        return kEmptySectionColor;
    if (key == "EditSmallString" || key == "EditSmallFloat")
        return kSmallEditColor;
    return kGreenSectionColor;
}

// The port colours by section; false for the draw ports, which have no shapes.
bool PortColor(const CString& section, CFloat4* color)
{
    // An empty section is a valid case with its own colour, unlike an unknown one. On false the
    // output is left unwritten, so the caller must test the result before using it.
    if (section == "green")
        *color = kGreenSectionColor;
    else if (section.IsEmpty())
        *color = kEmptySectionColor;
    else if (section == "mono")
        *color = kMonoSectionColor;
    else if (section == "poly")
        *color = kPolySectionColor;
    else
        return false;
    return true;
}

// Makes everything but the pin, which the caller adds before storing the record. boxX puts the
// spare unit of the 8-wide extent on the pin's side of the 7-wide plate: 0 for a pin at x = 7, -1
// for a pin at x = 0.
CSymbol* NewPortSymbol(const CString& key, const CString& label, const CString& section, const char* category,
                       float boxX)
{
    auto record = new CSymbol;
    SetIdentity(record, label, key, category, section);
    record->SetExtent(boxX, 0, 8, 2);
    record->m_captionY = -2;
    CFloat4 color;
    // For a section without a colour the record keeps its extent, caption and pin but gets no
    // plate or text.
    if (PortColor(section, &color)) {
        record->AddFilledRect(0, 0, 7, 2, color, 1);
        record->AddText(label, kSymbolFont, kPortFontSize, CFloat4(0.2f, 0.2f, 6, 1.6f), color, kWhiteColor);
    }
    return record;
}

} // namespace

void AddLabelledInput(CSymbol* record, int i, CString connectorName, float labelWidth, CString label)
{
    // Row 1 has its pin at y = 5 and its label from 4.2 to 5.8, centred on the pin.
    record->AddInput(connectorName, 0, float(2 * i + 3));
    if (!label.IsEmpty())
        record->AddText(label, kSymbolFont, kLabelFontSize, CFloat4(0.7f, float(2 * i) + 2.2f, labelWidth, 1.6f),
                        kPinLabelColor, kWhiteColor);
}

void AddLabelledToolboxInput(CSymbol* record, int i, CString connectorName, float labelWidth, CString label)
{
    AddLabelledInput(record, i, connectorName, labelWidth, label);
}

// Adds the body and title bar at once, so shapes meant to be seen over them must be added
// afterwards.
void SetupLabelledSymbol(int n, CSymbol* record, float w, CString label, CString key, CString category,
                         CString section, WORD word)
{
    record->m_wWord = word;
    SetIdentity(record, label, key, category, section);
    SetupLabelledBox(n, record, w, label);
}

void SetupLabelledToolboxSymbol(int n, CSymbol* record, float w, CString label, CString key, CString category,
                                CString section)
{
    SetIdentity(record, label, key, category, section);
    SetupLabelledBox(n, record, w, label);
}

void AddSimpleConverter(WORD typeId, CString inputName, CString outputName, CString label, CString category,
                        CString section, CString key)
{
    auto record = new CSymbol;
    record->m_typeId = typeId;
    record->m_dwWord = kSimpleConverterDword;
    record->m_wWord = kConverterWord;
    SetIdentity(record, label, key, category, section);
    AddConverterArrow(record, inputName, outputName);
    // An id at or past the table size would write outside the table. That record is deleted, and
    // the caller is not told.
    if (typeId < kSymbolTableSize)
        SymbolTable[typeId] = record;
    else
        delete record; // no entry to hold it
}

// A failed lookup does not stop the build: each one shows its own message, and a record is still
// returned, never null. The caller owns it.
CSymbol* CAllGlobal::AddSTo(WORD typeId, WORD inputCode, WORD outputCode, WORD sectionCode, CString category,
                            CString label)
{
    CString key;
    for (const KeyById& entry : kConverterKeys)
        if (entry.id == typeId)
            key = entry.key;
    if (key.IsEmpty()) {
        CString text;
        // The id is shown as a signed 16-bit number, so 65535 appears as -1.
        text.Format("CAllGlobal::AddSTo> sType with id=%d not found", int(short(typeId)));
        AfxMessageBox(text, MB_OK);
    }
    const CString inputName = ConnectorNameOfCode(inputCode, "Input", "CAllGlobal::AddSTo> sInput not found");
    const CString outputName = ConnectorNameOfCode(outputCode, "Output", "CAllGlobal::AddSTo> sOutput not found");
    CString section;
    // The code is unsigned, so one upper check is enough: 0 gives "green", 1 gives "poly".
    if (sectionCode < 2)
        section = kSectionNames[sectionCode];
    else
        AfxMessageBox("CAllGlobal::AddSTo> sSection not found", MB_OK);

    auto record = new CSymbol;
    record->m_typeId = typeId;
    record->m_dwWord = kCodeConverterDword;
    record->m_wWord = kConverterWord;
    SetIdentity(record, label, key, category, section);
    AddConverterArrow(record, inputName, outputName);
    return record;
}

void AddEditToolboxSymbol(CString key, CString label, CString inputName, CString outputName)
{
    auto record = new CSymbol;
    SetIdentity(record, label, key, "Edit", "green");
    record->SetExtent(-1, -1, 14, 4);
    record->m_captionX = 1;
    record->m_captionY = -2;
    record->AddInput(inputName, 0, 1);
    record->AddOutput(outputName, 12, 1);
    // The plate spans y -0.4 to 2.4 and takes its colour from the key. The area added next lies
    // inside it, one unit in from the left and right edges.
    record->AddFilledRect(0, -0.4f, 12, 2.8f, EditBoxColor(key), 1);
    record->AddArea(1, 0, 10, 2);
    ToolboxList.Add(record);
}

void AddModuleInputToolboxSymbol(CString key, CString label, CString section, CString outputName)
{
    // The two port builders differ in category, extent and pin side; plate, text and caption come
    // from the same helper.
    CSymbol* record = NewPortSymbol(key, label, section, "Module Inputs", 0);
    record->AddOutput(outputName, 7, 1);
    ToolboxList.Add(record);
}

void AddModuleOutputToolboxSymbol(CString key, CString label, CString section, CString inputName)
{
    CSymbol* record = NewPortSymbol(key, label, section, "Module Outputs", -1);
    record->AddInput(inputName, 0, 1);
    ToolboxList.Add(record);
}
