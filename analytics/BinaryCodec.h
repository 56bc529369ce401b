#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace solitaire::analytics {

// Raised when stored bytes do not hold what they claim to (a damaged or hostile file).
class CorruptDataError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Appends little-endian values and length-prefixed strings to a byte buffer.
class ByteWriter {
public:
    explicit ByteWriter(std::vector<uint8_t>& out) : out_(out) {}
    void WriteByte(uint8_t value) { out_.push_back(value); }
    void WriteInt32(int32_t value);
    void WriteInt64(int64_t value);
    void Write7BitEncodedInt(int32_t value);
    // UTF-8 bytes prefixed with their count as a 7-bit-encoded integer.
    void WriteString(const std::string& value);
    // One byte 0 for none, or 1 followed by the string.
    void WriteNullableString(const std::optional<std::string>& value);

private:
    std::vector<uint8_t>& out_;
};

// Reads the same forms back from a bounded span. Every length is checked against the bytes
// that remain, so a damaged record raises CorruptDataError instead of reading or allocating
// past its end.
class ByteReader {
public:
    explicit ByteReader(std::span<const uint8_t> bytes) : bytes_(bytes) {}
    uint8_t ReadByte();
    bool ReadBool() { return ReadByte() != 0; }
    int32_t ReadInt32();
    int64_t ReadInt64();
    int32_t Read7BitEncodedInt();
    std::string ReadString();
    std::optional<std::string> ReadNullableString();

    size_t Position() const { return pos_; }
    size_t Remaining() const { return bytes_.size() - pos_; }

private:
    void Need(size_t count) const;
    std::span<const uint8_t> bytes_;
    size_t pos_ = 0;
};

// Little-endian helpers for fixed-size fields outside a stream (the queue header).
void StoreInt64(uint8_t* at, int64_t value);
int64_t LoadInt64(const uint8_t* at);
void StoreInt32(uint8_t* at, int32_t value);
int32_t LoadInt32(const uint8_t* at);

}
