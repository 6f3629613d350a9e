/*
 * Builds one type record in steps: a factory creates it with its texts and two pin lists, the form
 * methods add box, pins and shapes, and Release passes it to the caller. Pin methods take names
 * from the lists by index, so list order must match the order in which a form places its pins.
 * Shapes are added in call order, so backgrounds come before what lies on them. CodeConverter
 * swaps in a record made by its builder, while SimpleConverter and EditBox leave the form without
 * one: no drawing call may follow those two, and Release then gives null.
 */
#include "catalogue/SymbolForm.h"

#include <algorithm>
#include "catalogue/TypeBuilders.h"
#include "engine/symbols/Symbol.h"
#include "platform/NumberText.h"

namespace {

// The words of the type-table records unless a record says otherwise.
constexpr DWORD kTableDword = 43;
constexpr WORD kTableWord = 96;
// The 16-bit word of a new record.
constexpr WORD kInitialWord = 32;

constexpr float kStrokeWidth = 0.2f;
// A disc placed at (1, 1) is centred on (2, 2), the point around which Sign lays out its strokes.
constexpr float kDiscDiameter = 2.0f;
// A caption sits this far above the top of its box when the form places it nowhere, as
// a labelled box's caption does.
constexpr float kCaptionAboveBox = 1.7f;

// Lets a catalogue row leave a text null; the record then gets an empty string.
const char* OrEmpty(const char* text) { return text ? text : ""; }

} // namespace

SymbolForm::SymbolForm(std::unique_ptr<CSymbol> record, PinList inputs, PinList outputs, bool table)
    : m_record(std::move(record)), m_inputs(std::move(inputs)), m_outputs(std::move(outputs)), m_table(table)
{
}

// Defined here because the header only forward-declares CSymbol, and deleting the record needs the
// complete type. A record that was not released dies with the form.
SymbolForm::~SymbolForm() = default;

SymbolForm SymbolForm::ForTable(const CatalogueRow& row)
{
    auto record = std::make_unique<CSymbol>();
    record->m_typeId = WORD(row.id);
    record->m_dwWord = kTableDword;
    record->m_wWord = kTableWord;
    record->m_key = OrEmpty(row.key);
    record->m_label = OrEmpty(row.label);
    record->m_category = OrEmpty(row.category);
    record->m_section = OrEmpty(row.section);
    return SymbolForm(std::move(record), CatalogueInputs(row), CatalogueOutputs(row), true);
}

// Type id and both words keep what the CSymbol constructor gave them. The false flag makes
// Labelled use the toolbox builders, which do not write the 16-bit word.
SymbolForm SymbolForm::ForToolbox(const char* key, const char* label, const char* section, const char* category,
                                  const char* inputs, const char* outputs)
{
    auto record = std::make_unique<CSymbol>();
    record->m_key = key;
    record->m_label = label;
    record->m_category = category;
    record->m_section = section;
    return SymbolForm(std::move(record), ParsePinList(inputs, "Input"), ParsePinList(outputs, "Output"), false);
}

// Ownership passes to the caller, and a second call returns null. Call it after the box is set,
// since the default caption position derives from it: a box top at y = 0 gives -1.7, one at -1
// gives -2.7. A caption at exactly (0, 0) counts as not placed.
CSymbol* SymbolForm::Release()
{
    // Left at the record's first position (0, 0), the caption would cover the texts at the
    // top of the box.
    if (m_record && m_record->m_captionX == 0.0 && m_record->m_captionY == 0.0)
        m_record->m_captionY = m_record->m_extentY - kCaptionAboveBox;
    return m_record.release();
}

// Only the upper end is checked, so i must not be negative.
CString SymbolForm::InputName(int i) const
{
    return i < int(m_inputs.size()) ? m_inputs[i].connectorName : CString();
}

CString SymbolForm::OutputName(int j) const
{
    return j < int(m_outputs.size()) ? m_outputs[j].connectorName : CString();
}

void SymbolForm::Box(float x, float y, float width, float height) { m_record->SetExtent(x, y, width, height); }

void SymbolForm::Caption(float x, float y)
{
    m_record->m_captionX = x;
    m_record->m_captionY = y;
}

// Leaves x alone. Any non-zero y also keeps Release from moving the caption.
void SymbolForm::CaptionY(float y) { m_record->m_captionY = y; }

void SymbolForm::Words(DWORD dword, WORD word)
{
    m_record->m_dwWord = dword;
    m_record->m_wWord = word;
}

// Matters for table records, where it replaces the 96 written by ForTable; the 32-bit word is
// untouched.
void SymbolForm::KeepInitialWord() { m_record->m_wWord = kInitialWord; }

void SymbolForm::Input(int i, float x, float y) { m_record->AddInput(InputName(i), x, y); }

void SymbolForm::Output(int j, float x, float y) { m_record->AddOutput(OutputName(j), x, y); }

void SymbolForm::InputColumn(int count, float x, float y0)
{
    for (int i = 0; i < count; ++i)
        Input(i, x, y0 + float(2 * i));
}

void SymbolForm::OutputColumn(int count, float x, float y0)
{
    for (int j = 0; j < count; ++j)
        Output(j, x, y0 + float(2 * j));
}

void SymbolForm::RoundRect(float x, float y, float width, float height, const CFloat4& color)
{
    m_record->AddRoundRect(x, y, width, height, color);
}

void SymbolForm::FilledRect(float x, float y, float width, float height, const CFloat4& color)
{
    m_record->AddFilledRect(x, y, width, height, color, 1);
}

void SymbolForm::Line(float x, float y, float dx, float dy, const CFloat4& color)
{
    m_record->AddLine(x, y, dx, dy, color, kStrokeWidth);
}

void SymbolForm::Text(const char* text, const CFloat4& rect, const CFloat4& background, const CFloat4& letters,
                      float size)
{
    m_record->AddText(text, kSymbolFont, size, rect, background, letters);
}

void SymbolForm::Label(const char* text, const CFloat4& rect) { Text(text, rect, kPinLabelColor, kWhiteColor); }

void SymbolForm::Disc(float x, float y, const CFloat4& color)
{
    m_record->AddFilledEllipse(x, y, kDiscDiameter, color, 1);
}

void SymbolForm::EditArea(float x, float y, float width, float height) { m_record->AddArea(x, y, width, height); }

// The CFloat4 serves as a rectangle here: its four members are x, y, width and height.
void SymbolForm::PlainBox(const CFloat4& box, int inputs, float outputX, float outputY)
{
    Box(box.m_a, box.m_b, box.m_c, box.m_d);
    InputColumn(inputs, 0, 1);
    Output(0, outputX, outputY);
}

// The number of labels, not the pin list, decides how many inputs are added, so an unlabelled pin
// still needs its "-" entry. With "Freq 4, Phase 4" and one output there are 2 rows: the box is 7
// high, the inputs lie at y = 3 and 5 and the output at y = 3.
void SymbolForm::Labelled(float width, const char* labels, int outputs)
{
    // Labels are written like pins: the text, a space, the width.
    const PinList items = ParsePinList(labels, "");
    const int inputs = int(items.size());
    const int rows = std::max(inputs, outputs);
    // The record's own texts are passed back to its setup. The builders take them by value, so
    // they work on copies while the fields are being rewritten. Setup runs before the inputs so
    // that the labels are drawn over the body.
    CSymbol* record = m_record.get();
    if (m_table)
        SetupLabelledSymbol(rows, record, width, record->m_label, record->m_key, record->m_category,
                            record->m_section, record->m_wWord);
    else
        SetupLabelledToolboxSymbol(rows, record, width, record->m_label, record->m_key, record->m_category,
                                   record->m_section);
    for (int i = 0; i < inputs; ++i) {
        const CString text = items[i].connectorName == "-" ? CString() : items[i].connectorName;
        // The parsed item holds the label in connectorName and the width, still as text, in label:
        // "Freq 4" gives "Freq" and 4.
        const float labelWidth = float(TextToDouble(items[i].label));
        if (m_table)
            AddLabelledInput(record, i, InputName(i), labelWidth, text);
        else
            AddLabelledToolboxInput(record, i, InputName(i), labelWidth, text);
    }
    OutputColumn(outputs, width, 3);
}

// boxWidth changes only the extent; the badge stays 5 wide and the outputs stay at x = 5.
void SymbolForm::Badge(const char* text, int inputs, int outputs, float boxWidth)
{
    Box(-1, 0, boxWidth, 2);
    InputColumn(inputs, 0, 1);
    OutputColumn(outputs, 5, 1);
    Label(text, CFloat4(0, 0, 5, 1));
}

void SymbolForm::OperatorDisc(DiscSign sign, const CFloat4& signColor)
{
    Box(-1, 0, 6, 4);
    InputColumn(2, 0, 1);
    Output(0, 4, 2);
    Disc(1, 1, kWhiteColor);
    Sign(sign, signColor);
}

// Strokes span 1.6 to 2.4 on both axes, so the sign fits only a disc placed at (1, 1), which must
// be added first to lie beneath it.
void SymbolForm::Sign(DiscSign sign, const CFloat4& color)
{
    switch (sign) {
    case DiscSign::None:
        break;
    // Each of the two bars is a pair of dashes, x 1.6 to 1.8 and 2.2 to 2.4, with a gap in the
    // middle.
    case DiscSign::Equals:
        Line(1.6f, 1.8f, 0.2f, 0, color);
        Line(1.6f, 2.2f, 0.2f, 0, color);
        Line(2.2f, 1.8f, 0.2f, 0, color);
        Line(2.2f, 2.2f, 0.2f, 0, color);
        break;
    case DiscSign::Plus:
        Line(1.6f, 2, 0.8f, 0, color);
        Line(2, 1.6f, 0, 0.8f, color);
        break;
    case DiscSign::Times:
        Line(1.6f, 1.6f, 0.8f, 0.8f, color);
        Line(1.6f, 2.4f, 0.8f, -0.8f, color);
        break;
    case DiscSign::Stroke:
        Line(1.6f, 2.4f, 0.8f, -0.8f, color);
        break;
    case DiscSign::Max:
    case DiscSign::Min:
        // The clear background lets the disc show through around the letter.
        Text(sign == DiscSign::Max ? "M" : "m", CFloat4(1.4f, 1.4f, 1.2f, 1.2f), kClearColor, color, 1.0f);
        break;
    }
}

// The disc is centred on (2, 0), in line with both pins; boxY shifts only the extent.
void SymbolForm::MinusDisc(float boxY, const CFloat4& discColor, const CFloat4& lineColor)
{
    Box(-1, boxY, 6, 2);
    Input(0, 0, 0);
    Output(0, 4, 0);
    Disc(1, -1, discColor);
    Line(1.6f, 0, 0.8f, 0, lineColor);
}

void SymbolForm::DelayDisc()
{
    Box(-1, 0, 6, 2);
    Input(0, 0, 1);
    Output(0, 4, 1);
    Disc(1, 0, kWhiteColor);
}

// The pin list must name the inputs in the order of kStages. Each label is 1 high and centred on
// its pin: stage 1 spans y 2.5 to 3.5 around the pin at y = 3.
void SymbolForm::Envelope()
{
    static const char* const kStages[] = {"Attack", "Decay", "Sustain", "Release"};
    Box(-1, -1, 9, 10);
    InputColumn(4, 0, 1);
    Output(0, 7, 1);
    RoundRect(0, -0.5f, 7, 9, kBoxBodyColor);
    for (int k = 0; k < 4; ++k)
        Label(kStages[k], CFloat4(0.5f, 0.5f + float(2 * k), 5, 1));
}

void SymbolForm::NoteToVoice(float boxWidth)
{
    Box(-1, 0, boxWidth, 4);
    Input(0, 0, 2);
    OutputColumn(2, 5, 1);
    Text("Freq", CFloat4(0.5f, 0.2f, 4, 1.2f), kPinLabelColor, kWhiteColor);
    Text("Vel", CFloat4(0.5f, 2.2f, 4, 1.2f), kPinLabelColor, kWhiteColor);
}

void SymbolForm::TallBox(int rows)
{
    // A given row count changes only the heights; the pins still come from the full lists. With 3
    // inputs and 1 output, n is 3: the box runs from y = -2 to 6, the body from -1.5 to 5.5, and
    // the inputs lie at 0, 2 and 4.
    const int n = rows > 0 ? rows : std::max(int(m_inputs.size()), int(m_outputs.size()));
    Box(-1, -2, 6, float(2 * n + 2));
    RoundRect(0, -1.5f, 4, float(2 * n + 1), kBoxBodyColor);
    InputColumn(int(m_inputs.size()), 0, 0);
    OutputColumn(int(m_outputs.size()), 4, 0);
    CaptionY(-2);
}

void SymbolForm::CodeConverter(WORD inputCode, WORD outputCode, WORD sectionCode, const char* category,
                               const char* label)
{
    // The type id is read before reset deletes the old record. Everything else set on that record
    // is lost, so changes such as Words belong after this call. The form's pin lists play no part,
    // as the codes give the names.
    m_record.reset(CAllGlobal::AddSTo(m_record->m_typeId, inputCode, outputCode, sectionCode, category, label));
}

void SymbolForm::SimpleConverter(const char* inputName, const char* outputName, const char* label,
                                 const char* category, const char* section, const char* key)
{
    // The builder makes a separate record that SymbolTable holds; the form's own one only supplied
    // the id and is deleted.
    AddSimpleConverter(m_record->m_typeId, inputName, outputName, label, category, section, key);
    m_record.reset();
}

void SymbolForm::EditBox()
{
    // Only the first name of each pin list is used. The key and label are passed by value, so the
    // new record does not depend on the one deleted next.
    AddEditToolboxSymbol(m_record->m_key, m_record->m_label, InputName(0), OutputName(0));
    m_record.reset();
}
