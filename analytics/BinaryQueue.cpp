/*
 * Keeps length-prefixed records in a ring inside one file, behind a header that holds the ring
 * size, three offsets and the element count. Initialize must run first: it creates the file if
 * needed, opens it and checks the header. Add appends at the end and doubles the ring when a
 * record does not fit, ForEach reads without removing, and Dequeue drops the oldest records by
 * moving the start offset. Record bytes go out before the header that counts them, so an
 * interrupted change leaves the previous header in force.
 */
#include "analytics/BinaryQueue.h"

#include <fmt/format.h>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace solitaire::analytics {

namespace {
constexpr size_t kZeroChunk = 64 * 1024;
constexpr int64_t kReadAheadBytes = 8 * 1024;

std::system_error SystemError(const char* what) { return std::system_error(errno, std::generic_category(), what); }
}

BinaryQueue::BinaryQueue(bool forceFlush, std::filesystem::path dataFolder)
    : fileName_(std::move(dataFolder) / FileNameText), forceFlush_(forceFlush) {}

BinaryQueue::~BinaryQueue() {
    if (fd_ < 0) return;
    try {
        Flush();
    } catch (...) {
        // The file stays consistent without the held-back header: it only lacks the last change.
    }
    ::close(fd_);
}

// When the queue is wrapped its end lies below its start: in a ring of 100 bytes with start 60 and
// end 20, -40 + 100 gives 60. This includes any gap left unused at the end of the region.
int64_t BinaryQueue::UsedBytes() const {
    int64_t used = lastElementEnd_ - firstElementStart_;
    return Ringed() ? used + bufferSize_ : used;
}

void BinaryQueue::RequireOpen() const {
    if (fd_ < 0) throw std::logic_error("the analytics queue file is not open");
}

void BinaryQueue::WriteAt(int fd, int64_t offset, const uint8_t* data, size_t size) {
    while (size > 0) {
        ssize_t n = ::pwrite(fd, data, size, offset);
        if (n < 0) {
            if (errno == EINTR) continue;
            throw SystemError("writing the analytics queue file");
        }
        data += n;
        size -= static_cast<size_t>(n);
        offset += n;
    }
    // pwrite and pread do not move the file's own position, so the last offset is kept here for
    // GetDebugData.
    position_ = offset;
}

void BinaryQueue::ReadAt(int64_t offset, uint8_t* data, size_t size) {
    while (size > 0) {
        ssize_t n = ::pread(fd_, data, size, offset);
        if (n < 0) {
            if (errno == EINTR) continue;
            throw SystemError("reading the analytics queue file");
        }
        if (n == 0) throw CorruptDataError("the analytics queue file ends early");
        data += n;
        size -= static_cast<size_t>(n);
        offset += n;
    }
    position_ = offset;
}

void BinaryQueue::WriteZeros(int fd, int64_t offset, int64_t count) {
    std::vector<uint8_t> zeros(static_cast<size_t>(std::min<int64_t>(count, kZeroChunk)), 0);
    while (count > 0) {
        size_t n = static_cast<size_t>(std::min<int64_t>(count, static_cast<int64_t>(zeros.size())));
        WriteAt(fd, offset, zeros.data(), n);
        offset += static_cast<int64_t>(n);
        count -= static_cast<int64_t>(n);
    }
}

// Builds the file under a temporary name and renames it last, so a process killed half way leaves
// no short file under the real name. AnalyticsQueue takes the mere existence of that file as a
// sign that no JSON queue needs migrating.
void BinaryQueue::CreateFile() {
    auto tmp = fileName_;
    tmp += ".tmp";
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) throw SystemError("creating the analytics queue file");
    try {
        WriteHeaderTo(fd);
        WriteZeros(fd, HeaderSize, bufferSize_);
    } catch (...) {
        ::close(fd);
        throw;
    }
    if (::close(fd) != 0) throw SystemError("closing the new analytics queue file");
    std::filesystem::rename(tmp, fileName_);
}

void BinaryQueue::Initialize() {
    if (fd_ >= 0) return;
    if (!std::filesystem::exists(fileName_)) CreateFile();
    int fd = ::open(fileName_.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0) throw SystemError("opening the analytics queue file");
    // Stored before the header is checked, so that the destructor closes the descriptor even when
    // ReadHeader throws.
    fd_ = fd;
    position_ = 0;
    ReadHeader();
    InitialDebugData = GetDebugData();
}

void BinaryQueue::ReadHeader() {
    RequireOpen();
    struct stat info {};
    if (::fstat(fd_, &info) != 0) throw SystemError("reading the analytics queue file's size");
    if (info.st_size < HeaderSize) throw CorruptDataError("the analytics queue file is shorter than its header");
    uint8_t header[HeaderSize];
    ReadAt(0, header, sizeof header);
    bufferSize_ = LoadInt64(header + 0);
    firstElementStart_ = LoadInt64(header + 8);
    lastUnringedElementEnd_ = LoadInt64(header + 16);
    lastElementEnd_ = LoadInt64(header + 24);
    elementCount_ = LoadInt64(header + 32);
    CheckHeader(info.st_size);
}

void BinaryQueue::CheckHeader(int64_t fileSize) const {
    auto fail = [&](const char* what) {
        throw CorruptDataError(fmt::format("damaged analytics queue header ({}): {}", what, GetDebugData()));
    };
    // The region must lie inside the file (a growth cut short may leave the file longer).
    if (bufferSize_ <= 0 || bufferSize_ > fileSize - HeaderSize) fail("ring size");
    const int64_t end = HeaderSize + bufferSize_;
    auto inRegion = [&](int64_t offset) { return offset >= HeaderSize && offset <= end; };
    if (!inRegion(firstElementStart_) || !inRegion(lastUnringedElementEnd_) || !inRegion(lastElementEnd_))
        fail("offset outside the ring");
    // An element takes at least the 4 bytes of its length, which bounds the count.
    if (elementCount_ < 0 || elementCount_ > bufferSize_ / 4) fail("element count");
    if (Ringed() && lastUnringedElementEnd_ < firstElementStart_) fail("wrap point before the oldest element");
    if (elementCount_ == 0 && firstElementStart_ != lastElementEnd_) fail("no elements in a non-empty ring");
}

void BinaryQueue::WriteHeaderTo(int fd) {
    uint8_t header[HeaderSize];
    StoreInt64(header + 0, bufferSize_);
    StoreInt64(header + 8, firstElementStart_);
    StoreInt64(header + 16, lastUnringedElementEnd_);
    StoreInt64(header + 24, lastElementEnd_);
    StoreInt64(header + 32, elementCount_);
    WriteAt(fd, 0, header, sizeof header);
}

void BinaryQueue::WriteHeaderNow() {
    WriteHeaderTo(fd_);
    // Cleared only after the write succeeded; after a failure the header stays pending and the
    // next Flush tries again.
    headerPending_ = false;
}

// Without forceFlush_ the header waits for the next Flush. Add, ForEach, Dequeue and the
// destructor all flush before anything else, so at most one operation is held back.
void BinaryQueue::WriteHeader() {
    if (forceFlush_) WriteHeaderNow();
    else headerPending_ = true;
}

void BinaryQueue::Flush() {
    if (fd_ >= 0 && headerPending_) WriteHeaderNow();
}

void BinaryQueue::Add(std::span<const uint8_t> record) {
    RequireOpen();
    // An earlier Dequeue may still be pending, and this record may overwrite the space it freed.
    // The header on disk must give up those elements first, or after a kill it would count
    // overwritten bytes as records.
    Flush();
    if (record.size() > static_cast<size_t>(INT32_MAX - 4)) throw std::length_error("analytics record too long");
    const auto length = static_cast<int32_t>(record.size());
    const int64_t size = int64_t(length) + 4;

    // Grow until the element fits; the ring is never filled completely (hence >=). One growth
    // suffices for every ordinary record; the loop covers a record larger than the region.
    for (;;) {
        int64_t used = lastElementEnd_ - firstElementStart_;
        int64_t skip = 0;
        if (Ringed()) {
            used += bufferSize_;
        } else {
            int64_t tail = bufferSize_ + HeaderSize - lastElementEnd_;
            skip = tail < size ? tail : 0;
        }
        // An element is never split: if the tail is too short it is skipped and the element goes
        // to the region's start. With offsets counted from there, a ring of 100, start 30, end 90
        // and size 20: 10 + 20 + 60 = 90 fits, and the new end is 20. With start 20 the sum is 100
        // and the ring grows, because an end equal to the start would read as empty.
        if (skip + size + used < bufferSize_) {
            if (skip + lastElementEnd_ == bufferSize_ + HeaderSize) lastElementEnd_ = HeaderSize;
            break;
        }
        Expand();
    }

    scratch_.resize(static_cast<size_t>(size));
    StoreInt32(scratch_.data(), length);
    std::copy(record.begin(), record.end(), scratch_.begin() + 4);
    WriteAt(fd_, lastElementEnd_, scratch_.data(), scratch_.size());

    lastElementEnd_ += size;
    // Follows the end while the queue is contiguous. After a wrap it stays where the first segment
    // stopped, which is where readers jump back to the region's start.
    if (lastElementEnd_ >= firstElementStart_) lastUnringedElementEnd_ = lastElementEnd_;
    elementCount_ += 1;
    WriteHeader();
}

void BinaryQueue::Expand() {
    // The file grows before any field changes, so a failed write leaves the old ring size valid.
    WriteZeros(fd_, bufferSize_ + HeaderSize, bufferSize_);
    if (Ringed()) {
        // Move the wrapped part behind the unwrapped one: the queue is contiguous again.
        std::vector<uint8_t> wrapped(static_cast<size_t>(lastElementEnd_ - HeaderSize));
        ReadAt(HeaderSize, wrapped.data(), wrapped.size());
        // For example, in a ring of 100 with the first segment ending at 95 and 20 wrapped bytes,
        // those move to 95..115 of the new 200. Only unused space is written, so the old header
        // still describes intact data.
        WriteAt(fd_, lastUnringedElementEnd_, wrapped.data(), wrapped.size());
        lastUnringedElementEnd_ += static_cast<int64_t>(wrapped.size());
        lastElementEnd_ = lastUnringedElementEnd_;
    }
    bufferSize_ *= 2;
    WriteHeader();
}

// Returns the length stored at offset after checking that the whole element ends by limit, the end
// of its segment. Callers can therefore size a buffer or advance by it.
int32_t BinaryQueue::ReadElementLength(int64_t offset, int64_t limit, ReadAhead* ahead) {
    if (offset + 4 > limit) throw CorruptDataError("analytics queue element beyond its segment: " + GetDebugData());
    int32_t length;
    if (ahead) {
        const int64_t have = ahead->start + static_cast<int64_t>(ahead->bytes.size());
        // Refills when the 4 length bytes are not all buffered. With 100-byte records, 104 with
        // their length, one 8192-byte read serves 79 lengths.
        if (offset < ahead->start || offset + 4 > have) {
            ahead->start = offset;
            ahead->bytes.resize(static_cast<size_t>(std::min<int64_t>(limit - offset, kReadAheadBytes)));
            ReadAt(offset, ahead->bytes.data(), ahead->bytes.size());
        }
        length = LoadInt32(ahead->bytes.data() + (offset - ahead->start));
    } else {
        uint8_t bytes[4];
        ReadAt(offset, bytes, 4);
        length = LoadInt32(bytes);
    }
    if (length < 0 || offset + 4 + length > limit)
        throw CorruptDataError(fmt::format("analytics queue element of length {} beyond its segment: {}", length, GetDebugData()));
    return length;
}

// Visits count elements after the first skip, oldest first; a negative count means all the rest.
// The reader passed to the visitor is valid only during that call, since the record buffer is
// reused.
void BinaryQueue::ForEach(const std::function<void(ByteReader&)>& visitor, int64_t skip, int64_t count) {
    RequireOpen();
    Flush();
    if (count < 0) count = elementCount_ - skip;
    if (skip < 0 || count < 0 || skip + count > elementCount_)
        throw std::out_of_range(fmt::format("cannot read {} elements after {} of {}", count, skip, elementCount_));
    const bool ringed = Ringed();
    const int64_t end = skip + count;
    int64_t pos = firstElementStart_;
    bool wrapped = !ringed;  // a contiguous queue is already in its last segment
    ReadAhead ahead;         // the lengths of the elements skipped
    std::vector<uint8_t> record;
    for (int64_t i = 0; i < end; ++i) {
        if (!wrapped && pos == lastUnringedElementEnd_) {
            pos = HeaderSize;
            wrapped = true;
        }
        const int64_t limit = wrapped ? lastElementEnd_ : lastUnringedElementEnd_;
        int32_t length = ReadElementLength(pos, limit, i < skip ? &ahead : nullptr);
        if (i >= skip) {
            record.resize(static_cast<size_t>(length));
            ReadAt(pos + 4, record.data(), record.size());
            ByteReader reader(record);
            visitor(reader);
        }
        pos += int64_t(length) + 4;
    }
    // Only a walk to the last element can be checked against the header's end; a partial one stops
    // earlier by design.
    if (end == elementCount_ && (pos != lastElementEnd_ || !wrapped))
        throw CorruptDataError("analytics queue elements do not end where the header says: " + GetDebugData());
}

// Removes by moving the start past each element; the bytes stay until a later Add reuses them. One
// header write covers the whole count.
void BinaryQueue::Dequeue(int64_t count) {
    RequireOpen();
    Flush();
    // Taken before anything changes, so that a warning about a failed removal shows the state it
    // began with.
    DequeueDebugData = GetDebugData() + " dequeueCount: " + std::to_string(count);
    if (count < 0 || count > elementCount_)
        throw std::out_of_range(fmt::format("cannot remove {} of {} analytics queue elements", count, elementCount_));
    ReadAhead ahead;
    for (int64_t i = 0; i < count; ++i) {
        // The first segment is used up, so the start moves to the wrapped one, which becomes an
        // ordinary contiguous queue.
        if (Ringed() && firstElementStart_ == lastUnringedElementEnd_) {
            firstElementStart_ = HeaderSize;
            lastUnringedElementEnd_ = lastElementEnd_;
        }
        const int64_t limit = Ringed() ? lastUnringedElementEnd_ : lastElementEnd_;
        int32_t length = ReadElementLength(firstElementStart_, limit, &ahead);
        elementCount_ -= 1;
        firstElementStart_ += int64_t(length) + 4;
    }
    WriteHeader();
}

std::string BinaryQueue::GetDebugData() const {
    std::string position = fd_ >= 0 ? std::to_string(position_) : "std::logic_error:the analytics queue file is not open";
    std::string fileSize;
    std::error_code error;
    // The error_code forms keep this from throwing on file system errors while it builds the text
    // of another exception. A file that is absent is told apart from one that cannot be examined.
    if (!std::filesystem::exists(fileName_, error) && !error) {
        fileSize = "no file";
    } else {
        auto size = std::filesystem::file_size(fileName_, error);
        fileSize = error ? "std::filesystem::filesystem_error:" + error.message() : std::to_string(size);
    }
    return fmt::format(
        "bufferSize: {} firstElementStart: {} lastUnringedElementEnd: {} lastElementEnd: {} elementCount: {} "
        "file.Position: {} fileSize: {}",
        bufferSize_, firstElementStart_, lastUnringedElementEnd_, lastElementEnd_, elementCount_, position, fileSize);
}

}
