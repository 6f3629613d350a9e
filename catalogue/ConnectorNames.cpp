// The 40 output and 40 input connector names, each bound to its connector kind by the
// kind's name. Rows 25 and 26 differ between the lists, and some names appear twice:
// look-ups find the earlier entry.
#include <mutex>
#include "catalogue/Registration.h"
#include "engine/Registries.h"
#include "engine/symbols/InputConnectorSymbol.h"
#include "engine/symbols/OutputConnectorSymbol.h"

namespace {

// Both texts turn into CString objects when RegisterAllNames passes them to an Add function.
struct NameRow {
    const char* connectorName;
    // Kinds such as midiConn serve both directions, while ptrig, sync, polyBipolar, dyn and the
    // first dynInt row have separate kinds ending in Out and In.
    const char* kindName;
};

// The order of the rows matters where a name repeats with another kind: dynIntOutput is bound
// first to dynIntConnOut and then to dynIntConn, so swapping those two rows would change the kind
// a look-up by name gives. The repeats of trigger, graph and file name the same kind twice.
const NameRow kOutputNames[] = {
    {"ptrigOutput", "ptrigConnOut"},
    {"syncOutput", "syncConnOut"},
    {"midiOutput", "midiConn"},
    {"notesOutput", "notesConn"},
    {"ccOutput", "ccConn"},
    {"waveOutput", "waveConn"},
    {"intOutput", "intConn"},
    {"stringOutput", "stringConn"},
    {"stringFormatOutput", "stringFormatConn"},
    {"modviewOutput", "modviewConn"},
    {"penOutput", "penConn"},
    {"floatOutput", "floatConn"},
    {"fileOutput", "fileConn"},
    {"triggerOutput", "triggerConn"},
    {"areaOutput", "areaConn"},
    {"fontOutput", "fontConn"},
    {"colorOutput", "colorConn"},
    {"binaryOutput", "binaryConn"},
    {"mouseOutput", "mouseConn"},
    {"mouseeventOutput", "mouseeventConn"},
    {"triggerOutput", "triggerConn"},
    {"monoBipolarOutput", "monoBipolarConn"},
    {"polyBipolarOutput", "polyBipolarConnOut"},
    {"dynOutput", "dynConnOut"},
    {"dynIntOutput", "dynIntConnOut"},
    {"dynIntOutput", "dynIntConn"},
    {"graphOutput", "graphConn"},
    {"presetOutput", "presetConn"},
    {"paramOutput", "paramConn"},
    {"dotOutput", "dotConn"},
    {"graphOutput", "graphConn"},
    {"pointArrayOutput", "pointArrayConn"},
    {"drawOutput", "drawConn"},
    {"modOutput", "modConn"},
    {"fileOutput", "fileConn"},
    {"anchorOutput", "anchorConn"},
    {"drawOldOutput", "drawOldConn"},
    {"mousebuttonOutput", "mousebuttonConn"},
    {"bitmapOutput", "bitmapConn"},
    {"argbOutput", "argbConn"},
};

// Counted from zero, row 25 is graphInput where the output list has its second dynIntOutput, and
// row 26 is the reverse. At these two places one index does not stand for the same kind in both
// lists.
const NameRow kInputNames[] = {
    {"ptrigInput", "ptrigConnIn"},
    {"syncInput", "syncConnIn"},
    {"midiInput", "midiConn"},
    {"notesInput", "notesConn"},
    {"ccInput", "ccConn"},
    {"waveInput", "waveConn"},
    {"intInput", "intConn"},
    {"stringInput", "stringConn"},
    {"stringFormatInput", "stringFormatConn"},
    {"modviewInput", "modviewConn"},
    {"penInput", "penConn"},
    {"floatInput", "floatConn"},
    {"fileInput", "fileConn"},
    {"triggerInput", "triggerConn"},
    {"areaInput", "areaConn"},
    {"fontInput", "fontConn"},
    {"colorInput", "colorConn"},
    {"binaryInput", "binaryConn"},
    {"mouseInput", "mouseConn"},
    {"mouseeventInput", "mouseeventConn"},
    {"triggerInput", "triggerConn"},
    {"monoBipolarInput", "monoBipolarConn"},
    {"polyBipolarInput", "polyBipolarConnIn"},
    {"dynInput", "dynConnIn"},
    {"dynIntInput", "dynIntConnIn"},
    {"graphInput", "graphConn"},
    {"dynIntInput", "dynIntConn"},
    {"presetInput", "presetConn"},
    {"paramInput", "paramConn"},
    {"dotInput", "dotConn"},
    {"graphInput", "graphConn"},
    {"pointArrayInput", "pointArrayConn"},
    {"drawInput", "drawConn"},
    {"modInput", "modConn"},
    {"fileInput", "fileConn"},
    {"anchorInput", "anchorConn"},
    {"drawOldInput", "drawOldConn"},
    {"mousebuttonInput", "mousebuttonConn"},
    {"bitmapInput", "bitmapConn"},
    {"argbInput", "argbConn"},
};

// Record can be either symbol class, as both have the three members set here. The kind is looked
// up once and its pointer kept, so it has to be findable by name at this moment; a kind registered
// later does not reach a record already made.
template <typename Record>
Record* NewNameRecord(const CString& connectorName, const CString& kindName)
{
    auto record = new Record;
    record->m_connectorName = connectorName;
    record->m_kindName = kindName;
    record->m_pKind = FindConnectorSymbol(kindName);
    return record;
}

// Goes through the two public Add functions, so a name from the tables and a name added by another
// caller get the same kind of record.
void RegisterAllNames()
{
    for (const NameRow& row : kOutputNames)
        AddOutputConnectorName(row.connectorName, row.kindName);
    for (const NameRow& row : kInputNames)
        AddInputConnectorName(row.connectorName, row.kindName);
}

} // namespace

// Does not check for an existing entry: a repeated name gets a further record and the earlier one
// stays.
void AddOutputConnectorName(const CString& connectorName, const CString& kindName)
{
    OutputConnectorNames.Add(NewNameRecord<COutputConnectorSymbol>(connectorName, kindName));
}

void AddInputConnectorName(const CString& connectorName, const CString& kindName)
{
    InputConnectorNames.Add(NewNameRecord<CInputConnectorSymbol>(connectorName, kindName));
}

void RegisterConnectorNames()
{
    // As with the kinds: once per process, and a second thread waits for the first.
    static std::once_flag registered;
    // If RegisterAllNames threw, the flag would stay unset and the next call would run it again
    // from the first row.
    std::call_once(registered, RegisterAllNames);
}
