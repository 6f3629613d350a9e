// Builds files with a data trailer for tests: bytes in front (standing for the library
// image), the entries' data, the directory records, the count and the signature. The
// records stay editable, so a test can damage any field of the directory.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

class TrailerBuilder {
public:
    struct Record {
        uint32_t offset = 0;
        uint32_t size = 0;
        std::string name;
        uint32_t nameLength = 0; // written as the record's nameLen field
    };

    explicit TrailerBuilder(std::vector<uint8_t> image = std::vector<uint8_t>(16, 0xCC));

    // Appends the data after what is there and a record that points at it; returns its index.
    int AddEntry(const std::string& name, const std::vector<uint8_t>& data);
    Record& RecordAt(int index) { return m_records.at(size_t(index)); }
    // Overrides of the count and the signature; by default the number of records and "QVLB".
    void SetCount(uint32_t count) { m_count = count; m_countSet = true; }
    void SetSignature(const std::string& signature) { m_signature = signature; }

    size_t DataEnd() const { return m_body.size(); }
    std::vector<uint8_t> Bytes() const;
    // Writes Bytes() to path; false when the file cannot be written.
    bool Write(const std::string& path) const;

private:
    std::vector<uint8_t> m_body;
    std::vector<Record> m_records;
    uint32_t m_count = 0;
    bool m_countSet = false;
    std::string m_signature = "QVLB";
};

std::vector<uint8_t> BytesOf(const std::string& text);
bool WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes);

// A file name in the temporary folder, unique to the process, removed on destruction.
class TempFile {
public:
    explicit TempFile(const std::string& stem);
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;
    ~TempFile();
    const std::string& Path() const { return m_path; }
    const char* c_str() const { return m_path.c_str(); }

private:
    std::string m_path;
};
