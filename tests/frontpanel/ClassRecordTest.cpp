// The class data of the front-panel records: the escapes of edit texts, the values read
// from texts, the versions of the integer box, the view's flag byte and record, the
// geometry words of EditView, and reading with bounds (truncated and overlong records).
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include "engine/InstModule.h"
#include "engine/Synth.h"
#include "engine/symbols/Symbol.h"
#include "frontpanel/EditTextEscapes.h"
#include "frontpanel/InstBitmap.h"
#include "frontpanel/InstCustomView.h"
#include "frontpanel/InstDrawEdit.h"
#include "frontpanel/InstEdit.h"
#include "frontpanel/InstEditFloat.h"
#include "frontpanel/InstEditFloatPreset.h"
#include "frontpanel/InstEditInt.h"
#include "frontpanel/InstEditString.h"
#include "frontpanel/InstEditView.h"
#include "tests/frontpanel/RecordBytes.h"
#include "tests/support/MessageRecorder.h"

namespace {

// The generic header of a record from its version on: version, x 3, y 4, instance id 5,
// caption "c".
void Header(CArchive& ar, WORD version = 1)
{
    // The casts fix the stored widths: after the two-byte version come one byte each for x, y and
    // instance id. A plain int would put four bytes into the archive, and a loader would read the
    // caption from the wrong place.
    ar << version << BYTE(3) << BYTE(4) << BYTE(5) << CString("c");
}

// Compares raw bytes, so a match may lie across the border of two fields. An empty text counts as
// found in any non-empty bytes, because std::search then returns the start.
bool Contains(const Bytes& bytes, const std::string& text)
{
    return std::search(bytes.begin(), bytes.end(), text.begin(), text.end()) != bytes.end();
}

class PanelRecords : public testing::Test {
protected:
    // Builds a T on the fixture's synth and root, with zeros for the last four arguments. The
    // object gets both by pointer, so it must be gone before the fixture is.
    template <typename T>
    std::unique_ptr<T> Make(CSymbol* record = nullptr)
    {
        return std::make_unique<T>(&m_synth, &m_root, record, 0, 0, 0, 0);
    }

    // The synth stands before the root because the root's initialiser takes its address;
    // destruction runs in reverse, so the root goes first.
    CSynth m_synth;
    CInstModule m_root{&m_synth, nullptr, nullptr, 10, 10, 0, 0};
};

TEST(EditTextEscapes, LineBreaksAndQuotesBecomeBackslashPairsAndBack)
{
    struct Row {
        const char* text;
        const char* stored;
    };
    // Only the pair CR LF becomes a backslash and n; a lone CR or LF passes through. In the fifth
    // row the first CR has no LF behind it and stays, the next CR and LF become one pair, and the
    // quote becomes backslash and q.
    const Row rows[] = {
        {"plain", "plain"},
        {"a\r\nb", "a\\nb"},
        {"say \"hi\"", "say \\qhi\\q"},
        {"lone\nfeed and lone\rreturn", "lone\nfeed and lone\rreturn"},
        {"\r\r\n\"", "\r\\n\\q"},
        {"", ""},
    };
    // Each row is checked in both directions, so its two texts must be exact inverses of each
    // other.
    for (const Row& row : rows) {
        EXPECT_EQ(CString(row.stored), EscapeEditText(row.text)) << row.text;
        EXPECT_EQ(CString(row.text), UnescapeEditText(row.stored)) << row.stored;
    }
}

// Every class that keeps a text in its record stores it escaped and reads it back whole.
TEST_F(PanelRecords, EditTextsAreStoredEscapedAndReadBackUnchanged)
{
    const char text[] = "one\r\ntwo \"three\"";
    const std::string stored = "one\\ntwo \\qthree\\q";
    struct Row {
        const char* name;
        std::function<std::unique_ptr<CInst>()> make;
        // Returns a reference, so that the same function sets the text of the original and reads
        // that of the copy.
        std::function<CString&(CInst*)> text;
    };
    // The null pointer passed in serves only for its type, which decltype turns into the cast down
    // from CInst. That cast is unchecked, so a row's make and text must name the same class.
    auto textOf = [](auto* typed) { return [typed](CInst* inst) -> CString& { return decltype(typed)(inst)->m_text; }; };
    const Row rows[] = {
        {"CInstEdit", [this] { return std::unique_ptr<CInst>(Make<CInstEdit>()); }, textOf((CInstEdit*)nullptr)},
        {"CInstEditFloat", [this] { return std::unique_ptr<CInst>(Make<CInstEditFloat>()); },
         textOf((CInstEditFloat*)nullptr)},
        {"CInstEditString", [this] { return std::unique_ptr<CInst>(Make<CInstEditString>()); },
         textOf((CInstEditString*)nullptr)},
        {"CInstEditView", [this] { return std::unique_ptr<CInst>(Make<CInstEditView>()); },
         textOf((CInstEditView*)nullptr)},
        {"CInstDrawEdit", [this] { return std::unique_ptr<CInst>(Make<CInstDrawEdit>()); },
         textOf((CInstDrawEdit*)nullptr)},
    };
    for (const Row& row : rows) {
        std::unique_ptr<CInst> original = row.make();
        row.text(original.get()) = text;
        Bytes written = SaveRecord(*original);
        EXPECT_TRUE(Contains(written, stored)) << row.name;
        // The search covers the whole record, so a header byte of 13 would fail this check too,
        // not just an unescaped break in the text.
        EXPECT_FALSE(Contains(written, "\r")) << row.name;
        EXPECT_FALSE(Contains(written, "\"")) << row.name;

        ArchiveOver in(written);
        // SaveRecord's bytes begin with the type id, while LoadBin starts at the version. Without
        // this read the id would be taken for the version.
        WORD typeId = 0;
        in.Ar() >> typeId;
        std::unique_ptr<CInst> copy = row.make();
        copy->LoadBin(in.Ar());
        EXPECT_EQ(CString(text), row.text(copy.get())) << row.name;
    }
}

TEST_F(PanelRecords, SmallBoxTakesItsNumbersAndBooleanFromTheText)
{
    struct Row {
        const char* text;
        float fValue;
        int nValue;
        BYTE bValue;
    };
    // The float and the integer stop at different places in the same text: "  7e1" is 70 as a
    // float but 7 as an integer, which ends at the e. 3.75 is cut to 3, not rounded. The boolean
    // needs the exact lower-case "true"; "True" leaves it 0.
    const Row rows[] = {
        {"3.75", 3.75f, 3, 0},
        {"-12abc", -12.0f, -12, 0},
        {"  7e1", 70.0f, 7, 0},
        {"true", 0.0f, 0, 1},
        {"True", 0.0f, 0, 0},
        {"", 0.0f, 0, 0},
    };
    for (const Row& row : rows) {
        Bytes record = WriteRecord([&row](CArchive& ar) {
            Header(ar);
            ar << CString(row.text);
        });
        auto edit = Make<CInstEdit>();
        ArchiveOver in(record);
        edit->LoadBin(in.Ar());
        EXPECT_EQ(CString(row.text), edit->m_text);
        EXPECT_FLOAT_EQ(row.fValue, edit->m_fValue) << row.text;
        EXPECT_EQ(row.nValue, edit->m_nValue) << row.text;
        EXPECT_EQ(row.bValue, edit->m_bValue) << row.text;
        // Nothing may be left over: in an archive with further records, a loader that stops short
        // would start the next one at the wrong byte.
        EXPECT_EQ(0u, in.Left());
    }
}

TEST_F(PanelRecords, FloatBoxReadsItsValueFromTheTextAndPresetBoxKeepsTheValue)
{
    auto box = Make<CInstEditFloat>();
    // The number ends where the text stops being one: 2.5e1 gives 25 and " units" adds nothing,
    // yet the box keeps the whole text.
    ArchiveOver textRecord(WriteRecord([](CArchive& ar) {
        Header(ar);
        ar << CString("2.5e1 units");
    }));
    box->LoadBin(textRecord.Ar());
    EXPECT_FLOAT_EQ(25.0f, box->m_value);
    EXPECT_EQ(CString("2.5e1 units"), box->m_text);

    auto preset = Make<CInstEditFloatPreset>();
    // This class stores a binary float where the plain float box stores a text, so its text has to
    // be made from the value, with six decimals.
    ArchiveOver valueRecord(WriteRecord([](CArchive& ar) {
        Header(ar);
        ar << 0.75f;
    }));
    preset->LoadBin(valueRecord.Ar());
    EXPECT_FLOAT_EQ(0.75f, preset->m_value);
    EXPECT_EQ(CString("0.750000"), preset->m_text) << "the box shows the stored value";
    EXPECT_EQ(0u, valueRecord.Left());
}

TEST_F(PanelRecords, IntegerBoxReadsBothVersionsAndWritesTheValueVersion)
{
    auto fromValue = Make<CInstEditInt>();
    // Version 2 carries the number itself as four bytes, and the shown text is formed from it.
    ArchiveOver version2(WriteRecord([](CArchive& ar) {
        Header(ar, 2);
        ar << int(-42);
    }));
    fromValue->LoadBin(version2.Ar());
    EXPECT_EQ(-42, fromValue->m_value);
    EXPECT_EQ(CString("-42"), fromValue->m_text);
    EXPECT_EQ(0u, version2.Left());

    auto fromText = Make<CInstEditInt>();
    // Version 1 carries a text instead, and the value is the number at its start: "17 apples"
    // gives 17. The header before it has the same layout in both versions, hence the caption check
    // below.
    ArchiveOver version1(WriteRecord([](CArchive& ar) {
        Header(ar, 1);
        ar << CString("17 apples");
    }));
    fromText->LoadBin(version1.Ar());
    EXPECT_EQ(17, fromText->m_value);
    EXPECT_EQ(CString("17 apples"), fromText->m_text);
    EXPECT_EQ(0u, version1.Left());
    EXPECT_EQ(CString("c"), fromText->m_caption);

    // Written back, the box from the old record is a version 2 record with its value.
    Bytes written = SaveRecord(*fromText);
    // Of "17 apples" only the 17 goes back into the record; the words are dropped. The leading 65
    // is the type id that stands before the version, and the position, instance id and caption
    // must come out as they were loaded.
    Bytes expected = WriteRecord([](CArchive& ar) {
        ar << WORD(65);
        Header(ar, 2);
        ar << int(17);
    });
    EXPECT_EQ(expected, written);
}

// A version the reader does not know leaves the rest of the archive unreadable: the load
// ends with a message and the archive exception instead of reading on out of step.
TEST_F(PanelRecords, IntegerBoxOfAnUnknownVersionEndsTheLoadWithAMessage)
{
    // 0 and 3 are the neighbours of the known versions 1 and 2, and 0xFFFF is the largest a WORD
    // holds; the message must show it as 65535, not as -1.
    for (WORD version : {WORD(0), WORD(3), WORD(0xFFFF)}) {
        // A fresh recorder per version lets each pass expect exactly one message.
        MessageRecorder messages;
        auto box = Make<CInstEditInt>();
        ArchiveOver in(WriteRecord([version](CArchive& ar) {
            Header(ar, version);
            ar << int(5);
        }));
        EXPECT_THROW(box->LoadBin(in.Ar()), CArchiveException) << version;
        CString expected;
        expected.Format("CInstEditInt::LoadBin> version==%d", int(version));
        EXPECT_EQ(std::vector<std::string>{expected.GetString()}, messages.Texts());
    }
}

TEST_F(PanelRecords, EditViewSkipsItsGeometryWordsAndWritesTheFlagAsZero)
{
    auto view = Make<CInstEditView>();
    ArchiveOver in(WriteRecord([](CArchive& ar) {
        Header(ar);
        // With flag 1, six words (1001 to 1006) lie between the flag and the text. A loader that
        // did not step over all twelve bytes would take some of them for the start of the text.
        ar << BYTE(1);
        for (WORD w = 1; w <= 6; ++w)
            ar << WORD(1000 + w);
        ar << CString("loaded");
    }));
    view->LoadBin(in.Ar());
    EXPECT_EQ(CString("loaded"), view->m_text);
    EXPECT_EQ(0u, in.Left());

    // The loaded flag was 1, so the 0 here shows that it is not carried over. The text follows the
    // flag directly, with no geometry words between.
    Bytes expected = WriteRecord([](CArchive& ar) {
        ar << WORD(194);
        Header(ar);
        ar << BYTE(0) << CString("loaded");
    });
    EXPECT_EQ(expected, SaveRecord(*view));
}

TEST_F(PanelRecords, ViewReadsItsFlagByteAndWritesNoRecord)
{
    struct Row {
        BYTE stored;
        BYTE flag;
    };
    // Any stored byte other than 0 has to become 1, which the 200 checks.
    for (Row row : {Row{0, 0}, Row{1, 1}, Row{200, 1}}) {
        auto view = Make<CInstCustomView>();
        ArchiveOver in(WriteRecord([&row](CArchive& ar) {
            Header(ar);
            ar << row.stored;
        }));
        view->LoadBin(in.Ar());
        EXPECT_EQ(row.flag, view->m_bFlag) << int(row.stored);
        EXPECT_EQ(0u, in.Left());
        EXPECT_EQ(5, view->instId);
        // Not even a type id is written, so the saved bytes are empty although the view can load a
        // record.
        EXPECT_TRUE(SaveRecord(*view).empty());
    }
}

// A record that ends early, at any byte, raises the archive exception; a text or an image
// that claims more bytes than are left does too, before anything of that size is made.
TEST_F(PanelRecords, TruncatedAndOverlongRecordsRaiseTheArchiveException)
{
    struct Row {
        const char* name;
        std::function<std::unique_ptr<CInst>()> make;
        Bytes record; // from the version on
    };
    // Turns the pointer to a concrete class into one to CInst, so that the rows can share one
    // function type.
    auto as = [this](auto made) { return std::unique_ptr<CInst>(std::move(made)); };
    // A length byte of 0xFF says that a word follows, and a word of 0xFFFF that a 32-bit length
    // follows, low byte first: F0 FF FF 7F.
    const Bytes hugeText = {0xFF, 0xFF, 0xFF, 0xF0, 0xFF, 0xFF, 0x7F}; // u32 length 0x7FFFFFF0
    const Row rows[] = {
        {"CInstEdit", [&] { return as(Make<CInstEdit>()); },
         WriteRecord([](CArchive& ar) { Header(ar); ar << CString("text"); })},
        {"CInstEditFloat", [&] { return as(Make<CInstEditFloat>()); },
         WriteRecord([](CArchive& ar) { Header(ar); ar << CString("1.5"); })},
        {"CInstEditFloatPreset", [&] { return as(Make<CInstEditFloatPreset>()); },
         WriteRecord([](CArchive& ar) { Header(ar); ar << 1.5f; })},
        {"CInstEditInt v1", [&] { return as(Make<CInstEditInt>()); },
         WriteRecord([](CArchive& ar) { Header(ar, 1); ar << CString("12"); })},
        {"CInstEditInt v2", [&] { return as(Make<CInstEditInt>()); },
         WriteRecord([](CArchive& ar) { Header(ar, 2); ar << int(12); })},
        {"CInstEditString", [&] { return as(Make<CInstEditString>()); },
         WriteRecord([](CArchive& ar) { Header(ar); ar << CString("s"); })},
        {"CInstEditView", [&] { return as(Make<CInstEditView>()); },
         WriteRecord([](CArchive& ar) {
             Header(ar);
             ar << BYTE(1);
             for (int i = 0; i < 6; ++i)
                 ar << WORD(i);
             ar << CString("v");
         })},
        {"CInstDrawEdit", [&] { return as(Make<CInstDrawEdit>()); },
         WriteRecord([](CArchive& ar) { Header(ar); ar << CString("d"); })},
        {"CInstCustomView", [&] { return as(Make<CInstCustomView>()); },
         WriteRecord([](CArchive& ar) { Header(ar); ar << BYTE(1); })},
        {"CInstBitmap", [&] { return as(Make<CInstBitmap>()); },
         WriteRecord([](CArchive& ar) {
             Header(ar);
             // The 32-bit length 3 counts the image bytes behind it, so cuts inside the length and
             // inside the image are both tried.
             ar << DWORD(3) << BYTE(1) << BYTE(2) << BYTE(3);
         })},
    };
    for (const Row& row : rows) {
        // The whole record reads.
        {
            std::unique_ptr<CInst> inst = row.make();
            ArchiveOver in(row.record);
            EXPECT_NO_THROW(inst->LoadBin(in.Ar())) << row.name;
            EXPECT_EQ(0u, in.Left()) << row.name;
        }
        // The cut runs from an empty archive to one byte short of the whole. The CInstCustomView
        // record has 2 + 3 + 2 + 1 = 8 bytes, so it is cut at 0 to 7.
        for (size_t cut = 0; cut < row.record.size(); ++cut) {
            // Each cut gets a new object, so nothing left by a failed load can affect the next.
            std::unique_ptr<CInst> inst = row.make();
            ArchiveOver in(Bytes(row.record.begin(), row.record.begin() + cut));
            EXPECT_THROW(inst->LoadBin(in.Ar()), CArchiveException) << row.name << " cut at " << cut;
        }
    }

    // Texts of the text records and the image of the bitmap record that claim 2 GB.
    const Row overlong[] = {
        {"CInstEdit", [&] { return as(Make<CInstEdit>()); }, {}},
        {"CInstEditFloat", [&] { return as(Make<CInstEditFloat>()); }, {}},
        {"CInstEditString", [&] { return as(Make<CInstEditString>()); }, {}},
        {"CInstDrawEdit", [&] { return as(Make<CInstDrawEdit>()); }, {}},
    };
    for (const Row& row : overlong) {
        Bytes record = WriteRecord([](CArchive& ar) { Header(ar); });
        record.insert(record.end(), hugeText.begin(), hugeText.end());
        // Sixteen real bytes follow the claimed length, so the load has to fail on the size of the
        // claim and not on an empty archive.
        record.insert(record.end(), 16, BYTE('x'));
        std::unique_ptr<CInst> inst = row.make();
        ArchiveOver in(record);
        EXPECT_THROW(inst->LoadBin(in.Ar()), CArchiveException) << row.name;
    }
    // 17 is the smallest overrun, one more than the sixteen bytes present; 0xFFFFFFFF would be -1
    // if it were taken as a signed number and could slip past a plain "greater than" test.
    for (DWORD length : {DWORD(17), DWORD(0x7FFFFFF0), DWORD(0xFFFFFFFF)}) {
        auto bitmap = Make<CInstBitmap>();
        ArchiveOver in(WriteRecord([length](CArchive& ar) {
            Header(ar);
            ar << length;
            for (int i = 0; i < 16; ++i)
                ar << BYTE(0x89);
        }));
        EXPECT_THROW(bitmap->LoadBin(in.Ar()), CArchiveException) << length;
        // The failed load must leave no image behind in the object.
        EXPECT_EQ(nullptr, bitmap->m_pImage);
    }
}

}
