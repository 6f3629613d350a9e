// The value and event arithmetic components: each one's event policy in one table, then
// their answers, through real connectors and links to recording producers and consumers.
#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>
#include "components/InstAdd.h"
#include "components/InstAddInt.h"
#include "components/InstExp2.h"
#include "components/InstFunc11.h"
#include "components/InstMathAbsFloat.h"
#include "components/InstMathAbsInt.h"
#include "components/InstMathDivFloat.h"
#include "components/InstMathMaxFloat.h"
#include "components/InstMathMinFloat.h"
#include "components/InstMathOneOverXFloat.h"
#include "components/InstMathSqrtFloat.h"
#include "components/InstMinus.h"
#include "components/InstMult.h"
#include "components/InstMultFloat.h"
#include "components/InstXYToAngle.h"
#include "engine/PassStamp.h"
#include "tests/support/RecordingInst.h"
#include "tests/support/SchematicBuilder.h"

namespace {

// A component with recording producers at its inputs and a recording consumer at output 0.
class ValueFixture {
public:
    // Builds the record, the component, one consumer on its output 0 and one producer for each
    // input, linked in list order, so that Source(i) feeds input i. Call it once for a fixture: a
    // second call would replace the consumer but append its producers, and Source(0) would still
    // belong to the first component.
    template <typename T>
    T* Make(const char* key, std::initializer_list<const char*> inputs, const char* output)
    {
        CSymbol* record = m_builder.Record(key, inputs, {output});
        T* component = m_builder.Add<T>(m_builder.Root(), record);
        CSymbol* consumerRecord = m_builder.Record("Consumer", {"floatInput"}, {});
        m_consumer = m_builder.Add<CRecordingInst>(m_builder.Root(), consumerRecord);
        m_builder.Link(component, 0, m_consumer, 0);
        int i = 0;
        for (const char* name : inputs) {
            // Drops the five letters of "Input" and appends "Output", so "floatInput" becomes
            // "float" and then "floatOutput", which gives the producer an output of the same kind
            // as the input it feeds. Input names must therefore end in "Input".
            CString outName = CString(name).Left(CString(name).GetLength() - 5) + "Output";
            CRecordingInst* source = m_builder.Add<CRecordingInst>(m_builder.Root(),
                                                                   m_builder.Record("Source", {}, {outName.GetString()}));
            m_builder.Link(source, 0, component, i++);
            m_sources.push_back(source);
        }
        return component;
    }
    // An index without a producer makes at() throw instead of reading past the vector, so a
    // component with one input has only Source(0).
    CRecordingInst* Source(int i) { return m_sources.at(size_t(i)); }
    // The events the consumer received, as "sender,stamp".
    std::vector<std::string> Fired() const
    {
        std::vector<std::string> fired;
        // The prefix "TriggerId(" is 10 characters long, so a call recorded as "TriggerId(X,5) @0"
        // yields "X,5". Other calls, such as "Trigger() @0", lack the prefix and are left out, so
        // an empty result does not mean that the consumer received nothing at all.
        for (const std::string& call : m_consumer->m_calls)
            if (call.rfind("TriggerId(", 0) == 0)
                fired.push_back(call.substr(10, call.find(')') - 10));
        return fired;
    }
    CRecordingInst* Consumer() { return m_consumer; }
    static std::string Event(const void* sender, UINT stamp)
    {
        // Formats both parts with the recorder's own Arg, so that the expected text matches what
        // Fired() cuts out of the recorded calls.
        return CRecordingInst::Arg(sender) + "," + CRecordingInst::Arg(stamp);
    }

private:
    // The pointers below come from this builder; the fixture never deletes them itself.
    SchematicBuilder m_builder;
    CRecordingInst* m_consumer = nullptr;
    std::vector<CRecordingInst*> m_sources;
};

// How a component passes an event on. Relay sends each one with the original sender and OwnRelay
// with the component as sender. OncePerStamp sends as the component but drops a repeated stamp.
// ChangeFilter keeps the original sender and sends only when the result has changed.
// ComputeAndFire sends as the component under a newly drawn stamp.
enum class Policy { Relay, OwnRelay, OncePerStamp, ChangeFilter, ComputeAndFire };

using Maker = std::function<CInst*(ValueFixture&)>;

// Wraps a Make call for later, so that a table row can name its component while each case builds
// it inside its own fixture.
template <typename T>
Maker Of(const char* key, std::initializer_list<const char*> inputs, const char* output)
{
    // The array behind an initializer_list does not outlive the caller's expression, so the names
    // are copied before the lambda captures them. Only the pointers are copied, which is enough
    // for string literals.
    std::vector<const char*> names(inputs);
    return [key, names, output](ValueFixture& f) -> CInst* {
        // Make takes a braced list, whose length is fixed at compile time, hence one branch for
        // each count. The default branch reads three names, so a row must give one, two or three.
        switch (names.size()) {
        case 1: return f.Make<T>(key, {names[0]}, output);
        case 2: return f.Make<T>(key, {names[0], names[1]}, output);
        default: return f.Make<T>(key, {names[0], names[1], names[2]}, output);
        }
    };
}

// Gives the float's bit pattern, for comparisons that must tell -0 from +0 or match a NaN, neither
// of which == can do. It also supplies the DWORD form in which SetFloat takes its value.
DWORD Bits(float v)
{
    DWORD bits;
    std::memcpy(&bits, &v, 4);
    return bits;
}

}  // namespace

TEST(ValueArithmetic, EventPolicyOfEveryComponent)
{
    struct Case {
        const char* name;
        Maker make;
        Policy policy;
    };
    const Case cases[] = {
        {"AddInt", Of<CInstAddInt>("AddInt", {"intInput", "intInput"}, "intOutput"), Policy::Relay},
        {"Exp2", Of<CInstExp2>("Exp2", {"floatInput"}, "floatOutput"), Policy::OwnRelay},
        {"Func11MinusBoolean", Of<CInstFunc11>("Func11MinusBoolean", {"binaryInput"}, "binaryOutput"), Policy::OwnRelay},
        {"MathDivFloat", Of<CInstMathDivFloat>("MathDivFloat", {"floatInput", "floatInput"}, "floatOutput"), Policy::ComputeAndFire},
        {"Abs (float)", Of<CInstMathAbsFloat>("", {"floatInput"}, "floatOutput"), Policy::ChangeFilter},
        {"1/x", Of<CInstMathOneOverXFloat>("", {"floatInput"}, "floatOutput"), Policy::ChangeFilter},
        {"Sqrt", Of<CInstMathSqrtFloat>("", {"floatInput"}, "floatOutput"), Policy::ChangeFilter},
        {"Abs (int)", Of<CInstMathAbsInt>("", {"intInput"}, "intOutput"), Policy::ChangeFilter},
        {"MathMaxFloat", Of<CInstMathMaxFloat>("MathMaxFloat", {"floatInput", "floatInput"}, "floatOutput"), Policy::Relay},
        {"MathMinFloat", Of<CInstMathMinFloat>("MathMinFloat", {"floatInput", "floatInput"}, "floatOutput"), Policy::Relay},
        {"MultFloat", Of<CInstMultFloat>("MultFloat", {"floatInput", "floatInput"}, "floatOutput"), Policy::Relay},
        {"XYToAngle", Of<CInstXYToAngle>("XYToAngle", {"floatInput", "floatInput", "floatInput"}, "floatOutput"), Policy::OncePerStamp},
        {"Func11MinusFloat", Of<CInstMinus>("Func11MinusFloat", {"floatInput"}, "floatOutput"), Policy::OncePerStamp},
        {"AddFloat", Of<CInstAdd>("AddFloat", {"floatInput", "floatInput"}, "floatOutput"), Policy::OncePerStamp},
        {"Mult (float)", Of<CInstMult>("MultFloat", {"floatInput", "floatInput"}, "floatOutput"), Policy::OncePerStamp},
    };
    // Each case gets a new fixture, so no stored stamp, result or recorded call carries over from
    // the one before.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ValueFixture f;
        CInst* component = c.make(f);
        CInst* sender = f.Source(0);
        // Both answers are set because the table mixes float and integer components, and each
        // pulls the kind it works with.
        f.Source(0)->m_floatAnswer = 2.0f;
        f.Source(0)->m_intAnswer = 2;
        // For a change filter this first event also stores the result for input 2, which is why
        // the later event with the same value brings nothing. Relays pass the event on, so the
        // consumer is cleared before the counted events begin.
        if (c.policy != Policy::ComputeAndFire)
            component->TriggerId(sender, 0, 0);  // stamp 0: the once-per-stamp store starts at 0
        f.Consumer()->Clear();
        switch (c.policy) {
        case Policy::Relay:
        case Policy::OwnRelay: {
            // The relay kinds differ only in the sender they report. The cast gives both branches
            // of the conditional a common pointer type.
            const void* expected = c.policy == Policy::Relay ? static_cast<const void*>(sender) : component;
            component->TriggerId(sender, 5, 0);
            component->TriggerId(sender, 5, 0);
            component->TriggerId(sender, 6, 0);
            // The repeated stamp 5 must arrive twice: a relay does not look at stamps.
            EXPECT_EQ(f.Fired(), (std::vector<std::string>{ValueFixture::Event(expected, 5), ValueFixture::Event(expected, 5),
                                                           ValueFixture::Event(expected, 6)}));
            break;
        }
        case Policy::OncePerStamp:
            component->TriggerId(sender, 5, 0);
            // Same stamp, other input: the event is still dropped, so the stamp is remembered for
            // the whole component and not for each input.
            component->TriggerId(sender, 5, 1);
            component->TriggerId(sender, 6, 0);
            EXPECT_EQ(f.Fired(), (std::vector<std::string>{ValueFixture::Event(component, 5), ValueFixture::Event(component, 6)}));
            break;
        case Policy::ChangeFilter:
            component->TriggerId(sender, 5, 0);  // the same value: nothing
            f.Source(0)->m_floatAnswer = 9.0f;
            f.Source(0)->m_intAnswer = 9;
            // Clearing the producer here makes Last() below refer to the pull caused by event 6.
            // The input goes from 2 to 9, so event 6 fires, while event 7 finds 9 again and stays
            // silent.
            f.Source(0)->Clear();
            component->TriggerId(sender, 6, 0);
            EXPECT_EQ(f.Source(0)->Last().find("(6)") != std::string::npos, true) << "pulled with the event's stamp";
            component->TriggerId(sender, 7, 0);
            EXPECT_EQ(f.Fired(), std::vector<std::string>{ValueFixture::Event(sender, 6)});
            break;
        case Policy::ComputeAndFire: {
            // The divisor has to be nonzero, because a division by zero fires nothing. Here the
            // quotient is 2 / 4 = 0.5.
            f.Source(1)->m_floatAnswer = 4.0f;
            component->TriggerId(sender, 5, 0);
            // The counter holds the next stamp to hand out, so the one just used is one below it.
            // It must be read before the second event, which draws another. Both events carry
            // stamp 5 and leave the same quotient, and both still fire.
            const UINT fresh = PassStampCounter.load() - 1;
            component->TriggerId(sender, 5, 1);
            EXPECT_EQ(f.Fired(), (std::vector<std::string>{ValueFixture::Event(component, fresh),
                                                           ValueFixture::Event(component, PassStampCounter.load() - 1)}));
            break;
        }
        }
    }
}

// The stored stamp of a new component equals 0, so an event with stamp 0 looks like a repeat and
// is dropped, while stamp 1 differs and passes. Events that are to be counted on a new component
// of this kind must start at 1.
TEST(ValueArithmetic, AFirstEventWithStampZeroIsNotPassedOn)
{
    ValueFixture f;
    CInstMinus* minus = f.Make<CInstMinus>("Func11MinusFloat", {"floatInput"}, "floatOutput");
    minus->TriggerId(f.Source(0), 0, 0);
    EXPECT_TRUE(f.Fired().empty());
    minus->TriggerId(f.Source(0), 1, 0);
    EXPECT_EQ(f.Fired().size(), 1u);
}

TEST(ValueArithmetic, Answers)
{
    const float nan = std::nanf("");
    struct Case {
        const char* name;
        Maker make;
        float a, b;  // the float (and int) values of inputs 0 and 1
        float expected;
    };
    // The maximum rows fit a > b ? a : b, and the minimum rows a < b ? a : b. Comparisons of equal
    // zeros or with NaN are false, so b is the answer. For example 0 > -0 is false and gives -0,
    // and NaN > 2 is false and gives 2. std::max and std::min return their first argument in these
    // cases and would break the rows.
    const Case cases[] = {
        {"2^3", Of<CInstExp2>("Exp2", {"floatInput"}, "floatOutput"), 3, 0, 8},
        {"2^-1", Of<CInstExp2>("Exp2", {"floatInput"}, "floatOutput"), -1, 0, 0.5f},
        {"max", Of<CInstMathMaxFloat>("MathMaxFloat", {"floatInput", "floatInput"}, "floatOutput"), 3, 2, 3},
        {"max equal gives b", Of<CInstMathMaxFloat>("MathMaxFloat", {"floatInput", "floatInput"}, "floatOutput"), 0.0f, -0.0f, -0.0f},
        {"max NaN a gives b", Of<CInstMathMaxFloat>("MathMaxFloat", {"floatInput", "floatInput"}, "floatOutput"), nan, 2, 2},
        {"max NaN b gives b", Of<CInstMathMaxFloat>("MathMaxFloat", {"floatInput", "floatInput"}, "floatOutput"), 2, nan, nan},
        {"min", Of<CInstMathMinFloat>("MathMinFloat", {"floatInput", "floatInput"}, "floatOutput"), 3, 2, 2},
        {"min equal gives b", Of<CInstMathMinFloat>("MathMinFloat", {"floatInput", "floatInput"}, "floatOutput"), -0.0f, 0.0f, 0.0f},
        {"min NaN a gives b", Of<CInstMathMinFloat>("MathMinFloat", {"floatInput", "floatInput"}, "floatOutput"), nan, 2, 2},
        {"product", Of<CInstMultFloat>("MultFloat", {"floatInput", "floatInput"}, "floatOutput"), 3, -4, -12},
        {"Func11 minus float", Of<CInstFunc11>("Func11MinusFloat", {"floatInput"}, "floatOutput"), 3, 0, -3},
        {"Func11 boolean has no float", Of<CInstFunc11>("Func11MinusBoolean", {"binaryInput"}, "binaryOutput"), 3, 0, 0},
        {"minus", Of<CInstMinus>("Func11MinusFloat", {"floatInput"}, "floatOutput"), 3, 0, -3},
        {"sum", Of<CInstAdd>("AddFloat", {"floatInput", "floatInput"}, "floatOutput"), 3, 0.5f, 3.5f},
        {"product (Mult)", Of<CInstMult>("MultFloat", {"floatInput", "floatInput"}, "floatOutput"), 3, 0.5f, 1.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ValueFixture f;
        CInst* component = c.make(f);
        f.Source(0)->m_floatAnswer = c.a;
        // Components with a single input have no second producer, and Source(1) would throw.
        if (component->m_inputs.GetSize() > 1)
            f.Source(1)->m_floatAnswer = c.b;
        const float value = component->GetFloat(40, 0);
        // Compared by bits, since a float comparison would accept +0 where -0 is expected and
        // would reject the NaN that the maximum hands through from b.
        EXPECT_EQ(Bits(value), Bits(c.expected)) << value;
    }
}

// The maximum forwards the stamp of the request to both producers. Exp2 ignores it and draws a new
// one from PassStampCounter, so the request's 71 does not reach its producer.
TEST(ValueArithmetic, RequestsPullWithTheirStampOrAFreshOne)
{
    ValueFixture f;
    CInstMathMaxFloat* max = f.Make<CInstMathMaxFloat>("MathMaxFloat", {"floatInput", "floatInput"}, "floatOutput");
    max->GetFloat(71, 0);
    EXPECT_EQ(f.Source(0)->m_calls, std::vector<std::string>{"GetFloat(71) @0"});
    EXPECT_EQ(f.Source(1)->m_calls, std::vector<std::string>{"GetFloat(71) @0"});

    ValueFixture g;
    CInstExp2* exp2 = g.Make<CInstExp2>("Exp2", {"floatInput"}, "floatOutput");
    // Read before the request, the counter is the very stamp the request will draw; read
    // afterwards, it would already be one further.
    const UINT fresh = PassStampCounter.load();
    exp2->GetFloat(71, 0);
    EXPECT_EQ(g.Source(0)->m_calls, std::vector<std::string>{"GetFloat(" + std::to_string(fresh) + ") @0"});
}

// INT_MAX + 1 must come out as INT_MIN. Signed overflow is undefined in C++, so a plain int
// addition cannot be relied on for this. INT_MIN has no positive counterpart in 32 bits, and
// negating it in two's complement gives INT_MIN again.
TEST(ValueArithmetic, IntegerSumWrapsAndIntegerAbsIsTwosComplement)
{
    ValueFixture f;
    CInstAddInt* add = f.Make<CInstAddInt>("AddInt", {"intInput", "intInput"}, "intOutput");
    f.Source(0)->m_intAnswer = INT_MAX;
    f.Source(1)->m_intAnswer = 1;
    EXPECT_EQ(add->GetInt(3, 0), INT_MIN);

    ValueFixture g;
    CInstMathAbsInt* abs = g.Make<CInstMathAbsInt>("", {"intInput"}, "intOutput");
    g.Source(0)->m_intAnswer = INT_MIN;
    abs->InitValues();
    EXPECT_EQ(abs->GetInt(0, 0), INT_MIN);
    g.Source(0)->m_intAnswer = -7;
    // GetInt does not pull its input, so a changed producer answer shows only after InitValues or
    // an event has recomputed the result.
    abs->InitValues();
    EXPECT_EQ(abs->GetInt(9, 3), 7) << "the stored result, whatever the stamp and output";
    EXPECT_TRUE(g.Fired().empty()) << "after load nothing fires";
    abs->TriggerId(g.Source(0), 10, 0);
    EXPECT_TRUE(g.Fired().empty()) << "the first event with an unchanged input fires nothing";
}

// InitValues is not called here, so the first event is compared with the initial result, 0. The
// absolute value of -0 equals that and never fires, while -3 gives 3, fires once and then stays
// equal. Infinity equals itself and also fires once, but NaN is unequal even to itself, so it
// fires at each of the three events.
TEST(ValueArithmetic, ChangeFiltersOfTheFloatResults)
{
    struct Case {
        const char* name;
        Maker make;
        float input;
        float result;
        int fires;  // of three events with the same input
    };
    const float nan = std::nanf("");
    const Case cases[] = {
        {"abs of -0 is +0", Of<CInstMathAbsFloat>("", {"floatInput"}, "floatOutput"), -0.0f, 0.0f, 0},
        {"abs of a new value fires once", Of<CInstMathAbsFloat>("", {"floatInput"}, "floatOutput"), -3.0f, 3.0f, 1},
        {"abs of NaN fires every time", Of<CInstMathAbsFloat>("", {"floatInput"}, "floatOutput"), nan, nan, 3},
        {"1/0 is +infinity", Of<CInstMathOneOverXFloat>("", {"floatInput"}, "floatOutput"), 0.0f, INFINITY, 1},
        {"1/-0 is -infinity", Of<CInstMathOneOverXFloat>("", {"floatInput"}, "floatOutput"), -0.0f, -INFINITY, 1},
        {"1/4", Of<CInstMathOneOverXFloat>("", {"floatInput"}, "floatOutput"), 4.0f, 0.25f, 1},
        {"sqrt", Of<CInstMathSqrtFloat>("", {"floatInput"}, "floatOutput"), 9.0f, 3.0f, 1},
        {"sqrt of a negative fires every time", Of<CInstMathSqrtFloat>("", {"floatInput"}, "floatOutput"), -1.0f, -nan, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ValueFixture f;
        CInst* component = c.make(f);
        f.Source(0)->m_floatAnswer = c.input;
        for (UINT stamp = 1; stamp <= 3; ++stamp)
            component->TriggerId(f.Source(0), stamp, 0);
        EXPECT_EQ(int(f.Fired().size()), c.fires);
        const float result = component->GetFloat(0, 0);
        // The sign and payload of a NaN are not compared, only that the result is one. Other
        // results are compared by bits, so that the absolute value of -0 must really be +0.
        if (std::isnan(c.result))
            EXPECT_TRUE(std::isnan(result));
        else
            EXPECT_EQ(Bits(result), Bits(c.result));
    }
}

TEST(ValueArithmetic, ChangeFilterAfterLoadHoldsTheResultWithoutFiring)
{
    ValueFixture f;
    CInstMathSqrtFloat* root = f.Make<CInstMathSqrtFloat>("", {"floatInput"}, "floatOutput");
    f.Source(0)->m_floatAnswer = 16.0f;
    // Taken before InitValues, which pulls its input with a newly drawn pass stamp.
    const UINT fresh = PassStampCounter.load();
    root->InitValues();
    EXPECT_EQ(root->GetFloat(1, 0), 4.0f);
    EXPECT_EQ(f.Source(0)->Last(), "GetFloat(" + std::to_string(fresh) + ") @0");
    EXPECT_TRUE(f.Fired().empty());
    // The load has already stored sqrt(16) = 4, so this event finds an equal result and is not
    // passed on. Without InitValues the same event would fire, as the stored result would still be
    // 0.
    root->TriggerId(f.Source(0), 1, 0);
    EXPECT_TRUE(f.Fired().empty());
}

// GetFloat returns the stored quotient, and only an event computes a new one: 6 / 2 = 3. A divisor
// of +0 or -0 leaves 3 in place and sends no event, so the consumer sees a single event after
// three triggers.
TEST(ValueArithmetic, DivisionKeepsItsQuotientForAZeroDivisor)
{
    ValueFixture f;
    CInstMathDivFloat* div = f.Make<CInstMathDivFloat>("MathDivFloat", {"floatInput", "floatInput"}, "floatOutput");
    EXPECT_EQ(div->GetFloat(0, 0), 0.0f) << "nothing before the first event";
    f.Source(0)->m_floatAnswer = 6.0f;
    f.Source(1)->m_floatAnswer = 2.0f;
    div->TriggerId(f.Source(0), 3, 0);
    EXPECT_EQ(div->GetFloat(0, 0), 3.0f);
    for (float zero : {0.0f, -0.0f}) {
        f.Source(1)->m_floatAnswer = zero;
        div->TriggerId(f.Source(0), 4, 1);
        EXPECT_EQ(div->GetFloat(0, 0), 3.0f);
    }
    EXPECT_EQ(f.Fired().size(), 1u);
}

// Besides negating, the component answers GetString with a fixed text. It turns SetString into a
// bare Trigger that loses the text and the stamp, and forwards a right mouse click with its
// arguments intact.
TEST(ValueArithmetic, BooleanNegationAndItsOtherAnswers)
{
    ValueFixture f;
    CInstFunc11* neg = f.Make<CInstFunc11>("Func11MinusBoolean", {"binaryInput"}, "binaryOutput");
    f.Source(0)->m_boolAnswer = true;
    EXPECT_FALSE(neg->GetBool(0));
    f.Source(0)->m_boolAnswer = false;
    EXPECT_TRUE(neg->GetBool(0));
    EXPECT_EQ(neg->GetString(0), CString("CInstFunc11::GetString"));
    neg->SetString("text", 1, 0);
    neg->MouseButtonRight("m", 1, 2, 3.0f, 4.0f, 5, 0);
    EXPECT_EQ(f.Consumer()->m_calls, (std::vector<std::string>{"Trigger() @0", "MouseButtonRight(\"m\",1,2,3,4,5) @0"}));

    // This one is built without the fixture, because Make links a producer to each input. The
    // missing value counts as false and is then negated to true.
    SchematicBuilder b;
    CInstFunc11* lonely = b.Add<CInstFunc11>(b.Root(), b.Record("Func11MinusBoolean", {"binaryInput"}, {"binaryOutput"}));
    EXPECT_TRUE(lonely->GetBool(0)) << "an unlinked input reads false";
}

// The float sum 1.5 + 2 = 3.5 stays in force for stamp 8 even after a producer changes to 100. The
// integer request under stamp 8 still computes 4 + 5 = 9, so the two kinds must not share one
// stored stamp. Stamp 9 brings the new float sum, 102.
TEST(ValueArithmetic, SumCachesEachKindOfRequestPerStamp)
{
    ValueFixture f;
    CInstAdd* add = f.Make<CInstAdd>("AddFloat", {"floatInput", "floatInput"}, "floatOutput");
    f.Source(0)->m_floatAnswer = 1.5f;
    f.Source(1)->m_floatAnswer = 2.0f;
    f.Source(0)->m_intAnswer = 4;
    f.Source(1)->m_intAnswer = 5;
    EXPECT_EQ(add->GetFloat(8, 0), 3.5f);
    f.Source(0)->m_floatAnswer = 100.0f;
    EXPECT_EQ(add->GetFloat(8, 0), 3.5f) << "the same pass stamp: the cached sum";
    EXPECT_EQ(add->GetInt(8, 0), 9) << "an integer request of the same stamp has its own cache";
    EXPECT_EQ(add->GetFloat(9, 0), 102.0f);
    EXPECT_EQ(add->GetValueLeft(nullptr, 9, 0), 102.0f) << "the per-voice sum keeps its own stamp";
}

// GetString carries no pass stamp, so there is nothing to cache by, and a changed producer shows
// at once.
TEST(ValueArithmetic, StringSumAndSingleInputs)
{
    ValueFixture f;
    CInstAdd* add = f.Make<CInstAdd>("AddString", {"stringInput", "stringInput"}, "stringOutput");
    f.Source(0)->m_stringAnswer = "abc";
    f.Source(1)->m_stringAnswer = "de";
    EXPECT_EQ(add->GetString(0), CString("abcde"));
    f.Source(1)->m_stringAnswer = "f";
    EXPECT_EQ(add->GetString(0), CString("abcf")) << "computed at every request";

    SchematicBuilder b;
    CInstAdd* half = b.Add<CInstAdd>(b.Root(), b.Record("AddString", {"stringInput", "stringInput"}, {"stringOutput"}));
    CRecordingInst* source = b.Add<CRecordingInst>(b.Root(), b.Record("Source", {}, {"stringOutput"}));
    source->m_stringAnswer = "only";
    // Only input 0 is linked. In a string sum the missing input adds nothing, and the other text
    // comes through alone.
    b.Link(source, 0, half, 0);
    EXPECT_EQ(half->GetString(0), CString("only"));
    CInstMult* product = b.Add<CInstMult>(b.Root(), b.Record("MultFloat", {"floatInput", "floatInput"}, {"floatOutput"}));
    CRecordingInst* number = b.Add<CRecordingInst>(b.Root(), b.Record("Source", {}, {"floatOutput"}));
    number->m_floatAnswer = 5.0f;
    // Input 0 stays unlinked, and the product is 0 rather than the 5 of the linked input.
    b.Link(number, 0, product, 1);
    EXPECT_EQ(product->GetFloat(1, 0), 0.0f) << "a product with an unlinked input";
}

// A value sent to input 0 or 1 is held as that factor, and the product goes out at once under the
// sender's stamp. The first 3 goes out as 3, as though the other factor were 1, and the 2 then
// makes 6. Index 5 is neither factor, so its 7 is ignored, but the unchanged 6 is still sent, with
// stamp 23.
TEST(ValueArithmetic, ProductHoldsTheValuesItIsSent)
{
    ValueFixture f;
    CInstMult* mult = f.Make<CInstMult>("MultFloat", {"floatInput", "floatInput"}, "floatOutput");
    mult->SetFloat(Bits(3.0f), 21, 0);
    mult->SetFloat(Bits(2.0f), 22, 1);
    mult->SetFloat(Bits(7.0f), 23, 5);
    EXPECT_EQ(f.Consumer()->m_calls,
              (std::vector<std::string>{"SetFloat(" + std::to_string(Bits(3.0f)) + ",21) @0",
                                        "SetFloat(" + std::to_string(Bits(6.0f)) + ",22) @0",
                                        "SetFloat(" + std::to_string(Bits(6.0f)) + ",23) @0"}));
}

// Producer 0 answers the ramp 1, 2, 3, 4 and producer 1 a constant 2, so multiplying sample by
// sample gives 2, 4, 6, 8. A mistake in the order of samples would show in the ramp.
TEST(ValueArithmetic, ProductOfTwoMonoBlocks)
{
    ValueFixture f;
    CInstMult* mult = f.Make<CInstMult>("MultMono", {"monoBipolarInput", "monoBipolarInput"}, "monoBipolarOutput");
    f.Source(0)->m_blockBase = 1.0f;
    f.Source(0)->m_blockStep = 1.0f;
    f.Source(1)->m_blockBase = 2.0f;
    f.Source(1)->m_blockStep = 0.0f;
    float block[4] = {};
    mult->GetMonoBlockLeft(7, 8, block, 4, 0, 0, 33);
    EXPECT_EQ(std::vector<float>(block, block + 4), (std::vector<float>{2, 4, 6, 8}));
    EXPECT_EQ(f.Source(0)->Last(), "GetMonoBlockLeft(7,8,4,0,33) @0");
}

TEST(ValueArithmetic, MinusComputesOncePerStampAndWritesItsElement)
{
    ValueFixture f;
    CInstMinus* minus = f.Make<CInstMinus>("Func11MinusFloat", {"floatInput"}, "floatOutput");
    f.Source(0)->m_floatAnswer = 2.5f;
    EXPECT_EQ(minus->GetFloat(4, 0), -2.5f);
    // The change is invisible under stamp 4, which has been answered already, and appears only
    // under stamp 5.
    f.Source(0)->m_floatAnswer = 1.0f;
    EXPECT_EQ(minus->GetFloat(4, 0), -2.5f);
    EXPECT_EQ(minus->GetFloat(5, 0), -1.0f);
    minus->m_x = 3;
    minus->m_y = 7;
    // Depth 1 indents the element by two spaces. The element takes its name from the record's key,
    // and no caption attribute is written, as none was set.
    int depth = 1;
    EXPECT_EQ(minus->WriteXmlText(depth), "  <Func11MinusFloat name=\"" + minus->GetName() + "\" x=\"3\" y=\"7\" />\n");
}

// The answer is the direction of the point (x, y) in degrees, moved by whole turns to lie nearest
// the reference. A direction of -170 with reference 170 becomes 190, 20 away instead of 340. A
// coordinate at or very near zero is replaced by 0.0001: the point (0, 1) gives atan(10000) =
// 89.99427, and (0, 0) gives 45 because both coordinates are replaced alike.
TEST(ValueArithmetic, AngleCheckpoints)
{
    struct Case {
        const char* name;
        float x, y, reference;
        float expected;
    };
    const Case cases[] = {
        {"x replaced by 0.0001", 0.0f, 1.0f, 0.0f, 89.99427f},
        {"y replaced by 0.0001", -1.0f, 0.0f, 0.0f, 179.99428f},
        {"the turn near the reference", float(std::cos(-170.0 * 3.141592653589793 / 180)),
         float(std::sin(-170.0 * 3.141592653589793 / 180)), 170.0f, 190.0f},
        {"negative for y below 0", 1.0f, -1.0f, 0.0f, -45.0f},
        {"x just below zero is moved off the axis", -0.0005f, 1.0f, 0.0f, 89.99427f},
        {"several turns away", 1.0f, 1.0f, 3600.0f, 3645.0f},
        {"an unlinked point gives the band value", 0.0f, 0.0f, 0.0f, 45.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ValueFixture f;
        CInstXYToAngle* angle = f.Make<CInstXYToAngle>("XYToAngle", {"floatInput", "floatInput", "floatInput"}, "floatOutput");
        f.Source(0)->m_floatAnswer = c.x;
        f.Source(1)->m_floatAnswer = c.y;
        f.Source(2)->m_floatAnswer = c.reference;
        // GetFloat works with the reference stored in m_reference, so it has to be loaded before
        // the request.
        angle->InitValues();
        // Near 3645 neighbouring floats are about 0.00024 apart, so for that row the tolerance
        // admits only the exact value.
        EXPECT_NEAR(angle->GetFloat(100, 0), c.expected, 2e-4f);
    }
}

// The second request under stamp 7 must not reach the producers, hence the single recorded call.
// Output 1 answers 0 instead of an angle.
TEST(ValueArithmetic, AngleCachesPerStampAndAnswersOnlyOutputZero)
{
    ValueFixture f;
    CInstXYToAngle* angle = f.Make<CInstXYToAngle>("XYToAngle", {"floatInput", "floatInput", "floatInput"}, "floatOutput");
    f.Source(0)->m_floatAnswer = 1.0f;
    f.Source(1)->m_floatAnswer = 1.0f;
    EXPECT_NEAR(angle->GetFloat(7, 0), 45.0f, 1e-4f);
    EXPECT_NEAR(angle->GetFloat(7, 0), 45.0f, 1e-4f);
    EXPECT_EQ(f.Source(0)->m_calls, std::vector<std::string>{"GetFloat(7) @0"});
    EXPECT_EQ(angle->GetFloat(8, 1), 0.0f);
    EXPECT_NEAR(angle->GetFloat(8, 0), 45.0f, 1e-4f) << "the stamp was taken by the other output";
}

// An event at input 2 only updates the reference. It pulls with a stamp from AuxStampCounter
// instead of its own and sends nothing on, yet it uses up stamp 50, so the later event at input 0
// with that stamp is dropped too.
TEST(ValueArithmetic, AngleReferenceByEventAndAfterLoad)
{
    ValueFixture f;
    CInstXYToAngle* angle = f.Make<CInstXYToAngle>("XYToAngle", {"floatInput", "floatInput", "floatInput"}, "floatOutput");
    f.Source(2)->m_floatAnswer = 100000.0f;
    const UINT aux = AuxStampCounter.load();
    angle->TriggerId(f.Source(2), 50, 2);
    EXPECT_EQ(angle->m_reference, 28000.0f);
    EXPECT_EQ(f.Source(2)->Last(), "GetFloat(" + std::to_string(aux) + ") @0");
    EXPECT_TRUE(f.Fired().empty());
    angle->TriggerId(f.Source(0), 50, 0);
    EXPECT_TRUE(f.Fired().empty()) << "the same stamp at input 0";
    angle->TriggerId(f.Source(0), 51, 1);
    EXPECT_EQ(f.Fired(), std::vector<std::string>{ValueFixture::Event(angle, 51)});
    // Loading stores the reference as it is; only the event path reduces it, which is why the same
    // input gives 100000 here and 28000 above.
    angle->InitValues();
    EXPECT_EQ(angle->m_reference, 100000.0f);

    struct Reduction {
        float reference, expected;
    };
    // The reduction takes off 36000, a hundred whole turns, until the magnitude is at most 36000,
    // so the direction is kept: 100000 becomes 64000 and then 28000. The limit itself is allowed,
    // so 72000 ends at 36000, where a plain remainder would give 0.
    const Reduction reductions[] = {
        {-100000.0f, -28000.0f}, {72000.0f, 36000.0f}, {-72000.0f, -36000.0f}, {36000.0f, 36000.0f},
        {100.5f, 100.5f},        {36000.5f, 0.5f},
    };
    for (const Reduction& r : reductions)
        EXPECT_EQ(CInstXYToAngle::ReduceReference(r.reference), r.expected) << r.reference;
}

// Moving by turns in a loop would not end for such references. At 1e30, and already at 1e15,
// neighbouring floats are so far apart that subtracting 360 or 36000 changes nothing, and infinity
// stays infinity. The calculation must finish quickly for all of these values, both on the load
// path, which does not reduce, and on the event path.
TEST(ValueArithmetic, AngleEndsForInfiniteAndHugeReferences)
{
    const float references[] = {INFINITY, -INFINITY, std::nanf(""), 1e30f, -1e30f, 3e9f, 1e15f};
    for (float reference : references) {
        SCOPED_TRACE(reference);
        ValueFixture f;
        CInstXYToAngle* angle = f.Make<CInstXYToAngle>("XYToAngle", {"floatInput", "floatInput", "floatInput"}, "floatOutput");
        f.Source(0)->m_floatAnswer = 1.0f;
        f.Source(1)->m_floatAnswer = 1.0f;
        f.Source(2)->m_floatAnswer = reference;
        const auto start = std::chrono::steady_clock::now();
        angle->InitValues();
        const float afterLoad = angle->GetFloat(1, 0);
        angle->TriggerId(f.Source(2), 2, 2);
        // Stamp 3 is new to the component, so the angle is computed again with the reduced
        // reference and not taken from the cache.
        const float afterEvent = angle->GetFloat(3, 0);
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
        if (std::isfinite(reference)) {
            EXPECT_TRUE(std::isfinite(afterLoad));
            EXPECT_LE(std::fabs(angle->m_reference), 36000.0f);
            // The nearest whole turn is never more than half a turn away, so 180 is the widest gap
            // allowed.
            EXPECT_LE(std::fabs(afterEvent - angle->m_reference), 180.0f);
        } else {
            EXPECT_NEAR(afterLoad, 45.0f, 1e-4f) << "no turn to move to";
            EXPECT_NEAR(afterEvent, 45.0f, 1e-4f);
        }
    }
}

TEST(ValueArithmetic, AngleWritesItsElement)
{
    SchematicBuilder b;
    CInstXYToAngle* angle = b.Add<CInstXYToAngle>(b.Root(), b.Record("XYToAngle", {"floatInput"}, {"floatOutput"}), 4, 5);
    angle->m_x = 4;
    angle->m_y = 5;
    angle->m_caption = "turn";
    // Depth 0 gives no indentation. A caption that has been set is written between the name and
    // the position.
    int depth = 0;
    EXPECT_EQ(angle->WriteXmlText(depth),
              "<XYToAngle name=\"" + angle->GetName() + "\" caption=\"turn\" x=\"4\" y=\"5\" />\n");
}
