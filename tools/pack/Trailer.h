// The data trailer a plug-in file carries after its image: the entries' data blocks, one
// directory record per entry (offset u32, size u32, name bytes, name length u32), the
// entry count u32 and the signature "QVLB"; little-endian, offsets absolute from the
// start of the file. Header only: the packer and the tests that need trailers share it.
#pragma once
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

constexpr char kTrailerSignature[4] = {'Q', 'V', 'L', 'B'};
constexpr uint32_t kTrailerMaxEntries = 256;    // the reader's table
constexpr uint32_t kTrailerMaxNameBytes = 1000; // the reader's name buffer
constexpr uint32_t kTrailerRecordFixedBytes = 12;
constexpr uint32_t kTrailerTailBytes = 8;       // count and signature

// One directory record.
struct TrailerEntry {
    std::string name;
    uint32_t offset = 0;
    uint32_t size = 0;
};

// A named file to embed.
struct TrailerFile {
    std::string name;
    std::vector<uint8_t> data;
};

// The directory at the end of a file; start is where its first record begins.
struct TrailerDirectory {
    std::vector<TrailerEntry> entries;
    uint64_t start = 0;
};

enum class TrailerStatus {
    Found,       // a whole directory, every entry's data before it
    NoSignature, // the file does not end in "QVLB"
    Damaged,     // it does, but the directory does not fit the file
};

namespace trailer_detail {
inline uint32_t ReadU32(const uint8_t* p)
{
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}

inline void AppendU32(std::vector<uint8_t>& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
} // namespace trailer_detail

// Bytes of the directory (records, count, signature) for these entries.
inline uint64_t TrailerDirectoryBytes(const std::vector<TrailerEntry>& entries)
{
    uint64_t n = kTrailerTailBytes;
    for (const TrailerEntry& e : entries)
        n += kTrailerRecordFixedBytes + e.name.size();
    return n;
}

// Reads the directory from the end of the bytes, backwards as the plug-in does, and checks
// every length against what is left: nothing past the start of the file is read.
inline TrailerStatus ReadTrailerDirectory(const uint8_t* bytes, uint64_t size, TrailerDirectory& dir,
                                          std::string& error)
{
    using trailer_detail::ReadU32;
    dir = TrailerDirectory();
    if (size < kTrailerTailBytes || std::memcmp(bytes + size - 4, kTrailerSignature, 4) != 0) {
        error = "no trailer signature";
        return TrailerStatus::NoSignature;
    }
    uint32_t count = ReadU32(bytes + size - 8);
    if (count > kTrailerMaxEntries) {
        error = "the directory claims " + std::to_string(count) + " entries, more than " +
                std::to_string(kTrailerMaxEntries);
        return TrailerStatus::Damaged;
    }
    std::vector<TrailerEntry> entries(count);
    uint64_t k = kTrailerTailBytes; // bytes consumed from the end
    for (uint32_t i = count; i-- > 0;) {
        std::string where = "directory record " + std::to_string(i);
        if (k + 4 > size) {
            error = where + " begins before the start of the file";
            return TrailerStatus::Damaged;
        }
        k += 4;
        uint32_t nameLen = ReadU32(bytes + size - k);
        if (nameLen > kTrailerMaxNameBytes) {
            error = where + " has a name of " + std::to_string(nameLen) + " bytes, more than " +
                    std::to_string(kTrailerMaxNameBytes);
            return TrailerStatus::Damaged;
        }
        if (k + nameLen + 8 > size) {
            error = where + " begins before the start of the file";
            return TrailerStatus::Damaged;
        }
        k += nameLen;
        entries[i].name.assign(reinterpret_cast<const char*>(bytes + size - k), nameLen);
        k += 4;
        entries[i].size = ReadU32(bytes + size - k);
        k += 4;
        entries[i].offset = ReadU32(bytes + size - k);
    }
    dir.start = size - k;
    for (uint32_t i = 0; i < count; ++i) {
        const TrailerEntry& e = entries[i];
        if (static_cast<uint64_t>(e.offset) + e.size > dir.start) {
            error = "the data of entry " + std::to_string(i) + " (" + e.name + ", " + std::to_string(e.size) +
                    " bytes at " + std::to_string(e.offset) + ") reaches past the start of the directory";
            return TrailerStatus::Damaged;
        }
    }
    dir.entries = std::move(entries);
    return TrailerStatus::Found;
}

inline TrailerStatus ReadTrailerDirectory(const std::vector<uint8_t>& file, TrailerDirectory& dir, std::string& error)
{
    return ReadTrailerDirectory(file.data(), file.size(), dir, error);
}

// Appends the data of 'files' to 'file', then one directory over 'kept' (records of data
// already in the file, unchanged) followed by the new files, in that order.
inline bool AppendTrailerDirectory(std::vector<uint8_t>& file, std::vector<TrailerEntry> kept,
                                   const std::vector<TrailerFile>& files, std::string& error)
{
    if (kept.size() + files.size() > kTrailerMaxEntries) {
        error = "a trailer holds at most " + std::to_string(kTrailerMaxEntries) + " entries, not " +
                std::to_string(kept.size() + files.size());
        return false;
    }
    uint64_t total = file.size();
    for (const TrailerFile& f : files) {
        if (f.name.empty() || f.name.size() > kTrailerMaxNameBytes) {
            error = "an entry name must have 1 to " + std::to_string(kTrailerMaxNameBytes) + " bytes: '" +
                    f.name.substr(0, 40) + (f.name.size() > 40 ? "...'" : "'");
            return false;
        }
        total += f.data.size() + kTrailerRecordFixedBytes + f.name.size();
    }
    for (const TrailerEntry& e : kept)
        total += kTrailerRecordFixedBytes + e.name.size();
    total += kTrailerTailBytes;
    if (total > 0xFFFFFFFFull) {
        error = "the packed file would pass 4 GiB; offsets in the directory are 32-bit";
        return false;
    }
    std::vector<TrailerEntry> records = std::move(kept);
    for (const TrailerFile& f : files) {
        records.push_back({f.name, static_cast<uint32_t>(file.size()), static_cast<uint32_t>(f.data.size())});
        file.insert(file.end(), f.data.begin(), f.data.end());
    }
    for (const TrailerEntry& r : records) {
        trailer_detail::AppendU32(file, r.offset);
        trailer_detail::AppendU32(file, r.size);
        file.insert(file.end(), r.name.begin(), r.name.end());
        trailer_detail::AppendU32(file, static_cast<uint32_t>(r.name.size()));
    }
    trailer_detail::AppendU32(file, static_cast<uint32_t>(records.size()));
    file.insert(file.end(), kTrailerSignature, kTrailerSignature + 4);
    return true;
}

// Appends a fresh trailer holding exactly 'files'.
inline bool AppendTrailer(std::vector<uint8_t>& file, const std::vector<TrailerFile>& files, std::string& error)
{
    return AppendTrailerDirectory(file, {}, files, error);
}

// What the packer does to a file that may already carry a trailer: the old directory is cut
// off, the old entries' data stays where it is, and one new directory lists the old entries
// and then the new files. A new file replaces the old entry of the same name (its record
// keeps the old entry's place; the old data stays behind, unreferenced). A damaged trailer
// is refused.
inline bool RepackTrailer(std::vector<uint8_t>& file, const std::vector<TrailerFile>& files, std::string& error)
{
    TrailerDirectory dir;
    std::string readError;
    TrailerStatus status = ReadTrailerDirectory(file, dir, readError);
    if (status == TrailerStatus::Damaged) {
        error = "it ends in a damaged trailer (" + readError + ")";
        return false;
    }
    std::vector<TrailerEntry> kept;
    std::vector<TrailerFile> added;
    if (status == TrailerStatus::Found) {
        file.resize(static_cast<size_t>(dir.start));
        kept = dir.entries;
    }
    for (const TrailerFile& f : files) {
        bool replaced = false;
        for (TrailerEntry& e : kept) {
            if (e.name != f.name)
                continue;
            if (!replaced && file.size() + f.data.size() > 0xFFFFFFFFull) {
                error = "the packed file would pass 4 GiB; offsets in the directory are 32-bit";
                return false;
            }
            if (!replaced)
                file.insert(file.end(), f.data.begin(), f.data.end());
            e.offset = static_cast<uint32_t>(file.size() - f.data.size());
            e.size = static_cast<uint32_t>(f.data.size());
            replaced = true;
        }
        if (!replaced)
            added.push_back(f);
    }
    return AppendTrailerDirectory(file, std::move(kept), added, error);
}
