#pragma once
#include "analytics/BinaryCodec.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <vector>

namespace solitaire::analytics {

// The crash-safe analytics queue: a ring buffer of length-prefixed records in one file.
//
// Opening reads only the header: the records are read when they are wanted (ForEach), so a
// long queue costs nothing at start-up.
//
// Layout (all integers little-endian):
//   0  int64 bufferSize              size of the ring region
//   8  int64 firstElementStart       file offset of the oldest element
//   16 int64 lastUnringedElementEnd  just past the last element before the wrap
//   24 int64 lastElementEnd          just past the newest element
//   32 int64 elementCount
//   40 ring region of bufferSize bytes; an element is int32 L + L record bytes and never
//      straddles the region's end. Ringed when lastElementEnd < firstElementStart.
//
// Every change ends with a header write. With forceFlush the header reaches the operating
// system at once; without it, it is written at the start of the next operation (or by
// Flush / the destructor), exactly like a buffered stream that flushes when it seeks. Record
// bytes are always written before the header that counts them, so the file on disk is
// consistent at every moment; a killed process loses at most the last header change.
//
// Everything read from the file is checked against the file's real size and the header's
// own bounds: a damaged file raises CorruptDataError, never reads out of bounds or allocates
// more than the file holds.
class BinaryQueue {
public:
    static constexpr const char* FileNameText = "orv_analytics_binary_queue";
    static constexpr int64_t HeaderSize = 40;
    static constexpr int64_t InitialBufferSize = 102400;

    BinaryQueue(bool forceFlush, std::filesystem::path dataFolder);
    ~BinaryQueue();
    BinaryQueue(const BinaryQueue&) = delete;
    BinaryQueue& operator=(const BinaryQueue&) = delete;

    // Once per object: creates the file when missing, opens it, reads and checks the header.
    void Initialize();
    void Add(std::span<const uint8_t> record);
    // Calls the visitor once per element, oldest first, with a reader over that element's
    // record bytes only: `count` elements (all the rest when negative) after the `skip` oldest.
    // Reading to the last element also checks that the elements end where the header says.
    void ForEach(const std::function<void(ByteReader&)>& visitor, int64_t skip = 0, int64_t count = -1);
    // Removes the `count` oldest elements; count must lie in [0, ElementCount()].
    void Dequeue(int64_t count);
    // Writes a header change still held back (forceFlush off).
    void Flush();

    std::string GetDebugData() const;
    const std::filesystem::path& FileName() const { return fileName_; }
    bool Ringed() const { return lastElementEnd_ < firstElementStart_; }
    int64_t TotalFileSize() const { return bufferSize_ + HeaderSize; }
    int64_t UsedBytes() const;
    bool Initialized() const { return fd_ >= 0; }

    int64_t BufferSize() const { return bufferSize_; }
    int64_t FirstElementStart() const { return firstElementStart_; }
    int64_t LastUnringedElementEnd() const { return lastUnringedElementEnd_; }
    int64_t LastElementEnd() const { return lastElementEnd_; }
    int64_t ElementCount() const { return elementCount_; }
    bool ForceFlush() const { return forceFlush_; }

    std::string InitialDebugData;  // taken when the file was opened
    std::string DequeueDebugData;  // taken at the last removal

private:
    void CreateFile();
    void ReadHeader();
    void CheckHeader(int64_t fileSize) const;
    void WriteHeader();
    void WriteHeaderNow();
    void WriteHeaderTo(int fd);
    void Expand();
    void WriteZeros(int fd, int64_t offset, int64_t count);
    void WriteAt(int fd, int64_t offset, const uint8_t* data, size_t size);
    void ReadAt(int64_t offset, uint8_t* data, size_t size);
    // File bytes read ahead in one go, so that a removal of many elements costs one read.
    struct ReadAhead {
        int64_t start = 0;
        std::vector<uint8_t> bytes;
    };
    // Reads and checks the length of the element at `offset` inside a segment ending at `limit`.
    int32_t ReadElementLength(int64_t offset, int64_t limit, ReadAhead* ahead = nullptr);
    void RequireOpen() const;

    std::filesystem::path fileName_;
    bool forceFlush_;
    int fd_ = -1;
    bool headerPending_ = false;
    mutable int64_t position_ = 0;  // where a stream over the file would stand
    int64_t bufferSize_ = InitialBufferSize;
    int64_t firstElementStart_ = HeaderSize;
    int64_t lastUnringedElementEnd_ = HeaderSize;
    int64_t lastElementEnd_ = HeaderSize;
    int64_t elementCount_ = 0;
    std::vector<uint8_t> scratch_;
};

}
