/*
 * Turns integers and strings into a compact byte form and back. The fixed-size helpers shift
 * through unsigned types, so the bytes come out lowest first whatever the host's own order. The
 * writer appends to a vector its caller owns; the reader walks a bounded span and must be asked
 * for fields in the order they were written, since nothing in the bytes names a type.
 */
#include "analytics/BinaryCodec.h"

namespace solitaire::analytics {

void StoreInt64(uint8_t* at, int64_t value) {
    auto v = static_cast<uint64_t>(value);
    for (int i = 0; i < 8; ++i) at[i] = static_cast<uint8_t>(v >> (8 * i));
}

int64_t LoadInt64(const uint8_t* at) {
    uint64_t v = 0;
    for (int i = 0; i < 8; ++i) v |= uint64_t(at[i]) << (8 * i);
    return static_cast<int64_t>(v);
}

void StoreInt32(uint8_t* at, int32_t value) {
    auto v = static_cast<uint32_t>(value);
    for (int i = 0; i < 4; ++i) at[i] = static_cast<uint8_t>(v >> (8 * i));
}

int32_t LoadInt32(const uint8_t* at) {
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= uint32_t(at[i]) << (8 * i);
    return static_cast<int32_t>(v);
}

void ByteWriter::WriteInt32(int32_t value) {
    uint8_t b[4];
    StoreInt32(b, value);
    out_.insert(out_.end(), b, b + 4);
}

void ByteWriter::WriteInt64(int64_t value) {
    uint8_t b[8];
    StoreInt64(b, value);
    out_.insert(out_.end(), b, b + 8);
}

// Seven bits go into each byte, lowest first, with the high bit set while more follow. 300 gives
// 0xAC, then 300 >> 7 = 2 gives 0x02. A negative value is treated as unsigned and takes five
// bytes.
void ByteWriter::Write7BitEncodedInt(int32_t value) {
    auto v = static_cast<uint32_t>(value);
    while (v >= 0x80) {
        out_.push_back(static_cast<uint8_t>(v | 0x80));
        v >>= 7;
    }
    out_.push_back(static_cast<uint8_t>(v));
}

void ByteWriter::WriteString(const std::string& value) {
    if (value.size() > static_cast<size_t>(INT32_MAX)) throw std::length_error("string too long for a record");
    Write7BitEncodedInt(static_cast<int32_t>(value.size()));
    out_.insert(out_.end(), value.begin(), value.end());
}

void ByteWriter::WriteNullableString(const std::optional<std::string>& value) {
    if (!value) {
        WriteByte(0);
        return;
    }
    WriteByte(1);
    WriteString(*value);
}

void ByteReader::Need(size_t count) const {
    // Comparing with what remains, not adding count to pos_, leaves no sum that could overflow.
    if (count > Remaining()) throw CorruptDataError("record ends before its data");
}

uint8_t ByteReader::ReadByte() {
    Need(1);
    return bytes_[pos_++];
}

int32_t ByteReader::ReadInt32() {
    Need(4);
    int32_t v = LoadInt32(bytes_.data() + pos_);
    pos_ += 4;
    return v;
}

int64_t ByteReader::ReadInt64() {
    Need(8);
    int64_t v = LoadInt64(bytes_.data() + pos_);
    pos_ += 8;
    return v;
}

int32_t ByteReader::Read7BitEncodedInt() {
    // At most five bytes carry a 32-bit value; the fifth may use only its low four bits.
    uint32_t result = 0;
    for (int shift = 0; shift < 35; shift += 7) {
        uint8_t b = ReadByte();
        // This also rejects a set continuation bit, so a sixth byte is never read.
        if (shift == 28 && b > 0x0F) throw CorruptDataError("7-bit integer out of range");
        result |= uint32_t(b & 0x7F) << shift;
        if ((b & 0x80) == 0) return static_cast<int32_t>(result);
    }
    throw CorruptDataError("7-bit integer out of range");
}

std::string ByteReader::ReadString() {
    int32_t length = Read7BitEncodedInt();
    if (length < 0) throw CorruptDataError("negative string length");
    Need(static_cast<size_t>(length));
    std::string s(reinterpret_cast<const char*>(bytes_.data() + pos_), static_cast<size_t>(length));
    pos_ += static_cast<size_t>(length);
    return s;
}

std::optional<std::string> ByteReader::ReadNullableString() {
    // Any nonzero marker counts as present, although the writer only emits 1.
    if (ReadByte() == 0) return std::nullopt;
    return ReadString();
}

}
