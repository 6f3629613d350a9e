#include "components/EynCodeOrder.h"

#include <algorithm>
#include <cstring>
#include "components/InstEynBase.h"

void CEynCodeOrder::Begin(int bodyStart)
{
    m_bodyStart = bodyStart;
    m_pieceFrom = bodyStart;
    m_clock = 0;
    m_members.clear();
    m_pieces.clear();
    m_reads.clear();
    m_open.clear();
}

int CEynCodeOrder::IndexOf(const CInstEynBase* member) const
{
    const int k = member->m_codeIndex;
    return k >= 0 && size_t(k) < m_members.size() && m_members[size_t(k)].member == member ? k : -1;
}

bool CEynCodeOrder::Reach(CInstEynBase* member, bool compiled, CInstEynBase* reader, int position)
{
    int k = IndexOf(member);
    if (!compiled && k < 0) {
        k = int(m_members.size());
        m_members.push_back(Member{member, member->CodeBeforeInput(), 0});
        member->m_codeIndex = k;
    }
    const int r = reader ? IndexOf(reader) : -1;
    if (r >= 0 && k >= 0 && r != k)
        m_reads.push_back(Read{r, k});
    if (compiled)
        return false;
    ClosePiece(position);
    m_open.push_back(k);
    m_pieceFrom = position;
    return true;
}

void CEynCodeOrder::Leave(int position)
{
    ClosePiece(position);
    if (!m_open.empty())
        m_open.pop_back();
    m_pieceFrom = position;
}

void CEynCodeOrder::Pause(int position)
{
    ClosePiece(position);
    m_pieceFrom = position;
}

void CEynCodeOrder::ClosePiece(int position)
{
    if (m_open.empty() || position <= m_pieceFrom)
        return;
    m_pieces.push_back(Piece{m_open.back(), m_pieceFrom, position});
    m_members[size_t(m_open.back())].order = ++m_clock;
}

bool CEynCodeOrder::ReadsOfTheTickLeadTo(int from, int to)
{
    m_trail.clear();
    m_trail.push_back(from);
    m_seen.assign(m_members.size(), 0);
    m_seen[size_t(from)] = 1;
    while (!m_trail.empty()) {
        const int k = m_trail.back();
        m_trail.pop_back();
        if (k == to)
            return true;
        if (m_members[size_t(k)].readsAsPlaced)
            continue;
        for (int i = m_firstInput[size_t(k)]; i < m_firstInput[size_t(k) + 1]; ++i) {
            const int input = m_inputs[size_t(i)];
            if (!m_seen[size_t(input)] && m_members[size_t(input)].order > 0) {
                m_seen[size_t(input)] = 1;
                m_trail.push_back(input);
            }
        }
    }
    return false;
}

void CEynCodeOrder::Schedule()
{
    const size_t n = m_members.size();
    m_byOrder.clear();
    for (size_t k = 0; k < n; ++k)
        if (m_members[k].order > 0)
            m_byOrder.push_back(int(k));
    std::sort(m_byOrder.begin(), m_byOrder.end(),
              [&](int a, int b) { return m_members[size_t(a)].order < m_members[size_t(b)].order; });

    // The inputs of each member, as it reads them.
    m_firstInput.assign(n + 1, 0);
    for (const Read& read : m_reads)
        ++m_firstInput[size_t(read.reader) + 1];
    for (size_t k = 0; k < n; ++k)
        m_firstInput[k + 1] += m_firstInput[k];
    m_inputs.assign(m_reads.size(), -1);
    m_heap.assign(m_firstInput.begin(), m_firstInput.end() - 1);
    for (const Read& read : m_reads)
        m_inputs[size_t(m_heap[size_t(read.reader)]++)] = read.member;

    // The reads a member must find computed in the tick: a power's where the walk placed the
    // input first; every other member's, but where the walk read an input before it computed
    // and that input reads the member again through reads of the tick alone (a loop that no
    // delay or power closes), which the walk's read of the tick before breaks.
    m_required.assign(m_reads.size(), 0);
    m_unmet.assign(n, 0);
    m_firstReader.assign(n + 1, 0);
    for (size_t i = 0; i < m_reads.size(); ++i) {
        const Read& read = m_reads[i];
        const Member& reader = m_members[size_t(read.reader)];
        const Member& input = m_members[size_t(read.member)];
        if (reader.order == 0 || input.order == 0)
            continue;
        if (reader.readsAsPlaced ? input.order < reader.order
                                 : input.order < reader.order || !ReadsOfTheTickLeadTo(read.member, read.reader)) {
            m_required[i] = 1;
            ++m_unmet[size_t(read.reader)];
            ++m_firstReader[size_t(read.member) + 1];
        }
    }
    for (size_t k = 0; k < n; ++k)
        m_firstReader[k + 1] += m_firstReader[k];
    m_readers.assign(size_t(m_firstReader[n]), -1);
    m_heap.assign(m_firstReader.begin(), m_firstReader.end() - 1);
    for (size_t i = 0; i < m_reads.size(); ++i)
        if (m_required[i])
            m_readers[size_t(m_heap[size_t(m_reads[i].member)]++)] = m_reads[i].reader;

    // Each member where the walk placed it, or right after the last input it must read of
    // the tick; among the members ready at once, the walk's order.
    m_available.assign(n, 0);
    m_emitted.assign(n, 0);
    m_schedule.clear();
    m_heap.clear();
    auto later = [&](int a, int b) { return m_members[size_t(a)].order > m_members[size_t(b)].order; };
    auto emit = [&](int k) {
        m_emitted[size_t(k)] = 1;
        m_schedule.push_back(k);
        for (int i = m_firstReader[size_t(k)]; i < m_firstReader[size_t(k) + 1]; ++i) {
            const int reader = m_readers[size_t(i)];
            if (--m_unmet[size_t(reader)] == 0 && m_available[size_t(reader)] && !m_emitted[size_t(reader)]) {
                m_heap.push_back(reader);
                std::push_heap(m_heap.begin(), m_heap.end(), later);
            }
        }
    };
    size_t next = 0;
    while (m_schedule.size() < m_byOrder.size()) {
        if (next < m_byOrder.size()) {
            const int k = m_byOrder[next++];
            m_available[size_t(k)] = 1;
            if (m_unmet[size_t(k)] <= 0) {
                m_heap.push_back(k);
                std::push_heap(m_heap.begin(), m_heap.end(), later);
            }
        } else {
            emit(PowerOnALoop());
        }
        while (!m_heap.empty()) {
            std::pop_heap(m_heap.begin(), m_heap.end(), later);
            const int k = m_heap.back();
            m_heap.pop_back();
            if (!m_emitted[size_t(k)])
                emit(k);
        }
    }
}

// The reads left go round loops, and each such loop passes a power's read: from the first
// member the walk placed of those left, the reads lead round one; its power that the walk
// placed first gives up its read of the tick.
int CEynCodeOrder::PowerOnALoop()
{
    int k = -1;
    for (int m : m_byOrder)
        if (!m_emitted[size_t(m)]) {
            k = m;
            break;
        }
    m_trail.clear();
    m_seen.assign(m_members.size(), 0);
    while (!m_seen[size_t(k)]) {
        m_seen[size_t(k)] = 1;
        m_trail.push_back(k);
        int input = -1;
        for (size_t i = 0; i < m_reads.size() && input < 0; ++i)
            if (m_required[i] && m_reads[i].reader == k && !m_emitted[size_t(m_reads[i].member)])
                input = m_reads[i].member;
        if (input < 0)
            return k;  // it waits for nothing: not reached while a member is left that does
        k = input;
    }
    int power = -1, first = -1;
    for (size_t i = size_t(std::find(m_trail.begin(), m_trail.end(), k) - m_trail.begin()); i < m_trail.size(); ++i) {
        const int m = m_trail[i];
        const int order = m_members[size_t(m)].order;
        if (m_members[size_t(m)].readsAsPlaced && (power < 0 || order < m_members[size_t(power)].order))
            power = m;
        if (first < 0 || order < m_members[size_t(first)].order)
            first = m;
    }
    return power >= 0 ? power : first;
}

void CEynCodeOrder::Reorder(BYTE* buffer, int end)
{
    int covered = 0;
    for (const Piece& piece : m_pieces)
        covered += piece.to - piece.from;
    if (covered != end - m_bodyStart)
        return;
    // Most walks place every input a member must read of the tick before the member.
    bool inOrder = true;
    for (const Read& read : m_reads) {
        const Member& reader = m_members[size_t(read.reader)];
        const Member& input = m_members[size_t(read.member)];
        if (read.reader != read.member && reader.order > 0 && !reader.readsAsPlaced && input.order > reader.order)
            inOrder = false;
    }
    if (inOrder)
        return;
    Schedule();
    if (m_schedule == m_byOrder)
        return;
    // The pieces of each member, in the order the walk wrote them.
    const size_t n = m_members.size();
    m_firstPiece.assign(n + 1, 0);
    for (const Piece& piece : m_pieces)
        ++m_firstPiece[size_t(piece.member) + 1];
    for (size_t k = 0; k < n; ++k)
        m_firstPiece[k + 1] += m_firstPiece[k];
    m_pieceOrder.assign(m_pieces.size(), 0);
    m_trail.assign(m_firstPiece.begin(), m_firstPiece.end() - 1);
    for (size_t i = 0; i < m_pieces.size(); ++i)
        m_pieceOrder[size_t(m_trail[size_t(m_pieces[i].member)]++)] = int(i);
    m_bytes.assign(buffer + m_bodyStart, buffer + end);
    int at = m_bodyStart;
    for (int k : m_schedule)
        for (int i = m_firstPiece[size_t(k)]; i < m_firstPiece[size_t(k) + 1]; ++i) {
            const Piece& piece = m_pieces[size_t(m_pieceOrder[size_t(i)])];
            std::memcpy(buffer + at, m_bytes.data() + (piece.from - m_bodyStart), size_t(piece.to - piece.from));
            at += piece.to - piece.from;
        }
}
