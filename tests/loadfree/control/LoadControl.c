/* The smallest library that the load and free cycles can drive: a C library with no C++
   runtime and no threads library, whose entry hands out one fixed effect record that does
   nothing. What the cycles count with it is what loading and freeing costs the process
   itself, under Windows or Wine; a plug-in that counts more loses the rest. */
#include <string.h>
#include <windows.h>

typedef struct Effect Effect;
typedef INT_PTR(__cdecl* Dispatcher)(Effect*, INT32, INT32, INT_PTR, void*, float);
typedef void(__cdecl* Process)(Effect*, float**, float**, INT32);
typedef void(__cdecl* SetParameter)(Effect*, INT32, float);
typedef float(__cdecl* GetParameter)(Effect*, INT32);

/* The effect record's fields up to the replacing process, as hosts read them. */
struct Effect {
    INT32 magic;
    Dispatcher dispatcher;
    Process process;
    SetParameter setParameter;
    GetParameter getParameter;
    INT32 numPrograms, numParams, numInputs, numOutputs, flags;
    INT_PTR resvd1, resvd2;
    INT32 initialDelay, realQualities, offQualities;
    float ioRatio;
    void* object;
    void* user;
    INT32 uniqueID, version;
    Process processReplacing;
    void* processDoubleReplacing;
    char future[56];
};

static INT_PTR __cdecl Dispatch(Effect* e, INT32 opcode, INT32 index, INT_PTR value, void* ptr, float opt)
{
    (void)e, (void)opcode, (void)index, (void)value, (void)ptr, (void)opt;
    return 0;
}

static void __cdecl Silence(Effect* e, float** inputs, float** outputs, INT32 frames)
{
    (void)inputs;
    for (INT32 c = 0; c < e->numOutputs; ++c)
        memset(outputs[c], 0, sizeof(float) * (size_t)frames);
}

static void __cdecl Set(Effect* e, INT32 index, float value) { (void)e, (void)index, (void)value; }
static float __cdecl Get(Effect* e, INT32 index) { (void)e, (void)index; return 0.0f; }

static Effect effect = {
    ('V' << 24) | ('s' << 16) | ('t' << 8) | 'P', Dispatch, Silence, Set, Get, 1, 0, 0, 2, 1 << 4,
};

Effect* __cdecl ControlMain(void* host)
{
    (void)host;
    effect.processReplacing = Silence;
    return &effect;
}
