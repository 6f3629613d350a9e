// The small edit boxes: what each of the eight types does with an arriving event, with a
// control and without one; typing; bounds, formats and booleans; named values by caption;
// the after-load pass; preset values from state snapshots.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <string>
#include <vector>
#include "engine/InstInput.h"
#include "engine/InstOutput.h"
#include "engine/PassStamp.h"
#include "frontpanel/InstEdit.h"
#include "platform/EditCtrl.h"
#include "tests/frontpanel/edits/EditHarness.h"
#include "tests/support/MessageRecorder.h"

namespace {

using Calls = std::vector<std::string>;

// The connector names of the box's pins by the kind the type's record gives them.
const char* OutputNameFor(const char* key)
{
    // Copied into a std::string so that == compares the characters; on the bare pointers it would
    // compare addresses.
    std::string k = key;
    if (k == "EditSmallIntPreset")
        return "intOutput";
    if (k == "EditSmallBoolean")
        return "binaryOutput";
    // The format box belongs here and not in SourceNameFor: it takes a float in and gives text
    // out.
    if (k == "EditSmallString" || k == "EditSmallFormatFloat")
        return "stringOutput";
    // Both float boxes end here, and so does a key that none of the tests above matches.
    return "floatOutput";
}
const char* SourceNameFor(const char* key)
{
    std::string k = key;
    if (k == "EditSmallIntPreset")
        return "intOutput";
    if (k == "EditSmallBoolean")
        return "binaryOutput";
    // EditSmallFormatFloat is left out on purpose and falls through to the float name, since what
    // feeds a format box is a number.
    if (k == "EditSmallString")
        return "stringOutput";
    return "floatOutput";
}
// Worked out from the output's name, so the two ends of the link agree in kind:
// EditSmallFormatFloat gives stringOutput, which gives stringInput.
const char* SinkNameFor(const char* key)
{
    std::string out = OutputNameFor(key);
    return out == "intOutput"      ? "intInput"
           : out == "binaryOutput" ? "binaryInput"
           : out == "stringOutput" ? "stringInput"
                                   : "floatInput";
}

// A box of the type, with a probe feeding input 0 and a probe at output 0.
struct Wired {
    CInstEdit* box;
    // Its m_floatAnswer, m_intAnswer, m_boolAnswer and m_stringAnswer are what the box gets when
    // it pulls input 0, so a test sets them before it triggers.
    CRecordingInst* source;
    // Records what the box sends. A test also pulls through this probe's input 0 to ask the box
    // for its value.
    CRecordingInst* sink;
};

// Makes the box without a control; a test that needs one draws the box afterwards. A test that
// draws several boxes gives each its own y so that they stand apart.
Wired MakeWired(EditBench& bench, const char* key, const char* caption = "", int y = 0)
{
    Wired w;
    w.box = bench.Add<CInstEdit>(EditBench::ToolboxRecord(key), 0, y);
    w.box->m_caption = caption;
    w.source = bench.Source(w.box, 0, SourceNameFor(key));
    w.sink = bench.Sink(w.box, SinkNameFor(key));
    return w;
}

class SmallBox : public testing::Test {
protected:
    // New for each test, as gtest builds a fixture object per test. PassStampCounter is not part
    // of it, so tests read the counter first and compare against that reading instead of a fixed
    // number.
    EditBench bench;
};

TEST_F(SmallBox, EveryTypeRecordHasItsEditArea)
{
    for (const char* key : {"EditSmallFloat", "EditSmallString", "EditSmallFormatFloat", "EditSmallBoolean",
                            "EditSmallFloatPreset", "EditSmallIntPreset"}) {
        // One recorder per key, so that a message is charged to the type whose box was just drawn.
        MessageRecorder rec;
        auto* box = bench.Add<CInstEdit>(EditBench::ToolboxRecord(key), 0, 0);
        bench.Draw(box);
        EXPECT_TRUE(box->HasEditWindow()) << key;
        EXPECT_TRUE(rec.Texts().empty()) << key;
    }
}

// An event at input 0, by type, caption and whether the box has a control: the text the
// box keeps, and what reaches output 0 (none, the incoming stamp, or a fresh one, always
// with the box as the sender).
TEST_F(SmallBox, WhatEachTypeDoesWithAnArrivingEvent)
{
    // None: nothing reaches the sink. Incoming: the event's own stamp, 700, is passed on. Fresh:
    // the box took a new stamp from the counter.
    enum Fire { None, Incoming, Fresh };
    struct Row {
        const char* key;
        const char* caption;
        bool window;
        const char* text; // the box's text before the event, then after it
        const char* after;
        Fire fire;
    };
    const Row rows[] = {
        {"EditSmallFloat", "", false, "", "2.500000", Fresh},
        {"EditSmallFloat", "", true, "", "2.500000", Fresh},
        {"EditSmallFloat", "_max", false, "9", "9", Incoming},
        {"EditSmallFloat", "_min", true, "9", "9", Incoming},
        {"EditSmallFloatPreset", "", false, "", "2.500000", Fresh},
        {"EditSmallFloatPreset", "", true, "", "2.500000", Fresh},
        {"EditSmallIntPreset", "", false, "", "-3", Fresh},
        {"EditSmallIntPreset", "", true, "", "-3", Fresh},
        {"EditSmallBoolean", "", false, "false", "true", None},
        {"EditSmallBoolean", "", true, "false", "true", Fresh}, // the control's notification fires
        {"EditSmallBoolean", "_max", true, "false", "true", None}, // not shown, so not fired
        {"EditSmallFormatFloat", "", false, "%.2f", "%.2f", Incoming},
        {"EditSmallFormatFloat", "", true, "%.2f", "%.2f", Incoming},
        {"EditSmallString", "", false, "", "from input", None},
        {"EditSmallString", "", true, "", "from input", Fresh},
    };
    int y = 0;
    for (const Row& row : rows) {
        std::string what = std::string(row.key) + " '" + row.caption + "' window " + (row.window ? "yes" : "no");
        Wired w = MakeWired(bench, row.key, row.caption, y);
        y += 8;
        // The text has to be set before the draw, because the control takes its first text from
        // the box when it is made.
        w.box->m_text = row.text;
        if (row.window)
            bench.Draw(w.box);
        ASSERT_EQ(row.window, w.box->HasEditWindow()) << what;
        // The same four answers serve each row; the type decides which one is pulled. A float box
        // turns 2.5 into "2.500000", an integer box shows -3, a boolean box "true".
        w.source->m_floatAnswer = 2.5f;
        w.source->m_intAnswer = -3;
        w.source->m_boolAnswer = true;
        w.source->m_stringAnswer = "from input";

        // Read before the event, this is the lower end of the range for a fresh stamp: one taken
        // during the event is at least this and below the counter's value afterwards.
        UINT before = PassStampCounter.load();
        w.source->m_outputs.GetAt(0)->TriggerId(w.source, 700);
        EXPECT_STREQ(row.after, w.box->m_text.GetString()) << what;
        // With a bound caption an arriving value is not written to the control, so for those rows
        // the box's own text is the whole check.
        if (row.window && std::string(row.caption) != "_max" && std::string(row.caption) != "_min")
            EXPECT_STREQ(row.after, w.box->GetEdit()->GetWindowText().GetString()) << what;
        std::vector<std::string> fires = EditBench::Triggers(w.sink);
        if (row.fire == None) {
            EXPECT_TRUE(fires.empty()) << what;
            continue;
        }
        // Must stop the test on failure, since fires[0] is read next.
        ASSERT_EQ(1u, fires.size()) << what;
        // A recorded trigger reads as sender, comma, stamp. With the comma included, a sender
        // whose name merely begins the same does not match, and the rest of the string is the
        // stamp's number.
        std::string sender = EditBench::Sender(w.box) + ",";
        ASSERT_EQ(0u, fires[0].find(sender)) << what << ": " << fires[0];
        UINT stamp = UINT(std::stoul(fires[0].substr(sender.size())));
        if (row.fire == Incoming)
            EXPECT_EQ(700u, stamp) << what;
        else
            EXPECT_TRUE(stamp >= before && stamp < PassStampCounter.load()) << what << ": " << stamp;
    }
}

// A value that arrives before the box has its control, or a snapshot's value set then,
// shows in the control from its first draw on.
TEST_F(SmallBox, AValueTakenBeforeTheControlIsMadeShowsInIt)
{
    // The columns text and shown are the box's text before the value arrives and the text expected
    // in both box and control after the first draw.
    const struct {
        const char* key;
        const char* caption;
        const char* text;
        bool snapshot;  // the value comes from a state snapshot, not an event
        const char* shown;
    } rows[] = {
        {"EditSmallFloat", "", "", false, "2.500000"},
        {"EditSmallFloat", "_max", "9", false, "9"},
        {"EditSmallFloatPreset", "", "", false, "2.500000"},
        {"EditSmallIntPreset", "", "", false, "-3"},
        {"EditSmallBoolean", "", "false", false, "true"},
        {"EditSmallFormatFloat", "", "%.2f", false, "%.2f"},
        {"EditSmallString", "", "", false, "from input"},
        {"EditSmallFloatPreset", "", "1", true, "0.750000"},
        {"EditSmallIntPreset", "", "1", true, "0"},
    };
    int y = 0;
    for (const auto& row : rows) {
        const std::string what = std::string(row.key) + " '" + row.caption + (row.snapshot ? "' snapshot" : "' event");
        Wired w = MakeWired(bench, row.key, row.caption, y);
        y += 8;
        w.box->m_text = row.text;
        if (row.snapshot) {
            // The 0.75 becomes "0.750000" in the float preset box and "0" in the integer one,
            // which cuts the fraction off.
            w.box->SetPresetValue(0.75f);
        } else {
            w.source->m_floatAnswer = 2.5f;
            w.source->m_intAnswer = -3;
            w.source->m_boolAnswer = true;
            w.source->m_stringAnswer = "from input";
            w.source->m_outputs.GetAt(0)->TriggerId(w.source, 700);
        }
        // Neither the event nor the snapshot may make the control itself; otherwise the draw below
        // would not be what carries the value over.
        ASSERT_FALSE(w.box->HasEditWindow()) << what;
        bench.Draw(w.box);
        ASSERT_TRUE(w.box->HasEditWindow()) << what;
        EXPECT_STREQ(row.shown, w.box->GetEdit()->GetWindowText().GetString()) << what;
        EXPECT_STREQ(row.shown, w.box->m_text.GetString()) << what;
    }
}

// Unlike the edit base, a small box handles every event, whatever its stamp.
TEST_F(SmallBox, EveryEventIsHandledEvenWithTheSameStamp)
{
    Wired w = MakeWired(bench, "EditSmallFloat");
    // Three values under the one stamp 42. Were repeats dropped, the box would stay at 1 and the
    // sink would see one trigger instead of three.
    for (float v : {1.0f, 2.0f, 3.0f}) {
        w.source->m_floatAnswer = v;
        w.source->m_outputs.GetAt(0)->TriggerId(w.source, 42);
    }
    EXPECT_FLOAT_EQ(3.0f, w.box->GetFloat(0, 0));
    EXPECT_EQ(3u, EditBench::Triggers(w.sink).size());
}

// The preset pin carries no number: an event there leaves the value alone.
TEST_F(SmallBox, PresetBoxesIgnoreEventsAtThePresetPin)
{
    for (const char* key : {"EditSmallFloatPreset", "EditSmallIntPreset"}) {
        Wired w = MakeWired(bench, key);
        // Gives the box a known text that the event must leave as it is.
        w.box->SetPresetValue(4.0f);
        // The last argument is the input's index, 1 for the preset pin; the 1 before it is the
        // stamp.
        w.box->TriggerId(w.source, 1, 1);
        EXPECT_STREQ(std::string(key) == "EditSmallIntPreset" ? "4" : "4.000000", w.box->m_text.GetString());
        EXPECT_TRUE(EditBench::Triggers(w.sink).empty()) << key;
    }
}

// With 5 in the box, _max answers the smaller of 5 and the input (7 gives 5, 3 gives 3) and _min
// the larger (3 gives 5). An input that is not a number gives the bound itself. Without a caption
// the input plays no part in the answer.
TEST_F(SmallBox, ATypedNumberBoundsTheInput)
{
    struct Row {
        const char* caption;
        float input;
        float answer;
    };
    const Row rows[] = {
        {"_max", 3.0f, 3.0f}, {"_max", 7.0f, 5.0f}, {"_max", 5.0f, 5.0f}, {"_max", NAN, 5.0f},
        {"_min", 3.0f, 5.0f}, {"_min", 7.0f, 7.0f}, {"_min", NAN, 5.0f},  {"", 7.0f, 0.0f},
    };
    for (bool typed : {false, true}) {
        for (const Row& row : rows) {
            // A bench per case, so no box, link or control is carried over from the row before.
            EditBench local;
            Wired w = MakeWired(local, "EditSmallFloat", row.caption);
            if (typed) {
                local.Draw(w.box);
                TypeInto(w.box->GetEdit(), "5");
            } else {
                // Sets the text alone and leaves the float at 0. That _max still cuts 7 to 5 shows
                // that the bound is read from the text, not from m_fValue.
                w.box->m_text = "5";
            }
            w.source->m_floatAnswer = row.input;
            // An unbounded box answers the float it holds: 5 when typed, 0 from a bare text.
            float expected = std::string(row.caption).empty() && typed ? 5.0f : row.answer;
            // Pulled with no event after the input was set, so the box must fetch the input and
            // apply the bound while it answers.
            EXPECT_FLOAT_EQ(expected, w.sink->m_inputs.GetAt(0)->GetFloat(TakePassStamp()))
                << "'" << row.caption << "' " << row.input << (typed ? " typed" : "");
        }
    }
}

// A format is applied when it holds exactly one floating conversion with no length and no starred
// width, within the size bound. Other text comes back as it stands, so "%f %f" answers "%f %f". A
// doubled percent sign does not count as a conversion: "100%% at %.0f" with 7 gives "100% at 7".
TEST_F(SmallBox, AFormatBoxAnswersItsFloatInItsFormat)
{
    struct Row {
        const char* format;
        float value;
        const char* answer;
    };
    const Row rows[] = {
        {"%.2f", 3.14159f, "3.14"},
        {"%f", 0.5f, "0.500000"},
        {"gain %+08.3f dB", -1.5f, "gain -001.500 dB"},
        {"%e", 1500.0f, "1.500000e+03"},
        {"%G", 0.0001f, "0.0001"},
        {"100%% at %.0f", 7.0f, "100% at 7"},
        {"no conversion", 1.0f, "no conversion"},
        {"%d", 3.0f, "%d"},            // not a floating conversion: answered unchanged
        {"%s", 3.0f, "%s"},
        {"%n", 3.0f, "%n"},
        {"%f %f", 3.0f, "%f %f"},      // more than one conversion
        {"%Lf", 3.0f, "%Lf"},          // a length would read another argument type
        {"%*f", 3.0f, "%*f"},          // a width from the arguments
        {"%", 3.0f, "%"},
        {"%.2", 3.0f, "%.2"},
        {"%99999f", 3.0f, "%99999f"},  // a width beyond the bound
        {"%.1000f", 0.0f, nullptr},    // at the bound: formatted (checked by length)
    };
    Wired w = MakeWired(bench, "EditSmallFormatFloat");
    for (const Row& row : rows) {
        // One box serves all rows; the format is read anew from the text each time, with no
        // control involved.
        w.box->m_text = row.format;
        w.source->m_floatAnswer = row.value;
        w.source->m_outputs.GetAt(0)->TriggerId(w.source, TakePassStamp());
        CString answer = w.sink->m_inputs.GetAt(0)->GetString();
        // The null row is "%.1000f" with 0: one digit, the point and 1000 decimals make 1002
        // characters.
        if (row.answer)
            EXPECT_STREQ(row.answer, answer.GetString()) << row.format;
        else
            EXPECT_EQ(1002, answer.GetLength()) << row.format;
    }
}

TEST_F(SmallBox, TypingFiresTheOutputOfEachType)
{
    struct Row {
        const char* key;
        const char* typed;
        int fires;
    };
    // "maybe" is neither true nor false, so the boolean box has no new value to send. What is
    // typed into a format box is a format, not a value, and it does not fire either.
    const Row rows[] = {
        {"EditSmallFloat", "1.5", 1},   {"EditSmallFloatPreset", "1.5", 1}, {"EditSmallIntPreset", "7", 1},
        {"EditSmallString", "abc", 1},  {"EditSmallBoolean", "true", 1},    {"EditSmallBoolean", "false", 1},
        {"EditSmallBoolean", "maybe", 0}, {"EditSmallFormatFloat", "%.1f", 0},
    };
    int y = 0;
    for (const Row& row : rows) {
        Wired w = MakeWired(bench, row.key, "", y);
        y += 8;
        bench.Draw(w.box);
        // The fire takes the counter's value as it stands before the typing, so the stamp can be
        // compared exactly below.
        UINT before = PassStampCounter.load();
        TypeInto(w.box->GetEdit(), row.typed);
        std::vector<std::string> fires = EditBench::Triggers(w.sink);
        // Also guards fires[0] below, which exists just for the rows that fire.
        ASSERT_EQ(size_t(row.fires), fires.size()) << row.key << " " << row.typed;
        if (row.fires)
            EXPECT_EQ(EditBench::Sender(w.box) + "," + std::to_string(before), fires[0]) << row.key;
    }
}

TEST_F(SmallBox, TypedTextGivesEachValue)
{
    Wired ints = MakeWired(bench, "EditSmallIntPreset", "", 0);
    Wired bools = MakeWired(bench, "EditSmallBoolean", "", 10);
    Wired strings = MakeWired(bench, "EditSmallString", "", 20);
    for (Wired* w : {&ints, &bools, &strings})
        bench.Draw(w->box);
    TypeInto(ints.box->GetEdit(), "7");
    EXPECT_EQ(7, ints.sink->m_inputs.GetAt(0)->GetInt(TakePassStamp()));
    // Typing sets the float beside the integer. A snapshot differs: there the integer box's float
    // stays 0 (see PresetValuesOfStateSnapshots).
    EXPECT_FLOAT_EQ(7.0f, ints.box->m_fValue);
    TypeInto(bools.box->GetEdit(), "true");
    EXPECT_TRUE(bools.sink->m_inputs.GetAt(0)->GetBool());
    EXPECT_EQ(1, bools.box->m_bValue);
    TypeInto(bools.box->GetEdit(), "perhaps");
    EXPECT_EQ(1, bools.box->m_bValue) << "other text leaves the boolean";
    TypeInto(strings.box->GetEdit(), "typed text");
    EXPECT_STREQ("typed text", strings.sink->m_inputs.GetAt(0)->GetString().GetString());
    // The string box also sends the text on as a string event.
    std::string last = strings.sink->m_calls.back();
    // Compared as a prefix, because the stamp that follows the comma is not known here.
    EXPECT_EQ(0u, last.find("SetString(\"typed text\",")) << last;
}

// Named value pairs through parameter boxes, by caption.
TEST_F(SmallBox, NamedValuesByCaption)
{
    struct Row {
        const char* caption;
        const char* text;
        const char* name;
        const char* value;
        const char* passed; // the SetNamedValue call at output 0, or null
        const char* shown;  // the box's text afterwards
    };
    // A plain caption names a parameter: a pair of that name sets the text, and pairs of other
    // names pass as well but leave it. "name==" and "value==" let a pair through when its name or
    // value equals the text. "rename" puts the text in place of the name: ("old","3") leaves as
    // ("new","3").
    const Row rows[] = {
        {"cutoff", "", "cutoff", "0.5", "SetNamedValue(\"cutoff\",\"0.5\",11) @0", "0.5"},
        {"cutoff", "x", "res", "0.2", "SetNamedValue(\"res\",\"0.2\",11) @0", "x"},
        {"name==", "res", "res", "1", "SetNamedValue(\"res\",\"1\",11) @0", "res"},
        {"name==", "res", "cut", "1", nullptr, "res"},
        {"value==", "1", "a", "1", "SetNamedValue(\"a\",\"1\",11) @0", "1"},
        {"value==", "1", "a", "2", nullptr, "1"},
        {"rename", "new", "old", "3", "SetNamedValue(\"new\",\"3\",11) @0", "new"},
    };
    for (const Row& row : rows) {
        EditBench local;
        CSymbol* record = local.Schematic().Record("EditSmallParam", {"stringInput"}, {"stringOutput"});
        auto* box = local.Add<CInstEdit>(record);
        // The type id follows from the record's name. If it did not, the rows would test some
        // other type.
        ASSERT_EQ(CInstEdit::kSmallParam, box->m_typeId);
        box->m_caption = row.caption;
        box->m_text = row.text;
        CRecordingInst* sink = local.Sink(box, "stringInput");
        sink->m_inputs.GetAt(0)->GetLink(0); // linked
        // The stamp 11 must come out unchanged in the pair that is passed on.
        box->SetNamedValue(row.name, row.value, 11, 0);
        EXPECT_EQ(row.passed ? Calls{row.passed} : Calls{}, sink->m_calls) << row.caption << " " << row.name;
        EXPECT_STREQ(row.shown, box->m_text.GetString()) << row.caption;
    }
}

TEST_F(SmallBox, TriggerToParameterShowsItsValueAndSendsOnTrigger)
{
    CSymbol* record =
        bench.Schematic().Record("EditSmallTriggerToParam", {"stringInput", "triggerInput"}, {"stringOutput"});
    auto* box = bench.Add<CInstEdit>(record);
    ASSERT_EQ(CInstEdit::kSmallTriggerToParam, box->m_typeId);
    box->m_caption = "cutoff";
    CRecordingInst* sink = bench.Sink(box, "stringInput");
    // A pair with a name other than the caption must leave no trace in the text; the next one
    // matches and is shown.
    box->SetNamedValue("other", "1", 5, 0);
    box->SetNamedValue("cutoff", "0.75", 6, 0);
    EXPECT_STREQ("0.75", box->m_text.GetString());
    EXPECT_TRUE(sink->m_calls.empty()) << "a pair is shown, not passed";
    // Input 1 is the trigger pin. The pair is put together from caption and text at this moment
    // and carries the trigger's stamp, 321.
    box->TriggerId(box, 321, 1);
    EXPECT_EQ(Calls{"SetNamedValue(\"cutoff\",\"0.75\",321) @0"}, sink->m_calls);
}

TEST_F(SmallBox, ATypedParameterSendsItsPairAndTheTextUpstream)
{
    for (const char* caption : {"cutoff", "rename"}) {
        EditBench local;
        CSymbol* record = local.Schematic().Record("EditSmallParam", {"stringInput"}, {"stringOutput"});
        // The hand-made record has no edit area of its own; without this one the draw would report
        // it missing and make no control to type into.
        record->AddArea(1, 0, 10, 2);
        auto* box = local.Add<CInstEdit>(record);
        box->m_caption = caption;
        CRecordingInst* source = local.Source(box, 0, "stringOutput");
        CRecordingInst* sink = local.Sink(box, "stringInput");
        local.Draw(box);
        UINT counter = PassStampCounter.load();
        TypeInto(box->GetEdit(), "0.7");
        // Under "rename" the text is a name, not a value, so typing sends nothing in either
        // direction.
        if (std::string(caption) == "rename") {
            EXPECT_TRUE(sink->m_calls.empty());
            EXPECT_TRUE(source->m_calls.empty());
            continue;
        }
        EXPECT_EQ(Calls{"SetNamedValue(\"cutoff\",\"0.7\"," + std::to_string(counter) + ") @0"}, sink->m_calls);
        // The text also goes back against the direction of the link, to the component that feeds
        // input 0.
        EXPECT_EQ(Calls{"SetStringLeft(0,\"0.7\") @0"}, source->m_calls);
        EXPECT_EQ(counter, PassStampCounter.load()) << "the pair takes the counter without raising it";
    }
}

TEST_F(SmallBox, TheAfterLoadPass)
{
    CSymbol* record = bench.Schematic().Record("EditSmallParam", {"stringInput"}, {"stringOutput"});
    auto* param = bench.Add<CInstEdit>(record);
    param->m_caption = "cutoff";
    param->m_text = "0.3";
    auto* filter = bench.Add<CInstEdit>(record);
    // A filter holds no pair of its own, so the pass has nothing to send for it.
    filter->m_caption = "name==";
    CRecordingInst* paramSink = bench.Sink(param, "stringInput");
    CRecordingInst* filterSink = bench.Sink(filter, "stringInput");
    Wired boolean = MakeWired(bench, "EditSmallBoolean");
    boolean.box->m_text = "true";
    Wired number = MakeWired(bench, "EditSmallFloat");
    number.box->m_text = "0.25";
    // Set by hand, because assigning m_text does not touch the float that the box answers.
    number.box->m_fValue = 0.25f;

    // Read before the pass, since the parameter's pair goes out under the counter's value at that
    // time.
    UINT stamp = PassStampCounter.load();
    bench.Root()->InitValues();
    EXPECT_EQ(Calls{"SetNamedValue(\"cutoff\",\"0.3\"," + std::to_string(stamp) + ") @0"}, paramSink->m_calls);
    EXPECT_TRUE(filterSink->m_calls.empty());
    // The pass turned the text "true" into the value without telling the sink.
    EXPECT_EQ(1, boolean.box->m_bValue);
    EXPECT_TRUE(boolean.sink->m_calls.empty());
    // A constant box sends nothing; what it holds is there for every pull.
    EXPECT_TRUE(number.sink->m_calls.empty());
    EXPECT_FLOAT_EQ(0.25f, number.sink->m_inputs.GetAt(0)->GetFloat(TakePassStamp()));
}

TEST_F(SmallBox, RenameBroadcastSendsTheTextOfStringAndParameterBoxes)
{
    Wired text = MakeWired(bench, "EditSmallString");
    text.box->m_text = "hello";
    CSymbol* record = bench.Schematic().Record("EditSmallParam", {"stringInput"}, {"stringOutput"});
    auto* param = bench.Add<CInstEdit>(record);
    param->m_caption = "gain";
    param->m_text = "2";
    CRecordingInst* paramSink = bench.Sink(param, "stringInput");
    UINT stamp = PassStampCounter.load();
    bench.Root()->RenameBroadcast();
    EXPECT_EQ(Calls{"SetString(\"hello\"," + std::to_string(stamp) + ") @0"}, text.sink->m_calls);
    // Each send takes a stamp of its own: the string box has the first and the parameter box the
    // next one.
    EXPECT_EQ(Calls{"SetNamedValue(\"gain\",\"2\"," + std::to_string(stamp + 1) + ") @0"}, paramSink->m_calls);
}

TEST_F(SmallBox, PresetValuesOfStateSnapshots)
{
    struct Row {
        const char* key;
        float value;
        const char* text;
        int integer;
        float real;
    };
    // The integer box cuts towards zero, so 2.7 gives 2 and -2.7 gives -2. Not-a-number gives 0,
    // and 1e20 stops at INT_MAX instead of overflowing. Its float stays 0 throughout.
    const Row rows[] = {
        {"EditSmallFloatPreset", 0.25f, "0.250000", 0, 0.25f},
        {"EditSmallFloatPreset", -3.5f, "-3.500000", 0, -3.5f},
        {"EditSmallIntPreset", 2.7f, "2", 2, 0.0f},
        {"EditSmallIntPreset", -2.7f, "-2", -2, 0.0f},
        {"EditSmallIntPreset", NAN, "0", 0, 0.0f},
        {"EditSmallIntPreset", 1e20f, "2147483647", INT_MAX, 0.0f},
        {"EditSmallFloat", 9.0f, "old", 0, 0.0f}, // not a preset control: nothing
    };
    for (const Row& row : rows) {
        EditBench local;
        Wired w = MakeWired(local, row.key);
        // Drawn before the text is set, so the control starts out empty. That it is still empty at
        // the end shows that neither "old" nor the new value was written to it.
        local.Draw(w.box);
        w.box->m_text = "old";
        w.box->SetPresetValue(row.value);
        EXPECT_STREQ(row.text, w.box->m_text.GetString()) << row.key << " " << row.value;
        EXPECT_EQ(row.integer, w.box->m_nValue) << row.key << " " << row.value;
        // For the not-a-number row the text and the integer are the whole check.
        if (!std::isnan(row.value))
            EXPECT_FLOAT_EQ(row.real, w.box->m_fValue) << row.key;
        EXPECT_TRUE(w.sink->m_calls.empty()) << "nothing travels";
        EXPECT_STREQ("", w.box->GetEdit()->GetWindowText().GetString()) << "the control is not touched";
    }
}

TEST_F(SmallBox, DestroyAndCreateWindowControlsKeepTheText)
{
    Wired w = MakeWired(bench, "EditSmallString");
    bench.Draw(w.box);
    TypeInto(w.box->GetEdit(), "before");
    int id = w.box->controlId;
    // Takes the control away but not the text, from which the next draw fills a new control.
    w.box->DestroyWindowControls();
    EXPECT_EQ(nullptr, w.box->GetEdit());
    EXPECT_STREQ("before", w.box->m_text.GetString());
    bench.Draw(w.box);
    ASSERT_TRUE(w.box->HasEditWindow());
    EXPECT_STREQ("before", w.box->GetEdit()->GetWindowText().GetString());
    EXPECT_EQ(id, w.box->controlId) << "the box keeps its id";
    // Called while a control is already there: the box must still have one afterwards, under the
    // same id.
    w.box->CreateWindowControls();
    ASSERT_TRUE(w.box->HasEditWindow());
    EXPECT_EQ(id, w.box->GetEdit()->GetDlgCtrlID());
}

TEST_F(SmallBox, AnswersItsFrontBox)
{
    Wired w = MakeWired(bench, "EditSmallFloat");
    w.box->m_frontX = 3;
    // 250 and the height of -2 must come back as they are, not cut to some range.
    w.box->m_frontY = 250;
    w.box->m_frontWidth = 40;
    w.box->m_frontHeight = -2;
    EXPECT_EQ(3.0, w.box->GetFrontX());
    EXPECT_EQ(250.0, w.box->GetFrontY());
    EXPECT_EQ(40.0, w.box->GetFrontWidth());
    EXPECT_EQ(-2.0, w.box->GetFrontHeight());
}

TEST_F(SmallBox, AMissingAreaIsReportedOncePerBox)
{
    MessageRecorder rec;
    // No AddArea here, which is what makes the draw report. Both boxes share this record, so two
    // messages show that the report is kept per box and not per record.
    CSymbol* record = bench.Schematic().Record("EditSmallString", {"stringInput"}, {"stringOutput"});
    auto* first = bench.Add<CInstEdit>(record);
    auto* second = bench.Add<CInstEdit>(record);
    // Six draws in all, yet one message for each box: a repeated draw stays silent.
    for (int i = 0; i < 3; ++i) {
        bench.Draw(first);
        bench.Draw(second);
    }
    EXPECT_EQ(2u, rec.Texts().size());
    EXPECT_TRUE(rec.Saw("CInstEdit::Draw> pNamedArea!=NULL"));
    EXPECT_FALSE(first->HasEditWindow());
}

}
