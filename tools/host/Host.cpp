// host: a console VST 2 host. It loads a plug-in, reports what its effect record and
// dispatcher say, plays notes or a MIDI file through it block by block into a wave file,
// sets parameters, and can open the editor in a window and save it as a PNG.
#include <windows.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "tools/host/EditorCapture.h"
#include "tools/host/Events.h"
#include "tools/host/HostCheck.h"
#include "tools/host/PluginHost.h"
#include "tools/host/WaveFile.h"

namespace {

// The defaults and limits in this text are typed out, not taken from the constants and checks
// below, so a change to one needs a change to the other.
const char kUsage[] =
    "usage: host PLUGIN.dll [options]\n"
    "\n"
    "  --info               print the effect record and what the dispatcher reports\n"
    "  --notes LIST         play notes: entries note,velocity,start,length separated by ':'\n"
    "                       (note 0-127, velocity 1-127); start and length in seconds (0.5),\n"
    "                       or in samples with an 's' suffix (22050s)\n"
    "  --midi FILE          play a standard MIDI file (format 0 or 1): note on, note off and\n"
    "                       control change of every channel, tempo changes honoured\n"
    "  --block N            block size in samples (default 256)\n"
    "  --rate HZ            sample rate the host runs at and writes into the wave file\n"
    "                       (default 44100); seconds count at this rate\n"
    "  --process            render with process (adding) instead of processReplacing\n"
    "  --seconds S          length of the rendering in seconds\n"
    "  --samples N          length of the rendering in samples\n"
    "  --out FILE.wav       write the rendering, 32-bit float, one channel per plug-in output\n"
    "  --pcm16              write 16-bit PCM instead of float\n"
    "  --param INDEX=VALUE  set a parameter before rendering (repeatable)\n"
    "  --editor FILE.png    open the editor in a window, save its picture, close it\n"
    "  --check              check the plug-in as validators do (block sizes, sample rates,\n"
    "                       outputs, threads, MIDI storms, the editor, many instances, leaks)\n"
    "  --quick              with --check: fewer rounds of every step, seconds instead of minutes\n"
    "  --seed N             with --check: the seed of its random sizes, values and events\n"
    "  --step-limit S       with --check: a step that runs S seconds has hung (default 180)\n"
    "  --help               this text\n"
    "\n"
    "The host opens the effect, sets the sample rate and the block size, sets the\n"
    "parameters, prints the information, captures the editor, then renders: effMainsChanged 1,\n"
    "for every block the events that fall in it (effProcessEvents, only when there are any)\n"
    "and one process call on zeroed outputs, then effMainsChanged 0, and closes the effect.\n"
    "It renders when --out, --notes, --midi, --seconds or --samples is given; without\n"
    "--seconds or --samples, until 1 second after the last event (1 second without events).\n"
    "Without any of these options and without --editor, it prints the information.\n"
    "A plug-in without effFlagsCanReplacing is rendered with process.\n"
    "Message boxes the plug-in shows are printed and answered.\n"
    "\n"
    "Exit status: 0 done; 1 bad arguments or files; 2 the plug-in cannot be loaded, has no\n"
    "entry main, returns no effect or a record without the magic 'VstP', or lacks what was\n"
    "asked for (an editor, outputs); 3 the plug-in crashed; 4 the check found faults.\n";

constexpr int kDefaultBlock = 256;
constexpr int kMaxBlock = 1 << 16;
constexpr int kMaxChannels = 64;
// An hour at the highest rate is 3600 x 384,000 = 1,382,400,000 samples, so a length asked for on
// the command line fits the 32-bit sample counts used in rendering.
constexpr double kMaxSeconds = 3600.0;
constexpr double kLowestRate = 8000.0;
constexpr double kHighestRate = 384000.0;
constexpr int kTextBytes = 1024; // far more than the interface allows, so overlong texts show

struct Param {
    VstInt32 index;
    float value;
};

// What the command line asked for. An empty string means that a file option was not given, and -1
// does the same for seconds and samples. After ParseOptions has succeeded, samples holds the
// length whichever of the two options was used, so later code looks at samples alone.
struct Options {
    std::string plugin;
    bool info = false;
    std::string notes;
    // Tells an empty list from no list: --notes "" still goes to ParseNoteList, which reports it
    // as a malformed entry.
    bool haveNotes = false;
    std::string midiFile;
    int block = kDefaultBlock;
    bool useProcess = false;
    double rate = kHostSampleRate;
    double seconds = -1; // --seconds, counted in samples once the rate is known
    double samples = -1;
    std::string out;
    bool pcm16 = false;
    std::vector<Param> params;
    std::string editor;
    bool check = false;
    CheckOptions checkOptions;
};

// Flushes stdout first, so that the error appears after the output that led up to it when both go
// to one place. It hands the code back, which lets callers report and return in one statement.
int Fail(int code, const std::string& message)
{
    std::fflush(stdout);
    std::fprintf(stderr, "host: error: %s\n", message.c_str());
    return code;
}

// The number must fill the whole text and be finite, so "12x", "nan" and "1e999" are refused.
// Empty text is tested apart because strtod would leave it looking like a complete 0. The value
// may have been written even when the answer is false.
bool ParseNumber(const std::string& text, double& value)
{
    if (text.empty())
        return false;
    char* end = nullptr;
    value = std::strtod(text.c_str(), &end);
    return *end == 0 && std::isfinite(value);
}

// A whole number from `low` to `high`, written as a plain decimal number.
bool ParseWholeNumber(const std::string& text, double low, double high, double& value)
{
    return ParseNumber(text, value) && value == std::floor(value) && value >= low && value <= high;
}

// The options without a value; false when `a` is none of them.
bool ParseSwitch(const std::string& a, Options& o)
{
    // Finds the option's flag first and sets it in one place. Null means that the word is no
    // switch, and ParseOptions then tries it as an option with a value.
    bool* flag = a == "--info"      ? &o.info
                 : a == "--process" ? &o.useProcess
                 : a == "--pcm16"   ? &o.pcm16
                 : a == "--check"   ? &o.check
                 : a == "--quick"   ? &o.checkOptions.quick
                                    : nullptr;
    if (flag)
        *flag = true;
    return flag != nullptr;
}

// --param INDEX=VALUE: a whole index and a number.
bool ParseParam(const std::string& v, Options& o, std::string& error)
{
    // Splits at the first '=': "3=0.5" sets parameter 3 to 0.5. The limit of 1e9 keeps the index
    // within VstInt32; whether the plug-in has such a parameter is found out in Run, once it is
    // loaded.
    size_t eq = v.find('=');
    double index, number;
    if (eq == std::string::npos || !ParseWholeNumber(v.substr(0, eq), 0, 1e9, index) ||
        !ParseNumber(v.substr(eq + 1), number)) {
        error = "--param wants INDEX=VALUE (a whole index, a number), not " + v;
        return false;
    }
    o.params.push_back({static_cast<VstInt32>(index), static_cast<float>(number)});
    return true;
}

// This list and the chain in ParseValue have to name the same options. One missing here would be
// reported as unknown; one missing there would be accepted together with its value and do nothing.
bool TakesValue(const std::string& a)
{
    static const char* const kValueOptions[] = {"--notes", "--midi",   "--block", "--rate", "--seconds", "--samples",
                                                "--out",   "--param",  "--editor", "--seed", "--step-limit"};
    for (const char* name : kValueOptions)
        if (a == name)
            return true;
    return false;
}

// The option `a` with its value `v`.
bool ParseValue(const std::string& a, const std::string& v, Options& o, std::string& error)
{
    // Scratch value for the numeric branches. They store it in the options after its range check
    // has passed, so the casts to narrower types below stay within range.
    double number;
    if (a == "--notes") {
        o.notes = v;
        o.haveNotes = true;
    } else if (a == "--midi") {
        o.midiFile = v;
    } else if (a == "--out") {
        o.out = v;
    } else if (a == "--editor") {
        o.editor = v;
    } else if (a == "--block") {
        if (!ParseWholeNumber(v, 1, kMaxBlock, number)) {
            error = "--block wants a whole number from 1 to " + std::to_string(kMaxBlock) + ", not " + v;
            return false;
        }
        o.block = static_cast<int>(number);
    } else if (a == "--seconds") {
        if (!ParseNumber(v, number) || number <= 0 || number > kMaxSeconds) {
            error = "--seconds wants a number above 0 and at most 3600, not " + v;
            return false;
        }
        o.seconds = number;
    } else if (a == "--samples") {
        // The rate may come later on the command line, so this allows an hour at the highest rate.
        // ParseOptions tests the length again at the rate actually chosen.
        if (!ParseWholeNumber(v, 1, kMaxSeconds * kHighestRate, number)) {
            error = "--samples wants a whole number above 0 (at most an hour), not " + v;
            return false;
        }
        o.samples = number;
    } else if (a == "--rate") {
        if (!ParseWholeNumber(v, kLowestRate, kHighestRate, number)) {
            error = "--rate wants a whole number of Hz from 8000 to 384000, not " + v;
            return false;
        }
        o.rate = number;
    } else if (a == "--param") {
        return ParseParam(v, o, error);
    } else if (a == "--seed") {
        // The largest 32-bit value; a double holds whole numbers of this size exactly, so the seed
        // arrives unchanged.
        if (!ParseWholeNumber(v, 0, 4294967295.0, number)) {
            error = "--seed wants a whole number from 0 to 4294967295, not " + v;
            return false;
        }
        o.checkOptions.seed = static_cast<unsigned>(number);
    } else if (a == "--step-limit") {
        if (!ParseWholeNumber(v, 1, kLongestStepLimitSeconds, number)) {
            error = "--step-limit wants a whole number of seconds from 1 to " +
                    std::to_string(kLongestStepLimitSeconds) + ", not " + v;
            return false;
        }
        o.checkOptions.stepLimitSeconds = static_cast<unsigned>(number);
    }
    return true;
}

// A word that is no option names the plug-in, once.
bool ParsePlugin(const std::string& a, Options& o, std::string& error)
{
    // A single "-" does not count as an option and is taken as the plug-in's name.
    if (a.size() > 1 && a[0] == '-') {
        error = "unknown option " + a + " (see host --help)";
        return false;
    }
    if (!o.plugin.empty()) {
        error = "more than one plug-in given: " + o.plugin + " and " + a;
        return false;
    }
    o.plugin = a;
    return true;
}

// Goes through the words once, trying each as help, a switch, an option with a value and at last
// the plug-in's name. Checks that involve several options wait until after the loop, so the order
// of the options does not matter. Help ends the parsing at once and is a success even without a
// plug-in, but a mistake in an earlier word is reported first.
bool ParseOptions(int argc, char** argv, Options& o, std::string& error, bool& help)
{
    help = false;
    std::vector<std::string> args(argv + 1, argv + argc);
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--help" || a == "-h") {
            help = true;
            return true;
        }
        if (ParseSwitch(a, o))
            continue;
        if (!TakesValue(a)) {
            if (!ParsePlugin(a, o, error))
                return false;
            continue;
        }
        if (i + 1 >= args.size()) {
            error = a + " needs a value";
            return false;
        }
        // The following word is taken as the value whatever it looks like, so in "--out --info"
        // the file is called "--info". The increment keeps the loop from reading it again as an
        // option.
        if (!ParseValue(a, args[++i], o, error))
            return false;
    }
    if (o.plugin.empty()) {
        error = "no plug-in given (see host --help)";
        return false;
    }
    if (o.haveNotes && !o.midiFile.empty()) {
        error = "--notes and --midi exclude each other";
        return false;
    }
    // Done here because --rate may follow --seconds: 0.5 seconds is 22050 samples at 44,100 Hz and
    // 24000 at 48,000 Hz. When both lengths are given, --seconds replaces --samples.
    if (o.seconds > 0)
        o.samples = std::round(o.seconds * o.rate);
    if (o.samples > kMaxSeconds * o.rate) {
        error = "the rendering is longer than an hour at " + std::to_string(static_cast<long>(o.rate)) + " Hz";
        return false;
    }
    return true;
}

// Reads the id from its highest byte down and shows bytes outside printable ASCII as dots:
// 0x41424344 gives "ABCD", 0x41420001 gives "AB..".
std::string FourChars(VstInt32 id)
{
    std::string text;
    for (int shift = 24; shift >= 0; shift -= 8) {
        unsigned char c = static_cast<unsigned char>(static_cast<uint32_t>(id) >> shift);
        text += (c >= 0x20 && c < 0x7F) ? static_cast<char>(c) : '.';
    }
    return text;
}

std::string FlagNames(VstInt32 flags)
{
    struct Flag {
        VstInt32 bit;
        const char* name;
    };
    const Flag names[] = {
        {effFlagsHasEditor, "HasEditor"},         {effFlagsHasClip, "HasClip"},
        {effFlagsHasVu, "HasVu"},                 {effFlagsCanMono, "CanMono"},
        {effFlagsCanReplacing, "CanReplacing"},   {effFlagsProgramChunks, "ProgramChunks"},
        {effFlagsIsSynth, "IsSynth"},             {effFlagsNoSoundInStop, "NoSoundInStop"},
        {effFlagsExtIsAsync, "ExtIsAsync"},       {effFlagsExtHasBuffer, "ExtHasBuffer"},
        {effFlagsCanDoubleReplacing, "CanDoubleReplacing"},
    };
    std::string text;
    // Gathers the bits that have a name, so that whatever else is set in the flags can be shown as
    // one hexadecimal rest instead of going unnoticed.
    VstInt32 known = 0;
    for (const Flag& f : names) {
        known |= f.bit;
        if (flags & f.bit)
            text += std::string(text.empty() ? "" : " ") + f.name;
    }
    if (flags & ~known) {
        char rest[32];
        std::snprintf(rest, sizeof(rest), "%sother 0x%08lX", text.empty() ? "" : " ",
                      static_cast<unsigned long>(static_cast<uint32_t>(flags & ~known)));
        text += rest;
    }
    return text.empty() ? "none" : text;
}

// A text the plug-in writes into a host buffer, with a note when it is longer than the
// interface allows for this opcode.
std::string TextFrom(LoadedPlugin& plugin, VstInt32 opcode, VstInt32 index, int allowed, VstIntPtr* answer = nullptr)
{
    // Starts out zeroed, so a plug-in that writes nothing gives an empty text. The last byte is
    // set to zero again after the call, which ends the string inside the buffer even if the
    // plug-in filled it.
    std::vector<char> buffer(kTextBytes, 0);
    VstIntPtr result = plugin.Dispatch(opcode, index, 0, buffer.data());
    if (answer)
        *answer = result;
    buffer.back() = 0;
    std::string text = buffer.data();
    std::string shown = "\"" + text + "\"";
    // The overlong text is still shown in full, up to the buffer's size, with its length beside
    // the limit.
    if (static_cast<int>(text.size()) > allowed)
        shown += " (" + std::to_string(text.size()) + " characters, more than the " + std::to_string(allowed) +
                 " a host allows)";
    return shown;
}

// Prints the fields of the effect record first, then what the dispatcher answers. Run calls it
// after the --param values are set, so the parameter lines show the plug-in's state with those
// values applied.
void PrintInfo(LoadedPlugin& plugin)
{
    AEffect* e = plugin.Effect();
    std::printf("magic:          'VstP'\n");
    std::printf("unique id:      '%s' (0x%08lX)\n", FourChars(e->uniqueID).c_str(),
                static_cast<unsigned long>(static_cast<uint32_t>(e->uniqueID)));
    std::printf("version:        %ld (0x%08lX)\n", static_cast<long>(e->version),
                static_cast<unsigned long>(static_cast<uint32_t>(e->version)));
    std::printf("flags:          0x%08lX %s\n", static_cast<unsigned long>(static_cast<uint32_t>(e->flags)),
                FlagNames(e->flags).c_str());
    std::printf("inputs:         %ld\n", static_cast<long>(e->numInputs));
    std::printf("outputs:        %ld\n", static_cast<long>(e->numOutputs));
    std::printf("parameters:     %ld\n", static_cast<long>(e->numParams));
    std::printf("programs:       %ld\n", static_cast<long>(e->numPrograms));
    std::printf("initial delay:  %ld\n", static_cast<long>(e->initialDelay));
    // Receives the dispatcher's own return value for the three name queries. It is printed beside
    // the text because a plug-in can fill the buffer and still answer 0, or the other way round.
    VstIntPtr answer = 0;
    std::string text = TextFrom(plugin, effGetEffectName, 0, kVstMaxEffectNameLen, &answer);
    std::printf("effect name:    %s (answer %ld)\n", text.c_str(), static_cast<long>(answer));
    text = TextFrom(plugin, effGetVendorString, 0, kVstMaxVendorStrLen, &answer);
    std::printf("vendor:         %s (answer %ld)\n", text.c_str(), static_cast<long>(answer));
    text = TextFrom(plugin, effGetProductString, 0, kVstMaxProductStrLen, &answer);
    std::printf("product:        %s (answer %ld)\n", text.c_str(), static_cast<long>(answer));
    std::printf("vendor version: %ld\n", static_cast<long>(plugin.Dispatch(effGetVendorVersion)));
    std::printf("VST version:    %ld\n", static_cast<long>(plugin.Dispatch(effGetVstVersion)));
    std::printf("category:       %ld\n", static_cast<long>(plugin.Dispatch(effGetPlugCategory)));
    VstIntPtr program = plugin.Dispatch(effGetProgram);
    text = TextFrom(plugin, effGetProgramName, 0, kVstMaxProgNameLen);
    std::printf("program:        %ld %s\n", static_cast<long>(program), text.c_str());
    for (VstInt32 i = 0; i < e->numParams; ++i) {
        std::string name = TextFrom(plugin, effGetParamName, i, kVstMaxParamStrLen);
        std::string display = TextFrom(plugin, effGetParamDisplay, i, kVstMaxParamStrLen);
        std::string label = TextFrom(plugin, effGetParamLabel, i, kVstMaxParamStrLen);
        float value;
        {
            // The braces end the step right after the call, so the printing below does not fall
            // under it.
            PluginStep step("getParameter");
            value = e->getParameter ? e->getParameter(e, i) : 0.0f;
        }
        std::printf("parameter %ld:    name %s display %s label %s value %.6f\n", static_cast<long>(i),
                    name.c_str(), display.c_str(), label.c_str(), static_cast<double>(value));
    }
    const char* canDos[] = {"receiveVstEvents", "receiveVstMidiEvent", "receiveVstTimeInfo", "sendVstEvents",
                            "sendVstMidiEvent", "offline", "midiProgramNames", "bypass"};
    for (const char* c : canDos) {
        std::vector<char> copy(c, c + std::strlen(c) + 1); // the plug-in gets a writable copy
        std::printf("canDo %-20s %ld\n", c, static_cast<long>(plugin.Dispatch(effCanDo, 0, 0, copy.data())));
    }
}

// Full scale is 1.0, so a peak of 0.5 reads -6.0 dBFS. Zero is handled apart because its logarithm
// is minus infinity.
std::string Decibels(float peak)
{
    if (peak <= 0.0f)
        return "silent";
    char text[32];
    std::snprintf(text, sizeof(text), "%.1f dBFS", 20.0 * std::log10(static_cast<double>(peak)));
    return text;
}

// The plug-in's channel counts and its process entry, checked before rendering: the exit
// code, kExitOk when it can render.
int CheckRenderable(AEffect* e, const Options& o, bool replacing)
{
    // These counts come from the plug-in and set the sizes of the buffers, so they are bounded
    // before anything is allocated. Zero outputs are accepted as long as no wave file is wanted.
    if (e->numInputs < 0 || e->numInputs > kMaxChannels || e->numOutputs < 0 || e->numOutputs > kMaxChannels)
        return Fail(kExitPlugin, "the plug-in reports " + std::to_string(e->numInputs) + " inputs and " +
                                     std::to_string(e->numOutputs) + " outputs; this host takes 0 to " +
                                     std::to_string(kMaxChannels));
    if (!o.out.empty() && e->numOutputs == 0)
        return Fail(kExitPlugin, "the plug-in has no outputs to write to " + o.out);
    // Tests the entry that Render is about to call, chosen by the same flag, because an effect
    // record may leave one of the two null.
    if (!(replacing ? e->processReplacing : e->process))
        return Fail(kExitPlugin, std::string("the effect record has no ") + (replacing ? "processReplacing" : "process") +
                                     " entry");
    return kExitOk;
}

// The length asked for, or until 1 second after the last event.
uint32_t RenderLength(const Options& o, const std::vector<HostEvent>& events)
{
    if (o.samples > 0)
        return static_cast<uint32_t>(o.samples);
    // The events are sorted, so the last one is also the latest. The rate is the number of samples
    // in one second: a last event at 22050 and a rate of 44,100 give 66150 samples.
    return (events.empty() ? 0 : events.back().sample) + static_cast<uint32_t>(o.rate);
}

// One block's input and output buffers and the pointer arrays the process call takes.
struct BlockBuffers {
    // The pointer arrays have one entry more than there are channels, a null at the end, so that
    // they are not empty for a plug-in without inputs or outputs. The pointers stay good because
    // the sample vectors keep their size after this.
    BlockBuffers(int inputs, int outputs, int block)
        : in(inputs, std::vector<float>(block)), out(outputs, std::vector<float>(block)),
          inPointers(inputs + 1, nullptr), outPointers(outputs + 1, nullptr)
    {
        for (int c = 0; c < inputs; ++c)
            inPointers[c] = in[c].data();
        for (int c = 0; c < outputs; ++c)
            outPointers[c] = out[c].data();
    }
    // The process entry adds to what the outputs hold, so without zeroing, every block would carry
    // the sound of the one before it. The inputs are zeroed too and so hold silence at the start
    // of each call.
    void Clear()
    {
        for (auto& b : in)
            std::fill(b.begin(), b.end(), 0.0f);
        for (auto& b : out)
            std::fill(b.begin(), b.end(), 0.0f);
    }
    std::vector<std::vector<float>> in, out;
    std::vector<float*> inPointers, outPointers;
};

// The events from index `next` on that fall in the block of n samples at `start`, sent
// right before it with offsets into it; `next` moves past them. Answers how many went.
size_t SendBlockEvents(LoadedPlugin& plugin, const std::vector<HostEvent>& events, size_t& next, uint32_t start,
                       VstInt32 n)
{
    size_t first = next;
    // Relies on the events being sorted by sample. In the block of 256 samples at 256, an event at
    // 300 is taken and one at 512 waits for the next block.
    while (next < events.size() && events[next].sample < start + static_cast<uint32_t>(n))
        ++next;
    if (next == first)
        return 0;
    size_t count = next - first;
    // Sized once before the loop, because the list below stores pointers to its elements and
    // growing it would leave them dangling. Both buffers live until the dispatch has returned.
    std::vector<VstMidiEvent> midi(count);
    // VstEvents ends in a short array of pointers that callers extend by allocating more behind
    // it. Adding count pointers to the full struct size leaves room for them all, with a little to
    // spare.
    std::vector<uint8_t> list(sizeof(VstEvents) + count * sizeof(VstEvent*));
    auto* vstEvents = reinterpret_cast<VstEvents*>(list.data());
    vstEvents->numEvents = static_cast<VstInt32>(count);
    for (size_t k = 0; k < count; ++k) {
        const HostEvent& h = events[first + k];
        VstMidiEvent& m = midi[k];
        std::memset(&m, 0, sizeof(m));
        m.type = kVstMidiType;
        m.byteSize = sizeof(VstMidiEvent);
        // The position inside the block: an event at sample 300 in the block that starts at 256
        // gets 44.
        m.deltaFrames = static_cast<VstInt32>(h.sample - start);
        m.noteLength = h.noteLength;
        m.midiData[0] = static_cast<char>(h.midi[0]);
        m.midiData[1] = static_cast<char>(h.midi[1]);
        m.midiData[2] = static_cast<char>(h.midi[2]);
        vstEvents->events[k] = reinterpret_cast<VstEvent*>(&m);
    }
    plugin.Dispatch(effProcessEvents, 0, 0, vstEvents);
    return count;
}

// The rendered samples, interleaved by channel, with each channel's peak and the count of
// samples that are no finite number.
struct Rendering {
    Rendering(int outputs, uint32_t total) : peaks(outputs, 0.0f)
    {
        // The total length is known beforehand, so the memory is reserved in one go and Add does
        // not have to move the samples while rendering. The cast makes the multiplication run in
        // size_t.
        samples.reserve(static_cast<size_t>(total) * outputs);
    }
    void Add(const std::vector<std::vector<float>>& out, VstInt32 n)
    {
        // Goes frame by frame and channel by channel within a frame, the interleaved order in
        // which the samples are handed to WriteWaveFile. n can be smaller than the buffers in the
        // last block, and the rest of them is then left out.
        for (VstInt32 i = 0; i < n; ++i) {
            for (size_t c = 0; c < out.size(); ++c) {
                float v = out[c][i];
                // Values that are not finite are counted but stay out of the peak, where an
                // infinity would hide the real level. They are still stored, so the rendering
                // keeps its length.
                if (!std::isfinite(v))
                    ++notFinite;
                else if (std::fabs(v) > peaks[c])
                    peaks[c] = std::fabs(v);
                samples.push_back(v);
            }
        }
    }
    std::vector<float> samples;
    std::vector<float> peaks;
    size_t notFinite = 0;
};

void PrintRendering(const Rendering& r, uint32_t total, double rate, size_t blocks, int block, bool replacing,
                    size_t sent, size_t events)
{
    std::printf("rendered %lu samples (%.3f s at %.0f Hz) in %lu blocks of %d with %s, %lu events sent",
                static_cast<unsigned long>(total), total / rate, rate, static_cast<unsigned long>(blocks), block,
                replacing ? "processReplacing" : "process", static_cast<unsigned long>(sent));
    // Events at or after the end of a length asked for fall into no block, and the difference
    // shows how many there were.
    if (events > sent)
        std::printf(", %lu past the end not sent", static_cast<unsigned long>(events - sent));
    std::printf("\n");
    for (size_t c = 0; c < r.peaks.size(); ++c)
        std::printf("output %d peak:  %s\n", static_cast<int>(c), Decibels(r.peaks[c]).c_str());
    if (r.notFinite)
        std::printf("warning: %lu output samples were not finite numbers\n", static_cast<unsigned long>(r.notFinite));
}

// Renders the whole length into memory and writes the file afterwards. The checks come before
// effMainsChanged, so a plug-in that cannot be rendered is not switched on. A failed write gives
// kExitUsage, since the file is at fault and not the plug-in.
int Render(LoadedPlugin& plugin, const Options& o, const std::vector<HostEvent>& events)
{
    AEffect* e = plugin.Effect();
    // Replacing is used when the plug-in announces it and --process was not given. The choice is
    // made once, so the check, the call and the report agree.
    const bool replacing = !o.useProcess && (e->flags & effFlagsCanReplacing);
    int code = CheckRenderable(e, o, replacing);
    if (code != kExitOk)
        return code;
    AEffectProcessProc process = replacing ? e->processReplacing : e->process;
    const uint32_t total = RenderLength(o, events);
    const int outputs = e->numOutputs, block = o.block;
    BlockBuffers buffers(e->numInputs, outputs, block);
    Rendering rendering(outputs, total);
    size_t sent = 0, next = 0, blocks = 0;

    plugin.Dispatch(effMainsChanged, 0, 1);
    for (uint32_t start = 0; start < total; start += static_cast<uint32_t>(block)) {
        // The last block is cut to what is left: 66150 samples in blocks of 256 make 258 full
        // blocks and one of 102.
        const VstInt32 n = static_cast<VstInt32>(std::min<uint32_t>(static_cast<uint32_t>(block), total - start));
        buffers.Clear();
        // The events must go out before the process call of their own block, as their offsets
        // count from its start.
        sent += SendBlockEvents(plugin, events, next, start, n);
        {
            // Names the entry being called and ends with the braces, so the host's own copying in
            // Add is not counted as part of the plug-in's step.
            PluginStep step(replacing ? "processReplacing" : "process");
            process(e, buffers.inPointers.data(), buffers.outPointers.data(), n);
        }
        ++blocks;
        rendering.Add(buffers.out, n);
    }
    plugin.Dispatch(effMainsChanged, 0, 0);
    PrintRendering(rendering, total, o.rate, blocks, block, replacing, sent, events.size());

    if (!o.out.empty()) {
        std::string error;
        // ParseOptions accepts whole rates only, so the cast to int loses nothing.
        if (!WriteWaveFile(o.out, rendering.samples, outputs, static_cast<int>(o.rate), o.pcm16, error))
            return Fail(kExitUsage, error);
        std::printf("wrote %s (%s, %d channels)\n", o.out.c_str(), o.pcm16 ? "16-bit PCM" : "32-bit float", outputs);
    }
    return kExitOk;
}

// Carries out everything but the check: reads the events, loads the plug-in, sets it up, then
// prints, captures and renders as asked. The events are read before the plug-in is loaded, so a
// mistake in the notes or the MIDI file is reported without running any of its code.
int Run(const Options& o)
{
    std::vector<HostEvent> events;
    std::string error;
    if (o.haveNotes && !ParseNoteList(o.notes, o.rate, events, error))
        return Fail(kExitUsage, "--notes: " + error);
    if (!o.midiFile.empty() && !ReadMidiFile(o.midiFile, o.rate, events, error))
        return Fail(kExitUsage, error);
    // An option that implies sound is enough to start a rendering. If there is none and no editor
    // picture is wanted, the information is printed, so that a call with just the plug-in's name
    // still shows something.
    bool render = !o.out.empty() || o.haveNotes || !o.midiFile.empty() || o.samples > 0;
    bool info = o.info || (!render && o.editor.empty());
    // Set before Load, so the values are in place by the time the plug-in's code first runs.
    Host().blockSize = o.block;
    Host().sampleRate = o.rate;

    LoadedPlugin plugin;
    int code = plugin.Load(o.plugin, error);
    if (code != kExitOk)
        return Fail(code, error);
    AEffect* e = plugin.Effect();
    std::printf("plug-in:        %s\n", o.plugin.c_str());

    // The effect is opened first, then told the rate and the block size, and the parameters
    // follow; the information, the editor and the rendering thus see a plug-in that is fully set
    // up.
    plugin.Dispatch(effOpen);
    plugin.Dispatch(effSetSampleRate, 0, 0, nullptr, static_cast<float>(o.rate));
    plugin.Dispatch(effSetBlockSize, 0, o.block);
    for (const Param& p : o.params) {
        // The parser has already ruled out negative indexes, so the upper end is left to test.
        // With 8 parameters, 7 is the last index accepted.
        if (p.index >= e->numParams)
            return Fail(kExitUsage, "--param " + std::to_string(p.index) + ": the plug-in has " +
                                        std::to_string(e->numParams) + " parameters");
        PluginStep step("setParameter");
        if (e->setParameter)
            e->setParameter(e, p.index, p.value);
    }
    if (info)
        PrintInfo(plugin);
    // The editor is captured and closed again before rendering begins, so the two do not overlap.
    // If the capture fails, nothing is rendered.
    if (!o.editor.empty()) {
        code = CaptureEditor(plugin, o.editor, error);
        if (code != kExitOk)
            return Fail(code, error);
    }
    if (render) {
        code = Render(plugin, o, events);
        if (code != kExitOk)
            return code;
    }
    plugin.Close();
    return kExitOk;
}

} // namespace

// Installs the crash report before the command line is even read, so that it covers the rest of
// the run. With --check the plug-in and the check options go to RunCheck, and the options for
// playing, rendering and the editor have no effect.
int main(int argc, char** argv)
{
    InstallCrashReport();
    Options options;
    std::string error;
    bool help = false;
    if (!ParseOptions(argc, argv, options, error, help)) {
        std::fprintf(stderr, "host: error: %s\n", error.c_str());
        return kExitUsage;
    }
    if (help) {
        std::fputs(kUsage, stdout);
        return kExitOk;
    }
    int code = options.check ? RunCheck(options.plugin, options.checkOptions) : Run(options);
    // Pushes out the buffered report before the message box watcher is stopped, so the text is
    // already written when the shutdown begins.
    std::fflush(stdout);
    StopMessageBoxWatcher();
    return code;
}
