/*
 * Implements a copy-on-write byte string: copies share one counted heap block, and a block is
 * duplicated only when a holder is about to write to it. Most edits build their result separately
 * and hand it to Assign, which swaps in a fresh block; in-place writers call MakeUnique first.
 * Empty strings point at a static block that stands outside the counting, so each count change is
 * preceded by a test against EmptyData. Callers that fill the buffer themselves go through
 * GetBuffer, then ReleaseBuffer, which restores the length and the terminator.
 */
#include "platform/String.h"

#include <atomic>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <new>
#include "platform/NumberText.h"

// Header placed directly before the characters in one allocation. The length leaves out the
// terminating zero, and so does capacity, so a block holds capacity + 1 characters.
struct CString::Data {
    std::atomic<int> refs;
    int length;
    int capacity;
    // The text starts right behind the header, so the address is computed, not stored.
    char* chars() { return reinterpret_cast<char*>(this + 1); }
};

namespace {
// One shared empty buffer, never released, so empty strings cost no allocation.
struct EmptyStore {
    // The fields must keep the order and types of Data, because EmptyData casts this object to it
    // and chars() must land on text. The count itself is never changed.
    std::atomic<int> refs{1 << 30};
    int length = 0;
    int capacity = 0;
    char text[4] = {0, 0, 0, 0};
};
// Constant-initialised, so static strings in other files can use it during their own construction.
EmptyStore g_empty;
}

CString::Data* CString::EmptyData()
{
    return reinterpret_cast<CString::Data*>(&g_empty);
}

// Returns a block with one reference and its terminator set, but the characters before it unset;
// the caller fills them. A length of zero or less gives the shared empty block, which must not be
// written to. Throws bad_alloc when memory runs out.
CString::Data* CString::Allocate(int length)
{
    if (length <= 0)
        return EmptyData();
    void* block = std::malloc(sizeof(Data) + static_cast<size_t>(length) + 1);
    if (!block)
        throw std::bad_alloc();
    Data* data = new (block) Data;
    data->refs = 1;
    data->length = length;
    data->capacity = length;
    data->chars()[length] = 0;
    return data;
}

void CString::Release(Data* data)
{
    if (data == EmptyData())
        return;
    // The decrement and the test are one atomic step, so exactly one of several releasing holders
    // sees zero and frees the block.
    if (--data->refs == 0) {
        data->~Data();
        std::free(data);
    }
}

CString::CString() : m_data(EmptyData()) {}
CString::CString(const char* text) : m_data(EmptyData()) { Assign(text, text ? int(std::strlen(text)) : 0); }
// A null text counts as length 0; otherwise the text must have at least that many readable
// characters, as no terminator is looked for.
CString::CString(const char* text, int length) : m_data(EmptyData()) { Assign(text, text ? length : 0); }
CString::CString(char ch, int repeat) : m_data(EmptyData())
{
    if (repeat > 0) {
        m_data = Allocate(repeat);
        std::memset(m_data->chars(), ch, size_t(repeat));
    }
}
CString::CString(const CString& other) : m_data(other.m_data)
{
    if (m_data != EmptyData())
        ++m_data->refs;
}
// Takes over the reference without touching the count and leaves the source a valid empty string.
CString::CString(CString&& other) noexcept : m_data(other.m_data) { other.m_data = EmptyData(); }
CString::~CString() { Release(m_data); }

CString& CString::operator=(const CString& other)
{
    // Equal pointers cover self-assignment and two strings that already share a block; neither
    // needs a count change.
    if (m_data != other.m_data) {
        Data* old = m_data;
        m_data = other.m_data;
        if (m_data != EmptyData())
            ++m_data->refs;
        Release(old);
    }
    return *this;
}

CString& CString::operator=(CString&& other) noexcept
{
    if (this != &other) {
        Release(m_data);
        m_data = other.m_data;
        other.m_data = EmptyData();
    }
    return *this;
}

CString& CString::operator=(const char* text)
{
    Assign(text, text ? int(std::strlen(text)) : 0);
    return *this;
}

CString& CString::operator=(char ch)
{
    Assign(&ch, 1);
    return *this;
}

// Replaces the content with a copy of the given characters. Pointers obtained earlier from
// GetString may dangle afterwards, even when the new text is equal.
void CString::Assign(const char* text, int length)
{
    if (length < 0)
        length = 0;
    Data* data = Allocate(length);
    if (length > 0)
        std::memcpy(data->chars(), text, size_t(length));
    // Released only after the copy, since text may point into the current block; if Allocate
    // throws, the old content is still intact.
    Release(m_data);
    m_data = data;
}

// Must run before any in-place write, or the other strings sharing the block would change too. It
// may move the text, so character pointers have to be fetched again afterwards.
void CString::MakeUnique()
{
    if (m_data == EmptyData() || m_data->refs == 1)
        return;
    Data* copy = Allocate(m_data->length);
    std::memcpy(copy->chars(), m_data->chars(), size_t(m_data->length));
    Release(m_data);
    m_data = copy;
}

int CString::GetLength() const { return m_data->length; }
void CString::Empty() { Release(m_data); m_data = EmptyData(); }
const char* CString::GetString() const { return m_data->chars(); }

char CString::GetAt(int index) const
{
    // An index outside the text, including the terminator's position, reads as 0.
    return (index >= 0 && index < m_data->length) ? m_data->chars()[index] : 0;
}

void CString::SetAt(int index, char ch)
{
    if (index < 0 || index >= m_data->length)
        return;
    MakeUnique();
    m_data->chars()[index] = ch;
}

CString& CString::operator+=(const CString& other)
{
    // The extra reference keeps the source characters alive while this string's block is replaced.
    CString keep(other); // other may be *this
    return *this += keep.GetString();
}

CString& CString::operator+=(const char* text)
{
    if (!text || !*text)
        return *this;
    int add = int(std::strlen(text));
    // The joined text is complete before Assign releases the old block, so text may point into
    // this string.
    std::string joined(GetString(), size_t(GetLength()));
    joined.append(text, size_t(add));
    Assign(joined.data(), int(joined.size()));
    return *this;
}

CString& CString::operator+=(char ch)
{
    std::string joined(GetString(), size_t(GetLength()));
    joined.push_back(ch);
    Assign(joined.data(), int(joined.size()));
    return *this;
}

CString operator+(const CString& a, const CString& b) { CString r(a); r += b; return r; }
CString operator+(const CString& a, const char* b) { CString r(a); r += b; return r; }
CString operator+(const char* a, const CString& b) { CString r(a); r += b; return r; }
CString operator+(const CString& a, char b) { CString r(a); r += b; return r; }

// Null compares as an empty text here and in CompareNoCase.
int CString::Compare(const char* text) const { return std::strcmp(GetString(), text ? text : ""); }
int CString::CompareNoCase(const char* text) const { return _stricmp(GetString(), text ? text : ""); }

void CString::Format(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    FormatV(format, args);
    va_end(args);
}

// Numbers in the C form whatever locale the host set in the runtime it shares with us.
void CString::FormatV(const char* format, va_list args)
{
    // Formatting finishes before the old content is released, so an argument may be this string's
    // own text. A failed conversion leaves the string empty.
    const std::string text = FormatCText(format, args);
    Assign(text.data(), int(text.size()));
}

CString CString::Left(int count) const
{
    if (count <= 0)
        return CString();
    // Asking for the whole text or more shares the block instead of copying it.
    if (count >= GetLength())
        return *this;
    return CString(GetString(), count);
}

CString CString::Right(int count) const
{
    if (count <= 0)
        return CString();
    if (count >= GetLength())
        return *this;
    // With "abcdef" and a count of 2, the copy starts at 6 - 2 = 4 and gives "ef".
    return CString(GetString() + GetLength() - count, count);
}

CString CString::Mid(int first) const { return Mid(first, GetLength()); }

CString CString::Mid(int first, int count) const
{
    if (first < 0)
        first = 0;
    if (first >= GetLength() || count <= 0)
        return CString();
    // Comparing with the remaining length avoids the sum first + count, which could overflow. For
    // "abcdef", first 4 and count 10, the remainder is 2 and the result "ef".
    if (count > GetLength() - first)
        count = GetLength() - first;
    if (first == 0 && count == GetLength())
        return *this;
    return CString(GetString() + first, count);
}

CString& CString::TrimLeft()
{
    int i = 0;
    // The cast is needed because isspace is undefined for negative char values, which bytes above
    // 127 have where char is signed.
    while (i < GetLength() && std::isspace(static_cast<unsigned char>(GetString()[i])))
        ++i;
    if (i > 0)
        *this = Mid(i);
    return *this;
}

CString& CString::TrimRight()
{
    int n = GetLength();
    while (n > 0 && std::isspace(static_cast<unsigned char>(GetString()[n - 1])))
        --n;
    if (n < GetLength())
        *this = Left(n);
    return *this;
}

// The right end goes first, so the left trim copies a text that is already shortened.
CString& CString::Trim() { TrimRight(); return TrimLeft(); }

CString& CString::TrimLeft(char ch)
{
    int i = 0;
    while (i < GetLength() && GetString()[i] == ch)
        ++i;
    if (i > 0)
        *this = Mid(i);
    return *this;
}

CString& CString::TrimRight(char ch)
{
    int n = GetLength();
    while (n > 0 && GetString()[n - 1] == ch)
        --n;
    if (n < GetLength())
        *this = Left(n);
    return *this;
}

CString& CString::MakeUpper()
{
    MakeUnique();
    // Works byte by byte under the runtime's current locale, so the length never changes.
    for (int i = 0; i < GetLength(); ++i)
        m_data->chars()[i] = char(std::toupper(static_cast<unsigned char>(m_data->chars()[i])));
    return *this;
}

CString& CString::MakeLower()
{
    MakeUnique();
    for (int i = 0; i < GetLength(); ++i)
        m_data->chars()[i] = char(std::tolower(static_cast<unsigned char>(m_data->chars()[i])));
    return *this;
}

int CString::Find(char ch, int start) const
{
    if (start < 0)
        start = 0;
    for (int i = start; i < GetLength(); ++i)
        if (GetString()[i] == ch)
            return i;
    return -1;
}

int CString::Find(const char* sub, int start) const
{
    // Unlike the character search, a negative start finds nothing here. A start equal to the
    // length is allowed: an empty sub is then found at that position.
    if (!sub || start < 0 || start > GetLength())
        return -1;
    const char* hit = std::strstr(GetString() + start, sub);
    return hit ? int(hit - GetString()) : -1;
}

int CString::ReverseFind(char ch) const
{
    for (int i = GetLength() - 1; i >= 0; --i)
        if (GetString()[i] == ch)
            return i;
    return -1;
}

// Replaces matches from left to right without overlap and returns their number. Replacing "aa" by
// "b" in "aaa" matches at 0, resumes at 2 and gives "ba" with a count of 1.
int CString::Replace(const char* oldText, const char* newText)
{
    // An empty search text would match at every position without advancing, and the loop would not
    // end.
    if (!oldText || !*oldText)
        return 0;
    if (!newText)
        newText = "";
    std::string source(GetString(), size_t(GetLength()));
    std::string result;
    size_t oldLength = std::strlen(oldText);
    size_t pos = 0;
    int count = 0;
    for (;;) {
        size_t hit = source.find(oldText, pos);
        if (hit == std::string::npos)
            break;
        result.append(source, pos, hit - pos);
        result.append(newText);
        // Resuming behind the match in the source means inserted text is never searched again.
        pos = hit + oldLength;
        ++count;
    }
    if (count) {
        result.append(source, pos, std::string::npos);
        Assign(result.data(), int(result.size()));
    }
    return count;
}

int CString::Replace(char oldCh, char newCh)
{
    int count = 0;
    for (int i = 0; i < GetLength(); ++i) {
        if (GetString()[i] == oldCh) {
            // Called only on a match, so a string without one keeps sharing its block. After the
            // first match the block is private and further calls return at once.
            MakeUnique();
            m_data->chars()[i] = newCh;
            ++count;
        }
    }
    return count;
}

int CString::Remove(char ch)
{
    std::string result;
    for (int i = 0; i < GetLength(); ++i)
        if (GetString()[i] != ch)
            result.push_back(GetString()[i]);
    int removed = GetLength() - int(result.size());
    // The block is replaced only if something was dropped.
    if (removed)
        Assign(result.data(), int(result.size()));
    return removed;
}

// A zero character makes an empty text, so nothing is inserted.
int CString::Insert(int index, char ch)
{
    char text[2] = {ch, 0};
    return Insert(index, text);
}

// An index outside the text is moved to the nearest end; null inserts nothing. Returns the
// resulting length.
int CString::Insert(int index, const char* text)
{
    if (index < 0)
        index = 0;
    if (index > GetLength())
        index = GetLength();
    std::string joined(GetString(), size_t(GetLength()));
    joined.insert(size_t(index), text ? text : "");
    Assign(joined.data(), int(joined.size()));
    return GetLength();
}

int CString::Delete(int index, int count)
{
    if (index < 0)
        index = 0;
    if (count > 0 && index < GetLength()) {
        std::string joined(GetString(), size_t(GetLength()));
        // erase stops at the end of the text, so count may exceed what is left.
        joined.erase(size_t(index), size_t(count));
        Assign(joined.data(), int(joined.size()));
    }
    return GetLength();
}

// Gives a private, writable buffer with room for at least minLength characters plus the
// terminator, keeping the present text. After writing, ReleaseBuffer must be called, because the
// stored length still describes the old text.
char* CString::GetBuffer(int minLength)
{
    if (minLength < GetLength())
        minLength = GetLength();
    if (m_data == EmptyData() || m_data->refs > 1 || m_data->capacity < minLength) {
        // At least 1, since Allocate(0) would return the shared empty block, which callers must
        // not write to.
        Data* grown = Allocate(minLength > 0 ? minLength : 1);
        std::memcpy(grown->chars(), GetString(), size_t(GetLength()));
        // Allocate set the length to the full capacity; it goes back to the text actually held.
        grown->length = GetLength();
        grown->chars()[grown->length] = 0;
        Release(m_data);
        m_data = grown;
    }
    return m_data->chars();
}

void CString::ReleaseBuffer(int newLength)
{
    if (m_data == EmptyData())
        return;
    // A negative length means the text ends at its first zero, so the caller must have written
    // one.
    if (newLength < 0)
        newLength = int(std::strlen(m_data->chars()));
    if (newLength > m_data->capacity)
        newLength = m_data->capacity;
    m_data->length = newLength;
    m_data->chars()[newLength] = 0;
    // Gives up the heap block, so that a string emptied this way uses the shared one again.
    if (newLength == 0)
        Empty();
}

CString CString::FromWide(const wchar_t* text, int length)
{
    if (!text)
        return CString();
    if (length < 0)
        length = int(std::wcslen(text));
    if (length == 0)
        return CString();
    // This first call only measures. The length is passed explicitly, so the byte count has no
    // terminator in it; ReleaseBuffer adds that.
    int bytes = WideCharToMultiByte(CP_ACP, 0, text, length, nullptr, 0, nullptr, nullptr);
    if (bytes <= 0)
        return CString();
    CString result;
    char* buffer = result.GetBuffer(bytes);
    WideCharToMultiByte(CP_ACP, 0, text, length, buffer, bytes, nullptr, nullptr);
    result.ReleaseBuffer(bytes);
    return result;
}

std::wstring CString::ToWide() const
{
    if (IsEmpty())
        return std::wstring();
    // Measured first, then converted into a string of exactly that size; a failed measurement
    // gives an empty result.
    int units = MultiByteToWideChar(CP_ACP, 0, GetString(), GetLength(), nullptr, 0);
    std::wstring result(size_t(units > 0 ? units : 0), L'\0');
    if (units > 0)
        MultiByteToWideChar(CP_ACP, 0, GetString(), GetLength(), &result[0], units);
    return result;
}
