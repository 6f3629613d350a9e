/*
 * Assembles a test file in memory and writes it to disk. AddEntry puts data into the body at once
 * but keeps its record apart; Bytes serialises the records on each call, so changes to records,
 * count or signature show up in the next result.
 */
#include "tests/support/TrailerBuilder.h"

#include <cstdio>
#include <windows.h>

namespace {
// Least significant byte first: 0x01020304 goes out as 04 03 02 01.
void PutU32(std::vector<uint8_t>& out, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(uint8_t(value >> (8 * i)));
}
}

TrailerBuilder::TrailerBuilder(std::vector<uint8_t> image) : m_body(std::move(image)) {}

int TrailerBuilder::AddEntry(const std::string& name, const std::vector<uint8_t>& data)
{
    Record record;
    // Read before the data is appended, and it counts the image: the first entry after the default
    // image has offset 16.
    record.offset = uint32_t(m_body.size());
    record.size = uint32_t(data.size());
    record.name = name;
    record.nameLength = uint32_t(name.size());
    m_body.insert(m_body.end(), data.begin(), data.end());
    m_records.push_back(record);
    return int(m_records.size()) - 1;
}

std::vector<uint8_t> TrailerBuilder::Bytes() const
{
    std::vector<uint8_t> out = m_body;
    for (const Record& record : m_records) {
        PutU32(out, record.offset);
        PutU32(out, record.size);
        out.insert(out.end(), record.name.begin(), record.name.end());
        // Taken from the record, not from name.size(), so a test can make the two disagree.
        PutU32(out, record.nameLength);
    }
    // The flag lets a test force a count of 0 as well.
    PutU32(out, m_countSet ? m_count : uint32_t(m_records.size()));
    out.insert(out.end(), m_signature.begin(), m_signature.end());
    return out;
}

bool TrailerBuilder::Write(const std::string& path) const
{
    return WriteBytes(path, Bytes());
}

std::vector<uint8_t> BytesOf(const std::string& text)
{
    return std::vector<uint8_t>(text.begin(), text.end());
}

bool WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    bool ok = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // fclose runs even after a short write, and its result counts because buffered bytes may fail
    // only there.
    return std::fclose(file) == 0 && ok;
}

TempFile::TempFile(const std::string& stem)
{
    static int serial = 0;
    char folder[MAX_PATH] = {};
    GetTempPathA(MAX_PATH, folder);
    // The process id separates parallel runs, the serial number files of one run. No file is
    // created yet.
    m_path = std::string(folder) + "ravelbox_" + std::to_string(GetCurrentProcessId()) + "_" +
             std::to_string(++serial) + "_" + stem;
}

TempFile::~TempFile()
{
    DeleteFileA(m_path.c_str());
}
