/*
 * Checks a first-in, first-out record queue kept in one file as a ring, comparing its offsets, raw
 * bytes and contents with values worked out by hand. The file starts with a 40-byte header of five
 * 64-bit integers, followed by a region of 102400 bytes at first; an element is a four-byte length
 * and then its payload. Tests reach rare states by patching the header on disk or by long runs of
 * adds and removals. Many close the queue and open it again, so that Initialize has to rebuild the
 * state from the file alone.
 */
#include "analytics/BinaryQueue.h"

#include "TempFolder.h"

#include <gtest/gtest.h>

#include <deque>
#include <numeric>
#include <random>

namespace solitaire {

using namespace analytics;

namespace {
// A record of `size` bytes whose content names it.
std::vector<uint8_t> Record(size_t size, uint8_t tag) { return std::vector<uint8_t>(size, tag); }

// Copies the elements out, oldest first, without removing them. A zero-length record still gives
// an entry, an empty vector, so counts and order can be compared exactly.
std::vector<std::vector<uint8_t>> Contents(BinaryQueue& q) {
    std::vector<std::vector<uint8_t>> out;
    q.ForEach([&](ByteReader& r) {
        std::vector<uint8_t> bytes;
        while (r.Remaining() > 0) bytes.push_back(r.ReadByte());
        out.push_back(bytes);
    });
    return out;
}

// Reads the header from disk, not from a live queue, so it shows what a reopen would find. Slot 0
// is the ring size without the header, slot 1 the start of the oldest element and slot 4 the
// element count. Offsets count from the start of the file, which makes 40 the first ring position.
// The file must hold at least 40 bytes.
std::array<int64_t, 5> DiskHeader(const std::filesystem::path& file) {
    auto bytes = ReadBytes(file);
    std::array<int64_t, 5> h{};
    for (int i = 0; i < 5; ++i) h[i] = LoadInt64(bytes.data() + 8 * i);
    return h;
}

// Sets the in-file header directly, to start a queue in a chosen state.
void PatchHeader(const std::filesystem::path& file, std::array<int64_t, 5> h) {
    // The whole file is read and written back, so the elements after the header stay as they were.
    auto bytes = ReadBytes(file);
    for (int i = 0; i < 5; ++i) StoreInt64(bytes.data() + 8 * i, h[i]);
    WriteBytes(file, bytes);
}

class BinaryQueueTest : public ::testing::Test {
protected:
    TempFolder folder;
    std::filesystem::path File() const { return folder.Path() / BinaryQueue::FileNameText; }
    // Opens the queue in the test's folder; a second call in the same test finds the file left by
    // the first. With forceFlush false the header on disk may lag behind the object, so such a
    // queue needs Flush or destruction before its file is compared.
    std::unique_ptr<BinaryQueue> Open(bool forceFlush = true) {
        auto q = std::make_unique<BinaryQueue>(forceFlush, folder.Path());
        q->Initialize();
        return q;
    }
};
}

TEST_F(BinaryQueueTest, ConstructorTouchesNoFileAndANewFileIsZeroedWithTheHeader) {
    BinaryQueue q(true, folder.Path());
    EXPECT_FALSE(std::filesystem::exists(File()));
    // The size is known before the file exists: 102400 for the ring plus 40 for the header.
    EXPECT_EQ(q.TotalFileSize(), 102440);
    q.Initialize();
    auto bytes = ReadBytes(File());
    ASSERT_EQ(bytes.size(), 40u + 102400u);
    EXPECT_EQ(DiskHeader(File()), (std::array<int64_t, 5>{102400, 40, 40, 40, 0}));
    EXPECT_TRUE(std::all_of(bytes.begin() + 40, bytes.end(), [](uint8_t b) { return b == 0; }));
    EXPECT_FALSE(std::filesystem::exists(folder.Path() / "orv_analytics_binary_queue.tmp"));
    EXPECT_NE(q.InitialDebugData.find("bufferSize: 102400 firstElementStart: 40"), std::string::npos);
}

TEST_F(BinaryQueueTest, AddsAdvanceByLengthPlusFourAndReadBackInOrder) {
    auto q = Open();
    for (uint8_t i = 0; i < 3; ++i) {
        q->Add(Record(100, i));
        // A 100-byte record takes 104 bytes with its length, so the ends are 144, 248 and 352.
        // While nothing has wrapped, both end offsets move together.
        EXPECT_EQ(q->LastElementEnd(), 40 + 104 * (i + 1));
        EXPECT_EQ(q->LastUnringedElementEnd(), q->LastElementEnd());
    }
    EXPECT_EQ(q->UsedBytes(), 312);
    EXPECT_EQ(DiskHeader(File()), (std::array<int64_t, 5>{102400, 40, 352, 352, 3}));
    auto bytes = ReadBytes(File());
    EXPECT_EQ(LoadInt32(bytes.data() + 40), 100);
    EXPECT_EQ(bytes[44], 0);
    // The second element starts at 144, and its payload four bytes later at 148.
    EXPECT_EQ(bytes[40 + 104 + 4], 1);

    q.reset();
    auto again = Open();
    EXPECT_EQ(Contents(*again), (std::vector<std::vector<uint8_t>>{Record(100, 0), Record(100, 1), Record(100, 2)}));
    again->Dequeue(2);
    EXPECT_EQ(again->FirstElementStart(), 40 + 208);
    EXPECT_EQ(Contents(*again), (std::vector<std::vector<uint8_t>>{Record(100, 2)}));
    // The debug text holds the count from before the removal: 3 elements, of which 2 were taken.
    EXPECT_NE(again->DequeueDebugData.find("elementCount: 3"), std::string::npos);
    EXPECT_NE(again->DequeueDebugData.find(" dequeueCount: 2"), std::string::npos);
}

TEST_F(BinaryQueueTest, WrapsWhenTheTailIsTooShort) {
    // Creates a valid file and closes the queue at once, so that no open object holds the old
    // header while it is patched.
    Open().reset();
    // An empty queue may sit anywhere in the ring. From 102400 only 40 bytes remain before the end
    // at 102440, too few for the 104 that the first record needs.
    PatchHeader(File(), {102400, 102400, 102400, 102400, 0});
    auto q = Open();
    q->Add(Record(100, 7));
    EXPECT_EQ(q->LastElementEnd(), 144);
    // The wrap point stays where the unused tail begins, so a reader knows where to jump back to
    // 40.
    EXPECT_EQ(q->LastUnringedElementEnd(), 102400);
    EXPECT_TRUE(q->Ringed());
    q->Add(Record(10, 8));
    EXPECT_EQ(q->LastElementEnd(), 158);
    // From 40 to 158 is 118 bytes, and the skipped tail from 102400 to 102440 adds 40.
    EXPECT_EQ(q->UsedBytes(), 158);  // the skipped tail counts as used while ringed

    q.reset();
    auto again = Open();
    EXPECT_EQ(Contents(*again), (std::vector<std::vector<uint8_t>>{Record(100, 7), Record(10, 8)}));
    again->Dequeue(1);  // jumps from 102400 to 40
    EXPECT_EQ(again->FirstElementStart(), 144);
    // Once the oldest element lies past the jump, the old wrap point has no use and falls back to
    // the newest element's end.
    EXPECT_EQ(again->LastUnringedElementEnd(), 158);
    EXPECT_FALSE(again->Ringed());
    EXPECT_EQ(Contents(*again), (std::vector<std::vector<uint8_t>>{Record(10, 8)}));
}

TEST_F(BinaryQueueTest, WrapsWhenTheTailIsExactlyUsed) {
    // An element that ends exactly at the region's end leaves a tail of 0.
    Open().reset();
    // Starting at 102236, a 200-byte record with its length takes 204 bytes and ends at 102440
    // exactly. That alone is no wrap; the next add starts at 40 and ends at 48.
    PatchHeader(File(), {102400, 102440 - 204, 102440 - 204, 102440 - 204, 0});
    auto q = Open();
    q->Add(Record(200, 1));
    EXPECT_EQ(q->LastElementEnd(), 102440);
    q->Add(Record(4, 2));
    EXPECT_EQ(q->LastElementEnd(), 48);
    EXPECT_EQ(q->LastUnringedElementEnd(), 102440);
    EXPECT_EQ(Contents(*q), (std::vector<std::vector<uint8_t>>{Record(200, 1), Record(4, 2)}));
}

TEST_F(BinaryQueueTest, TheRingIsNeverFilledCompletely) {
    // A full ring would end its newest element where its oldest begins, which reads as empty:
    // a record that would fill the free room exactly grows the file instead; one byte less fits.
    const struct {
        const char* what;
        bool ringed;
        int64_t spare;  // free bytes the record leaves
        bool grows;
    } cases[] = {
        {"unringed, filled exactly", false, 0, true},
        {"unringed, one byte spare", false, 1, false},
        {"ringed, filled exactly", true, 0, true},
        {"ringed, one byte spare", true, 1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case needs a fresh ring of 102400 bytes, since a previous case may have grown the
        // file.
        std::filesystem::remove(File());
        auto q = Open();
        std::deque<std::vector<uint8_t>> expected;
        uint8_t tag = 0;
        auto add = [&](size_t size) {
            expected.push_back(Record(size, tag++));
            q->Add(expected.back());
        };
        if (c.ringed) {
            // The 900 records end at 93640 and removing 500 moves the start to 52040. Another 84
            // fit before the end; the 85th finds 64 bytes left and wraps to 40, ending at 144.
            for (int i = 0; i < 900; ++i) add(100);
            q->Dequeue(500);
            expected.erase(expected.begin(), expected.begin() + 500);
            while (!q->Ringed()) add(100);
        } else {
            add(100);
        }
        // The room left: between the newest and the oldest element when ringed, else the tail
        // (the ring region's end less what the queue holds).
        const int64_t room = c.ringed ? q->FirstElementStart() - q->LastElementEnd() : q->BufferSize() - q->UsedBytes();
        // Four bytes go to the length field. In the unringed case the room is 102400 - 104 =
        // 102296, so a payload of 102292 fills it exactly and one of 102291 leaves a byte free.
        add(static_cast<size_t>(room - c.spare - 4));
        EXPECT_EQ(q->BufferSize(), c.grows ? 204800 : 102400);
        EXPECT_LT(q->UsedBytes(), q->BufferSize());
        EXPECT_EQ(q->ElementCount(), static_cast<int64_t>(expected.size()));
        q.reset();
        auto again = Open();
        EXPECT_EQ(Contents(*again), std::vector<std::vector<uint8_t>>(expected.begin(), expected.end()));
    }
}

TEST_F(BinaryQueueTest, GrowsByDoublingAndKeepsTheOrder) {
    auto q = Open();
    std::vector<std::vector<uint8_t>> expected;
    uint8_t tag = 0;
    // 984 elements of 104 bytes fill 102336 bytes: the next one would reach bufferSize.
    for (; q->BufferSize() == 102400; ++tag) {
        expected.push_back(Record(100, tag));
        q->Add(expected.back());
    }
    // The 985th add needs 102440 bytes in total, so it is the one that doubles the ring, and it
    // must be stored as well.
    EXPECT_EQ(expected.size(), 985u);
    EXPECT_EQ(q->BufferSize(), 204800);
    EXPECT_EQ(std::filesystem::file_size(File()), 204840u);
    EXPECT_EQ(DiskHeader(File())[0], 204800);
    EXPECT_EQ(Contents(*q), expected);
}

TEST_F(BinaryQueueTest, GrowthUnwrapsARingedQueue) {
    auto q = Open();
    std::deque<std::vector<uint8_t>> expected;
    uint8_t tag = 0;
    auto add = [&](size_t size) { expected.push_back(Record(size, tag++)); q->Add(expected.back()); };
    for (int i = 0; i < 900; ++i) add(100);
    q->Dequeue(500);
    for (int i = 0; i < 500; ++i) expected.pop_front();
    while (!q->Ringed()) add(100);
    // After the wrap there are 51896 bytes free, exactly 499 records of 104. The first 498 fit;
    // the 499th would close the gap completely, so it triggers the growth while the queue is still
    // ringed.
    while (q->BufferSize() == 102400) {
        ASSERT_TRUE(q->Ringed());
        add(100);
    }
    EXPECT_FALSE(q->Ringed());
    EXPECT_EQ(q->LastUnringedElementEnd(), q->LastElementEnd());
    q.reset();
    auto again = Open();
    EXPECT_EQ(Contents(*again), std::vector<std::vector<uint8_t>>(expected.begin(), expected.end()));
}

TEST_F(BinaryQueueTest, ARecordLargerThanTheRegionStillFitsInside) {
    auto q = Open();
    q->Add(Record(10, 1));
    q->Add(Record(300000, 2));
    // Both elements need 14 + 300004 = 300018 bytes, so a single doubling to 204800 is not enough
    // and the ring has to reach 409600.
    EXPECT_GE(q->BufferSize(), 409600);
    EXPECT_LE(q->LastElementEnd(), q->TotalFileSize());
    EXPECT_EQ(Contents(*q), (std::vector<std::vector<uint8_t>>{Record(10, 1), Record(300000, 2)}));
}

TEST_F(BinaryQueueTest, LongRunOfAddsAndRemovalsMatchesAModel) {
    auto q = Open(false);
    std::deque<std::vector<uint8_t>> model;
    // A fixed seed gives the same sequence on each run, so a failing step can be reproduced.
    std::mt19937 rng(5);
    for (int step = 0; step < 6000; ++step) {
        if (rng() % 3 != 0 || model.empty()) {
            model.push_back(Record(rng() % 300, static_cast<uint8_t>(step)));
            q->Add(model.back());
        } else {
            // The range includes 0 and the full size, so removing nothing and emptying the queue
            // both occur.
            size_t n = rng() % (model.size() + 1);
            q->Dequeue(static_cast<int64_t>(n));
            model.erase(model.begin(), model.begin() + static_cast<long>(n));
        }
        ASSERT_EQ(q->ElementCount(), static_cast<int64_t>(model.size()));
    }
    q.reset();  // writes the held-back header
    auto again = Open();
    EXPECT_EQ(Contents(*again), std::vector<std::vector<uint8_t>>(model.begin(), model.end()));
}

TEST_F(BinaryQueueTest, DequeueZeroRewritesOnlyHeaderAndDebugText) {
    auto q = Open();
    q->Add(Record(5, 1));
    q->Dequeue(0);
    EXPECT_EQ(q->ElementCount(), 1);
    EXPECT_NE(q->DequeueDebugData.find(" dequeueCount: 0"), std::string::npos);
    // One element is held, so removing two is refused, not cut down to one.
    EXPECT_THROW(q->Dequeue(2), std::out_of_range);
    EXPECT_THROW(q->Dequeue(-1), std::out_of_range);
}

TEST_F(BinaryQueueTest, WithoutForceFlushTheHeaderFollowsAtTheNextStep) {
    auto q = Open(false);
    q->Add(Record(10, 1));
    EXPECT_EQ(DiskHeader(File())[4], 0);  // held back, the file still reads as before
    q->Add(Record(10, 2));
    // The second add first writes the header held back by the first, then holds back its own. The
    // file is thus one step behind, at 1, until Flush brings it to 2.
    EXPECT_EQ(DiskHeader(File())[4], 1);
    q->Flush();
    EXPECT_EQ(DiskHeader(File())[4], 2);
}

TEST_F(BinaryQueueTest, DebugDataReportsAMissingFile) {
    BinaryQueue q(true, folder.Path());
    EXPECT_NE(q.GetDebugData().find("fileSize: no file"), std::string::npos);
    q.Initialize();
    EXPECT_NE(q.GetDebugData().find("fileSize: 102440"), std::string::npos);
}

TEST_F(BinaryQueueTest, DamagedHeadersAreRefused) {
    Open().reset();
    const std::array<int64_t, 5> bad[] = {
        {0, 40, 40, 40, 0},                  // no ring
        {-5, 40, 40, 40, 0},
        {1 << 30, 40, 40, 40, 0},           // ring larger than the file
        {102400, 20, 40, 40, 0},            // offset inside the header
        {102400, 40, 40, 999999, 0},        // offset past the ring
        {102400, 40, 40, 40, -1},
        {102400, 40, 40, 40, 1 << 20},      // more elements than bytes
        {102400, 500, 300, 100, 1},         // wrap point before the oldest element
        {102400, 40, 144, 144, 0},          // empty count, non-empty ring
    };
    // Each header is written over the same otherwise valid file, so the refusal can come only from
    // the header values.
    for (const auto& h : bad) {
        PatchHeader(File(), h);
        BinaryQueue q(true, folder.Path());
        EXPECT_THROW(q.Initialize(), CorruptDataError) << h[0] << " " << h[1] << " " << h[4];
    }
    // Three bytes cannot hold the 40-byte header.
    WriteBytes(File(), {1, 2, 3});
    BinaryQueue shortFile(true, folder.Path());
    EXPECT_THROW(shortFile.Initialize(), CorruptDataError);
}

TEST_F(BinaryQueueTest, DamagedElementsAreRefusedByVisitAndRemoval) {
    {
        // The scope closes the queue before its file is copied. The elements start at 40 and 144,
        // and the newest ends at 248.
        auto q = Open();
        q->Add(Record(100, 1));
        q->Add(Record(100, 2));
    }
    auto pristine = ReadBytes(File());
    struct Damage { const char* what; std::function<void(std::vector<uint8_t>&)> apply; };
    const Damage damages[] = {
        {"negative length", [](auto& b) { StoreInt32(b.data() + 40, -1); }},
        {"length past the newest element", [](auto& b) { StoreInt32(b.data() + 40, 150); }},
        {"length past the file", [](auto& b) { StoreInt32(b.data() + 40, INT32_MAX); }},
        {"count larger than the elements", [](auto& b) { StoreInt64(b.data() + 32, 3); }},
        {"count smaller than the elements", [](auto& b) { StoreInt64(b.data() + 32, 1); }},
    };
    for (const auto& d : damages) {
        SCOPED_TRACE(d.what);
        auto bytes = pristine;
        d.apply(bytes);
        WriteBytes(File(), bytes);
        BinaryQueue q(true, folder.Path());
        // Damage may be noticed when the header is loaded or only when the elements are walked.
        // Either is accepted, but one of them must throw.
        try {
            q.Initialize();
        } catch (const CorruptDataError&) {
            continue;  // refused at the header already
        }
        EXPECT_THROW(q.ForEach([](ByteReader&) {}), CorruptDataError);
    }
    auto bytes = pristine;
    StoreInt32(bytes.data() + 40, 5000);
    WriteBytes(File(), bytes);
    BinaryQueue q(true, folder.Path());
    // Initialize has to succeed here, as the header is intact. Dequeue then reads the length 5000,
    // which would end the element at 5044, past 248.
    q.Initialize();
    EXPECT_THROW(q.Dequeue(1), CorruptDataError);
}

TEST_F(BinaryQueueTest, AFileLongerThanItsRingStillLoadsAndGrowsOverTheExtra) {
    // What a growth cut short by a kill leaves: zeros appended, the header not yet changed.
    {
        auto q = Open();
        q->Add(Record(50, 1));
    }
    auto bytes = ReadBytes(File());
    // Four filler bytes read as a length are negative, so taking them for an element would not go
    // unnoticed.
    bytes.resize(bytes.size() + 70000, 0xEE);
    WriteBytes(File(), bytes);
    auto q = Open();
    EXPECT_EQ(Contents(*q), (std::vector<std::vector<uint8_t>>{Record(50, 1)}));
    while (q->BufferSize() == 102400) q->Add(Record(200, 2));
    // The file had 172440 bytes before growing. Its final size follows from the doubled ring,
    // 204800 + 40, with the extra bytes covered and not added on top.
    EXPECT_EQ(std::filesystem::file_size(File()), 204840u);
    EXPECT_EQ(Contents(*q).size(), static_cast<size_t>(q->ElementCount()));
}

}  // namespace solitaire

namespace solitaire {

TEST_F(BinaryQueueTest, APartOfTheElementsCanBeReadAfterSkippingTheOldest) {
    // Wrapped round: the oldest elements lie at the end of the ring, the newest at its start.
    auto q = Open();
    // Five of these 20004-byte elements fit in the first ring, so the sixth doubles it to 204800.
    // After five removals, tags 8 and 9 still fit and end at 200080; tag 10 finds 4760 bytes left
    // and wraps to the start.
    for (uint8_t tag = 0; tag < 8; ++tag) q->Add(Record(20000, tag));
    q->Dequeue(5);
    for (uint8_t tag = 8; tag < 11; ++tag) q->Add(Record(20000, tag));
    ASSERT_TRUE(q->Ringed());
    struct Case {
        int64_t skip, count;
        std::vector<uint8_t> tags;
    };
    // A count of -1 reads to the newest element. Skipping all six with a count of 0 is valid and
    // visits nothing.
    const Case cases[] = {{0, 2, {5, 6}}, {2, 3, {7, 8, 9}}, {3, -1, {8, 9, 10}}, {6, 0, {}}, {0, -1, {5, 6, 7, 8, 9, 10}}};
    for (const Case& c : cases) {
        std::vector<uint8_t> tags;
        // The visitor reads one byte of 20000, so the step to the next element must depend on the
        // stored length and not on how much was read.
        q->ForEach([&](ByteReader& r) { tags.push_back(r.ReadByte()); }, c.skip, c.count);
        EXPECT_EQ(tags, c.tags) << "skip " << c.skip << " count " << c.count;
    }
    // Skipping 4 and reading 3 asks for 7 of 6 elements, which is refused, not shortened.
    EXPECT_THROW(q->ForEach([](ByteReader&) {}, 4, 3), std::out_of_range);
    EXPECT_THROW(q->ForEach([](ByteReader&) {}, -1, 1), std::out_of_range);
}

}  // namespace solitaire
