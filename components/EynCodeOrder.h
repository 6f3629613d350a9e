// CEynCodeOrder: the order of a group's code in its routine. The code pass walks the group as
// its members' passes say: a member's inputs' code before its own, a power of two's own code
// before its input's, a delay's pass its input's. The walk gives each power what it reads:
// its input's value of the tick where the input's code was placed before the power's, the
// value of the tick before otherwise. Every other member reads its inputs' values of the
// tick, but where the walk entered a loop beside its delay (or its power), a member came
// before an input that the walk had not placed yet.
//
// So the walk's pieces of code are recorded with the members that wrote them and the
// members each one reads, and the body is then laid out again: each member's code where
// the walk placed it, unless an input it must read of the tick comes later; it then follows
// right after the last such input. Where the reads of the tick go round a loop that no delay
// or power closes, the walk's read of the tick before stays; where a power's read of the
// tick and the others' cannot all hold, the power gives it up.
#pragma once
#include <windows.h>
#include <vector>

class CInstEynBase;

class CEynCodeOrder {
public:
    // A new walk of a body that starts at `bodyStart` of the buffer.
    void Begin(int bodyStart);
    // The walk reaches `member` (from `reader`, whose input it is; null for the exit). True
    // when the member's code pass is to run now: it was not reached before.
    bool Reach(CInstEynBase* member, bool compiled, CInstEynBase* reader, int position);
    // The member's code pass ended at the position.
    void Leave(int position);
    // The member being walked is about to walk one of its inputs, at the position.
    void Pause(int position);
    // Lays the body out again, from the start to `end` in the buffer, in the order above.
    void Reorder(BYTE* buffer, int end);

private:
    struct Member {
        CInstEynBase* member;
        bool readsAsPlaced;  // a power: reads its input of the tick only as the walk placed it
        int order;           // when its code was complete in the walk; 0 for no code
    };
    struct Piece {
        int member;
        int from, to;
    };
    struct Read {
        int reader, member;
    };

    int IndexOf(const CInstEynBase* member) const;
    void ClosePiece(int position);
    // The schedule of the members with code, into m_schedule.
    void Schedule();
    // Whether the member `from` reads `to` through reads of the tick (none of a power).
    bool ReadsOfTheTickLeadTo(int from, int to);
    int PowerOnALoop();

    int m_bodyStart = 0;
    int m_pieceFrom = 0;
    int m_clock = 0;
    std::vector<Member> m_members;
    std::vector<Piece> m_pieces;
    std::vector<Read> m_reads;
    std::vector<int> m_open;  // members whose code pass is under way
    // Scratch of the schedule.
    std::vector<int> m_byOrder, m_schedule, m_unmet, m_firstReader, m_readers, m_firstInput, m_inputs, m_heap,
        m_trail, m_firstPiece, m_pieceOrder;
    std::vector<char> m_required, m_available, m_emitted, m_seen;
    std::vector<BYTE> m_bytes;
};
