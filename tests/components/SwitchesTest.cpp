// The selection, comparison, switch and change-trigger components: each one's event policy
// in one table, then their answers, through real connectors and links to recording
// producers and a recording consumer.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>
#include "components/InstBSelString.h"
#include "components/InstBoolFallTrigger.h"
#include "components/InstBoolRiseTrigger.h"
#include "components/InstComp.h"
#include "components/InstConvIntToTrigger.h"
#include "components/InstIntChangeTrigger.h"
#include "components/InstLSwitch.h"
#include "components/InstLSwitchInt.h"
#include "components/InstTSwitch.h"
#include "engine/PassStamp.h"
#include "tests/support/ProbedComponent.h"
#include "tests/support/RecordingInst.h"
#include "tests/support/SchematicBuilder.h"

namespace {

using SwitchFixture = ProbedComponent;

using Maker = std::function<CInst*(SwitchFixture&)>;

template <typename T>
Maker Of(const char* key, std::vector<const char*> inputs, const char* output)
{
    // The capture copies the vector and the two pointers. The pointers lead to string literals,
    // which live as long as the program, so a maker held in a namespace constant can run in any
    // later test and build into a different fixture each time.
    return [=](SwitchFixture& f) -> CInst* { return f.Make<T>(key, inputs, output); };
}

// The position in the input list is the index the tests give to TriggerId and the number they give
// to Source. The selector is therefore steered through source 2, and the TSwitch makers below have
// their trigger at index 1.
const Maker kBSelString = Of<CInstBSelString>("BSelString", {"stringInput", "stringInput", "binaryInput"}, "stringOutput");
// Both comparisons are built from the same class. The record's key and its input types are what
// differ, so the two makers check that the class picks its value type from the record.
const Maker kCompString = Of<CInstComp>("CompString", {"stringInput", "stringInput"}, "binaryOutput");
const Maker kCompInt = Of<CInstComp>("CompInt", {"intInput", "intInput"}, "binaryOutput");
const Maker kLSwitchBoolean = Of<CInstLSwitch>("LSwitchBoolean", {"binaryInput", "binaryInput"}, "binaryOutput");
const Maker kLSwitchFloat = Of<CInstLSwitch>("LSwitchFloat", {"floatInput", "floatInput"}, "floatOutput");
const Maker kLSwitchString = Of<CInstLSwitch>("LSwitchString", {"stringInput", "stringInput"}, "stringOutput");
const Maker kLSwitchInt = Of<CInstLSwitchInt>("LSwitchInt", {"intInput", "intInput"}, "intOutput");
const Maker kTSwitchBoolean = Of<CInstTSwitch>("TSwitchBoolean", {"binaryInput", "triggerInput"}, "binaryOutput");
const Maker kTSwitchString = Of<CInstTSwitch>("TSwitchString", {"stringInput", "triggerInput"}, "stringOutput");
const Maker kTSwitchInt = Of<CInstTSwitch>("TSwitchInt", {"intInput", "triggerInput"}, "intOutput");
const Maker kTSwitchFloat = Of<CInstTSwitch>("TSwitchFloat", {"floatInput", "triggerInput"}, "floatOutput");
const Maker kIntToTrigger = Of<CInstConvIntToTrigger>("ConvIntToTrigger", {"intInput"}, "triggerOutput");

}  // namespace

TEST(Switches, EventPolicyOfEveryComponent)
{
    enum class Policy {
        // Three events tell the policies apart: stamp 5 at input 0, stamp 5 at the last input,
        // stamp 6 at the last input. The two relays let all three through and differ in the
        // sender.
        Relay,          // every event, the sender and stamp it came with
        OwnRelay,       // every event, this component and the stamp
        // Here the second event is dropped, because stamp 5 has already been passed on. With
        // AtInputOnly the first one is dropped, because it arrives at input 0. Both leave one
        // event with stamp 5 and one with stamp 6.
        OncePerStamp,   // one event per stamp, this component and the stamp
        AtInputOnly,    // only events at the named input, this component and the stamp
    };
    struct Case {
        const char* name;
        Maker make;
        Policy policy;
        // The rows with another policy carry a 0 that no branch reads.
        int firingInput;  // for AtInputOnly
    };
    const Case cases[] = {
        {"BSelString", kBSelString, Policy::AtInputOnly, 2},
        {"CompString", kCompString, Policy::OwnRelay, 0},
        {"CompInt", kCompInt, Policy::OwnRelay, 0},
        {"LSwitchBoolean", kLSwitchBoolean, Policy::OncePerStamp, 0},
        {"LSwitchFloat", kLSwitchFloat, Policy::OncePerStamp, 0},
        {"LSwitchString", kLSwitchString, Policy::OncePerStamp, 0},
        {"LSwitchInt", kLSwitchInt, Policy::OncePerStamp, 0},
        {"TSwitchBoolean", kTSwitchBoolean, Policy::AtInputOnly, 1},
        {"TSwitchString", kTSwitchString, Policy::AtInputOnly, 1},
        {"TSwitchInt", kTSwitchInt, Policy::AtInputOnly, 1},
        {"TSwitchFloat", kTSwitchFloat, Policy::AtInputOnly, 1},
        {"ConvIntToTrigger", kIntToTrigger, Policy::Relay, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new fixture for each row starts with an empty event record and a component that has
        // seen no stamp, so the stamps 5 and 6 can be reused in all rows.
        SwitchFixture f;
        CInst* component = c.make(f);
        CInst* sender = f.Source(0);
        // The converter has a single input, so last is 0 for it and its three events all arrive at
        // the same index.
        const int last = component->m_inputs.GetSize() - 1;
        component->TriggerId(sender, 5, 0);
        component->TriggerId(sender, 5, last);
        component->TriggerId(sender, 6, last);
        std::vector<std::string> expected;
        switch (c.policy) {
        case Policy::Relay: expected = {SwitchFixture::Event(sender, 5), SwitchFixture::Event(sender, 5), SwitchFixture::Event(sender, 6)}; break;
        case Policy::OwnRelay: expected = {SwitchFixture::Event(component, 5), SwitchFixture::Event(component, 5), SwitchFixture::Event(component, 6)}; break;
        case Policy::OncePerStamp: expected = {SwitchFixture::Event(component, 5), SwitchFixture::Event(component, 6)}; break;
        case Policy::AtInputOnly:
            // The expected list below holds only if the firing input is the last one: then the
            // event at input 0 is swallowed and the other two pass. A row naming another index
            // stops the test here instead of failing with a misleading list.
            ASSERT_EQ(c.firingInput, last);
            expected = {SwitchFixture::Event(component, 5), SwitchFixture::Event(component, 6)};
            break;
        }
        EXPECT_EQ(f.Fired(), expected);
    }
}

TEST(Switches, SelectorAnswersTheStringItsSelectInputNames)
{
    struct Case {
        const char* name;
        bool linkSelect;
        bool select;
        const char* expected;
    };
    const Case cases[] = {
        {"select true gives input 1", true, true, "second"},
        {"select false gives input 0", true, false, "first"},
        {"an unlinked select input gives input 0", false, false, "first"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SwitchFixture f;
        // The unlinked case uses a record with just the two string inputs, so there is no third
        // producer. That is also why source 2 is touched below only when the select input is
        // linked.
        CInst* sel = c.linkSelect ? kBSelString(f)
                                  : f.Make<CInstBSelString>("BSelString", {"stringInput", "stringInput"}, "stringOutput");
        f.Source(0)->m_stringAnswer = "first";
        f.Source(1)->m_stringAnswer = "second";
        if (c.linkSelect)
            f.Source(2)->m_boolAnswer = c.select;
        EXPECT_EQ(sel->GetString(0), CString(c.expected));
        // Both producers change, so the second request must give the new text whichever input is
        // selected. A selector that kept its first answer would still say "first" or "second".
        f.Source(0)->m_stringAnswer = "newer";
        f.Source(1)->m_stringAnswer = "newer";
        EXPECT_EQ(sel->GetString(0), CString("newer")) << "read again at every request";
    }
}

TEST(Switches, ComparisonsTestEquality)
{
    struct Case {
        const char* name;
        Maker make;
        int a, b;
        const char* sa;
        const char* sb;
        bool expected;
    };
    // Two rows set the other value type against the expected result: integers 1 and 1 with strings
    // "a" and "b" are equal for CompInt, and integers 1 and 2 with "x" twice are equal for
    // CompString. Reading the wrong type would flip them.
    const Case cases[] = {
        {"5 and 5", kCompInt, 5, 5, "", "", true},
        {"5 and 6", kCompInt, 5, 6, "", "", false},
        {"strings are not what CompInt compares", kCompInt, 1, 1, "a", "b", true},
        {"abc and abc", kCompString, 0, 0, "abc", "abc", true},
        {"abc and ABC", kCompString, 0, 0, "abc", "ABC", false},
        {"integers are not what CompString compares", kCompString, 1, 2, "x", "x", true},
        {"a prefix is not equal", kCompString, 0, 0, "ab", "abc", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SwitchFixture f;
        CInst* comp = c.make(f);
        // Answer sets all the values of a producer at once, in the order integer, float, boolean,
        // string. The producer can then reply to whichever request the component makes.
        f.Answer(0, c.a, 0.0f, false, c.sa);
        f.Answer(1, c.b, 0.0f, false, c.sb);
        EXPECT_EQ(comp->GetBool(0), c.expected);
    }

    SwitchFixture f;
    CInst* comp = kCompInt(f);
    // GetBool brings no stamp, so the comparison draws one from the shared counter for each input
    // it reads. With the counter at n, input 0 is asked with n and input 1 with n + 1. The counter
    // must be read right before the request, since anything that draws a stamp in between would
    // shift both numbers.
    const UINT fresh = PassStampCounter.load();
    comp->GetBool(0);
    EXPECT_EQ(f.Source(0)->m_calls, std::vector<std::string>{"GetInt(" + std::to_string(fresh) + ") @0"});
    EXPECT_EQ(f.Source(1)->m_calls, std::vector<std::string>{"GetInt(" + std::to_string(fresh + 1) + ") @0"});

    SchematicBuilder b;
    for (const char* key : {"CompInt", "CompString"}) {
        // The builder adds no producers, unlike the makers above, so neither input has anything to
        // read. Both sides then hold the same start value and the answer is true.
        CInstComp* lonely = b.Add<CInstComp>(b.Root(), b.Record(key, {"intInput", "intInput"}, {"binaryOutput"}));
        EXPECT_TRUE(lonely->GetBool(0)) << key << ": two unlinked inputs are equal";
    }
}

TEST(Switches, LastInputSwitchesAnswerFromTheInputThatFiredLast)
{
    struct Case {
        const char* name;
        Maker make;
        std::vector<std::pair<UINT, int>> events;  // (stamp, input)
        int selected;                              // whose values the requests answer
    };
    const std::vector<std::pair<UINT, int>> none;
    // In the row with stamp 3 at both inputs, the second event is ignored because its stamp has
    // been seen, so input 1 stays selected. An index of 7 does count as an event: it moves the
    // requests away from input 1 and back to input 0.
    const Case cases[] = {
        {"float before any event", kLSwitchFloat, none, 0},
        {"boolean after input 1", kLSwitchBoolean, {{3, 1}}, 1},
        {"string after 1 then 0", kLSwitchString, {{3, 1}, {4, 0}}, 0},
        {"the same stamp at both: the first", kLSwitchFloat, {{3, 1}, {3, 0}}, 1},
        {"int after input 1", kLSwitchInt, {{3, 1}}, 1},
        {"int: an index past the inputs reads input 0", kLSwitchInt, {{3, 1}, {4, 7}}, 0},
        {"float: an index past the inputs reads input 0", kLSwitchFloat, {{3, 1}, {4, 7}}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SwitchFixture f;
        CInst* sw = c.make(f);
        f.Answer(0, 10, 1.5f, false, "zero");
        f.Answer(1, 11, 2.5f, true, "one");
        // The sender is source 0 even when the event is meant for input 1. The switch has to go by
        // the index it is given, not by who sent the event.
        for (auto [stamp, input] : c.events)
            sw->TriggerId(f.Source(0), stamp, input);
        // An event can itself make a switch pull an integer from its input. Clearing the recorded
        // calls, which leaves the set answers in place, makes the float request below the one
        // entry in the list.
        f.Source(c.selected)->Clear();
        // Each switch answers all of these request types, not just the one in its name: the string
        // switch gives a float here too. The float comes first because its recorded call is
        // compared before the later requests add theirs.
        EXPECT_EQ(sw->GetFloat(42, 0), c.selected ? 2.5f : 1.5f);
        EXPECT_EQ(f.Source(c.selected)->m_calls, std::vector<std::string>{"GetFloat(42) @0"}) << "passed on with the stamp";
        EXPECT_EQ(sw->GetBool(0), c.selected == 1);
        EXPECT_EQ(sw->GetString(0), CString(c.selected ? "one" : "zero"));
    }
}

TEST(Switches, LastInputSwitchIntegers)
{
    // The integer switch passes the request on; the others answer the integer latched at the event.
    SwitchFixture f;
    CInst* sw = kLSwitchInt(f);
    f.Answer(0, 10, 0, false, "");
    f.Answer(1, 11, 0, false, "");
    sw->TriggerId(f.Source(1), 8, 1);
    // The producer changes after the event. The integer switch gives the new 12 because it asks
    // again with the stamp of the request, while a latched value would still be 11.
    f.Source(1)->m_intAnswer = 12;
    EXPECT_EQ(sw->GetInt(9, 0), 12);
    EXPECT_EQ(f.Source(1)->Last(), "GetInt(9) @0");

    for (const Maker& make : {kLSwitchBoolean, kLSwitchFloat, kLSwitchString}) {
        SwitchFixture g;
        CInst* latching = make(g);
        g.Answer(0, 10, 0, false, "");
        g.Answer(1, 11, 0, false, "");
        // Input 0 would answer 10, but the latching switches don't ask it: until the first event
        // their integer is the start value 0.
        EXPECT_EQ(latching->GetInt(1, 0), 0) << "nothing latched yet";
        latching->TriggerId(g.Source(1), 8, 1);
        EXPECT_EQ(g.Source(1)->Last(), "GetInt(8) @0") << "latched with the event's stamp";
        g.Source(1)->m_intAnswer = 12;
        // The 11 was fetched at the event with stamp 8. The producer says 12 by now, so getting 11
        // shows that the request was not passed on.
        EXPECT_EQ(latching->GetInt(9, 0), 11);
        // Stamp 9 is new, so it is the index 4 that keeps this event from latching. The integer
        // stays 11 and does not fall back to input 0, unlike the requests that are passed on.
        latching->TriggerId(g.Source(1), 9, 4);
        EXPECT_EQ(latching->GetInt(10, 0), 11) << "an index past the two inputs latches nothing";
    }
}

TEST(Switches, LatchesTakeTheirValueOnlyWhenTriggered)
{
    struct Case {
        const char* name;
        Maker make;
        // The # marks the place of a stamp that is known only at run time. Boolean and string
        // requests carry no stamp and so have no mark.
        std::string pull;  // the request the trigger makes of the value input, "" for the stamp-free ones
    };
    const Case cases[] = {
        {"TSwitchBoolean", kTSwitchBoolean, "GetBool() @0"},
        {"TSwitchString", kTSwitchString, "GetString() @0"},
        {"TSwitchInt", kTSwitchInt, "GetInt(#) @0"},
        {"TSwitchFloat", kTSwitchFloat, "GetFloat(#) @0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SwitchFixture f;
        CInstTSwitch* latch = static_cast<CInstTSwitch*>(c.make(f));
        f.Answer(0, 7, 7.5f, true, "seven");
        EXPECT_EQ(latch->GetString(0), CString());
        EXPECT_FALSE(latch->GetBool(0));
        EXPECT_EQ(latch->GetInt(1, 0), 0);
        EXPECT_EQ(latch->GetFloat(1, 0), 0.0f);
        // The value input fires while its producer already holds 7, 7.5, true and "seven". No pull
        // and no event may follow, because a latch reacts to its trigger input at index 1.
        latch->TriggerId(f.Source(0), 3, 0);
        EXPECT_TRUE(f.Source(0)->m_calls.empty()) << "the value input's event is ignored, and requests never pull";
        EXPECT_TRUE(f.Fired().empty());

        // The pull goes out with a new stamp from the shared counter, not with the 4 of the event.
        // The counter is therefore read immediately before the trigger.
        const UINT fresh = PassStampCounter.load();
        latch->TriggerId(f.Source(1), 4, 1);
        std::string pull = c.pull;
        if (pull.find('#') != std::string::npos)
            pull.replace(pull.find('#'), 1, std::to_string(fresh));
        EXPECT_EQ(f.Source(0)->m_calls, std::vector<std::string>{pull});
        // The producer moves on after the trigger. The requests below must still give the values
        // from the moment of the trigger, such as 7 for the integer latch and not 8.
        f.Answer(0, 8, 8.5f, false, "eight");
        // Only the type's own value is latched; the others keep their start values.
        EXPECT_EQ(latch->GetBool(0), std::string(c.name) == "TSwitchBoolean");
        EXPECT_EQ(latch->GetString(0), CString(std::string(c.name) == "TSwitchString" ? "seven" : ""));
        EXPECT_EQ(latch->GetInt(5, 0), std::string(c.name) == "TSwitchInt" ? 7 : 0);
        EXPECT_EQ(latch->GetFloat(5, 0), std::string(c.name) == "TSwitchFloat" ? 7.5f : 0.0f);
        // The ignored event at the value input left nothing behind, so the list holds just the
        // trigger's event, sent by the latch itself with the stamp 4.
        EXPECT_EQ(f.Fired(), std::vector<std::string>{SwitchFixture::Event(latch, 4)});
    }
}

TEST(Switches, ChangeTriggersFireOnTheirEdgeOnly)
{
    struct Case {
        const char* name;
        std::function<CInst*(SwitchFixture&)> make;
        // One number serves both value types: it is the integer answer, and the boolean answer is
        // whether it differs from 0.
        int atLoad;               // the input's value at load
        std::vector<int> values;  // the input's value at each event
        std::vector<int> fires;   // the events (by position) that fire
    };
    const Maker falls = Of<CInstBoolFallTrigger>("", {"binaryInput"}, "triggerOutput");
    const Maker rises = Of<CInstBoolRiseTrigger>("", {"binaryInput"}, "triggerOutput");
    const Maker changes = Of<CInstIntChangeTrigger>("", {"intInput"}, "triggerOutput");
    // The positions in fires count from 0. For a fall trigger loaded false and fed 1, 1, 0, 0, 1,
    // 0, the value drops at positions 2 and 5. For a change trigger loaded 0 and fed -1, 0, 0, -1,
    // just the repeated 0 at position 2 stays silent.
    const Case cases[] = {
        {"falls: loaded false, a rise fires nothing", falls, 0, {1, 1, 0, 0, 1, 0}, {2, 5}},
        {"falls: loaded true, the first fall fires", falls, 1, {0, 0}, {0}},
        {"rises: loaded true gives no event", rises, 1, {1, 0, 1}, {2}},
        {"rises: loaded false", rises, 0, {1, 1, 0, 1}, {0, 3}},
        {"changes: loaded 0, fed 3, 3, 4", changes, 0, {3, 3, 4}, {0, 2}},
        {"changes: loaded 3, fed 3, 3, 4", changes, 3, {3, 3, 4}, {2}},
        {"changes: back and forth", changes, 0, {-1, 0, 0, -1}, {0, 1, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SwitchFixture f;
        CInst* trigger = c.make(f);
        // The answer has to be set before InitValues, which reads it as the value to compare the
        // first event with. This is why a change trigger loaded with 3 ignores a first event that
        // also brings 3.
        f.Answer(0, c.atLoad, 0.0f, c.atLoad != 0, "");
        trigger->InitValues();
        EXPECT_TRUE(f.Fired().empty()) << "nothing fires at load";
        std::vector<std::string> expected;
        for (size_t i = 0; i < c.values.size(); ++i) {
            f.Answer(0, c.values[i], 0.0f, c.values[i] != 0, "");
            const UINT stamp = UINT(100 + i);
            trigger->TriggerId(f.Source(0), stamp, 0);
            // The expected events name the producer and its stamp, since these triggers pass on
            // the event they received instead of sending their own.
            for (int k : c.fires)
                if (size_t(k) == i)
                    expected.push_back(SwitchFixture::Event(f.Source(0), stamp));
        }
        EXPECT_EQ(f.Fired(), expected);
    }
}

TEST(Switches, ChangeTriggersPullWithTheRightStamps)
{
    SwitchFixture f;
    CInst* changes = Of<CInstIntChangeTrigger>("", {"intInput"}, "triggerOutput")(f);
    // Loading has no event to take a stamp from, so InitValues draws a new one. An event later
    // pulls with its own stamp, here 77.
    const UINT fresh = PassStampCounter.load();
    changes->InitValues();
    EXPECT_EQ(f.Source(0)->Last(), "GetInt(" + std::to_string(fresh) + ") @0");
    changes->TriggerId(f.Source(0), 77, 0);
    EXPECT_EQ(f.Source(0)->Last(), "GetInt(77) @0");

    SwitchFixture g;
    CInst* falls = Of<CInstBoolFallTrigger>("", {"binaryInput"}, "triggerOutput")(g);
    g.Source(0)->m_boolAnswer = true;
    // InitValues is not called here. The first event brings true and so arms the trigger without
    // firing it, and the change to false at stamp 2 is the fall.
    falls->TriggerId(g.Source(0), 1, 0);
    g.Source(0)->m_boolAnswer = false;
    falls->TriggerId(g.Source(0), 2, 9);
    EXPECT_EQ(g.Fired(), std::vector<std::string>{SwitchFixture::Event(g.Source(0), 2)})
        << "an event naming another index still reads the one input";
}
