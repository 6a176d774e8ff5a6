/*
 * Checks a queue that producer threads fill while one consumer drains it in rounds, and a byte
 * ring of fixed capacity. Each drain of the queue advances a buffer index, which has to wrap
 * without losing items. The ring is tested through its start, end and count as writes cross the
 * end of the storage. Reading leaves its data in place; Clear is what frees space.
 */
#include "foundation/utility/queue_async.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "foundation/utility/ring_buffer_manager.h"

namespace {

using game::QueueAsync;
using game::RingBufferManager;

TEST(QueueAsyncTest, DrainsOldestFirstAndASecondDrainFindsNothing) {
    QueueAsync<int> q;
    q.Enqueue(1);
    q.Enqueue(2);
    std::vector<int> got;
    // A round covers just the items present when it began, so 1 and 2 leave 10 and 20 for the
    // next. If it also took new items it would never end, as each one adds another.
    q.DequeueSafeAll([&](int v) {
        got.push_back(v);
        q.Enqueue(v * 10);  // lands in the next round
    });
    EXPECT_EQ(got, (std::vector<int>{1, 2}));
    got.clear();
    q.DequeueSafeAll([&](int v) { got.push_back(v); });
    EXPECT_EQ(got, (std::vector<int>{10, 20}));
    int calls = 0;
    q.DequeueSafeAll([&](int) { ++calls; });
    EXPECT_EQ(calls, 0);
    q.Enqueue(3);
    q.DequeueSafeAll();  // no action: the items are still taken out
    q.DequeueSafeAll([&](int) { ++calls; });
    EXPECT_EQ(calls, 0);
}

TEST(QueueAsyncTest, BufferIndexWrapsToOneKeepingTheQueueRoles) {
    // Starting one short of the last index reaches the wrap on the second drain, so the index goes
    // last, 1, 2. An item in every round would expose a buffer mixed up at the wrap.
    QueueAsync<int> q(QueueAsync<int>::kLastIndex - 1);
    std::vector<int> got;
    auto collect = [&](int v) { got.push_back(v); };
    q.Enqueue(1);
    q.DequeueSafeAll(collect);
    EXPECT_EQ(q.BufferIndex(), QueueAsync<int>::kLastIndex);
    q.Enqueue(2);
    q.DequeueSafeAll(collect);
    EXPECT_EQ(q.BufferIndex(), 1) << "never past the largest int32";
    q.Enqueue(3);
    q.DequeueSafeAll(collect);
    EXPECT_EQ(q.BufferIndex(), 2);
    EXPECT_EQ(got, (std::vector<int>{1, 2, 3})) << "no item is lost or repeated across the wrap";
}

TEST(QueueAsyncTest, TwoProducersWhileTheConsumerDrains) {
    constexpr int kPerProducer = 20000;
    QueueAsync<int> q(QueueAsync<int>::kLastIndex - 5);  // wraps while the producers run
    std::atomic<int> running{2};
    auto produce = [&](int base) {
        for (int i = 0; i < kPerProducer; ++i)
            q.Enqueue(base + i);
        // Lowered after the last Enqueue, so once the consumer reads 0 every item is in the queue.
        --running;
    };
    std::thread a(produce, 0);
    std::thread b(produce, 1'000'000);
    std::vector<int> lastOf(2, -1);
    int total = 0;
    bool ordered = true;
    auto take = [&](int v) {
        // The bases lie further apart than the 20000 items of a producer, so the value tells its
        // origin: 1000005 is item 5 of producer 1.
        int producer = v >= 1'000'000 ? 1 : 0;
        int n = v - producer * 1'000'000;
        // Each number must be one above the last from that producer, starting from -1, so a lost,
        // repeated or reordered item fails here. Plain variables suffice because take runs only on
        // the consumer thread.
        ordered &= n == lastOf[producer] + 1;
        lastOf[producer] = n;
        ++total;
        (void)q.Count();  // safe from the consumer while producers write
    };
    while (running > 0)
        q.DequeueSafeAll(take);
    a.join();
    b.join();
    // The loop may end with items still queued. With both producers joined nothing more is added,
    // so these drains complete the total.
    q.DequeueSafeAll(take);
    q.DequeueSafeAll(take);
    EXPECT_EQ(total, 2 * kPerProducer);
    EXPECT_TRUE(ordered) << "each producer's items arrive in its order";
    EXPECT_EQ(q.Count(), 0);
}

// The ring buffer's bytes from the oldest on.
std::vector<uint8_t> Held(const RingBufferManager& r) {
    // Sized to the data first, because ReadBuffer fills the target and does not grow it.
    std::vector<uint8_t> out(static_cast<size_t>(r.DataCount()));
    r.ReadBuffer(out, 0, r.DataCount());
    return out;
}

TEST(RingBufferManagerTest, WritesWrapAndRefuseWhatDoesNotFit) {
    const std::vector<uint8_t> six{1, 2, 3, 4, 5, 6};
    const std::vector<uint8_t> three{7, 8, 9};
    RingBufferManager r(8);
    EXPECT_TRUE(r.WriteBuffer(six));
    EXPECT_FALSE(r.WriteBuffer(three)) << "3 bytes do not fit beside 6 in 8";
    EXPECT_EQ(Held(r), six);
    // Drops the two oldest bytes: the start moves to 2 and 4 bytes remain. The next three go to
    // slots 6, 7 and 0, which puts the end at 1.
    r.Clear(2);
    EXPECT_TRUE(r.WriteBuffer(three));
    EXPECT_EQ(r.DataStart(), 2);
    EXPECT_EQ(r.DataEnd(), 1) << "the write wrapped around the end";
    EXPECT_EQ(Held(r), (std::vector<uint8_t>{3, 4, 5, 6, 7, 8, 9}));
    // The index counts from the oldest byte: 6 from start 2 is slot (2 + 6) % 8 = 0, where the 9
    // landed.
    EXPECT_EQ(r[6], 9);
    EXPECT_EQ(r.GetReserveCount(), 1);
}

TEST(RingBufferManagerTest, FillingToExactlyTheCapacity) {
    RingBufferManager r(4);
    const std::vector<uint8_t> bytes{10, 11, 12, 13, 14};
    // Offset 1 and length 3 take 11, 12 and 13, leaving one slot free.
    EXPECT_TRUE(r.WriteBuffer(bytes, 1, 3));
    r.Clear(1);
    EXPECT_TRUE(r.WriteBuffer(bytes, 0, 2)) << "fills the free space exactly, across the end";
    EXPECT_EQ(r.DataCount(), 4);
    EXPECT_EQ(r.GetReserveCount(), 0);
    // An empty ring has equal positions too, so only the count tells full from empty.
    EXPECT_EQ(r.DataStart(), r.DataEnd()) << "full: the end meets the start";
    EXPECT_EQ(Held(r), (std::vector<uint8_t>{12, 13, 10, 11}));
    EXPECT_FALSE(r.WriteBuffer(bytes, 0, 1));
    EXPECT_TRUE(r.WriteBuffer(bytes, 0, 0)) << "nothing always fits";
    r.Clear(4);
    EXPECT_EQ(r.DataCount(), 0);
    // Emptying the ring puts both positions back to 0 instead of leaving them at 1.
    EXPECT_EQ(r.DataStart(), 0);
    EXPECT_EQ(r.DataEnd(), 0);
    EXPECT_TRUE(r.WriteBuffer(bytes, 0, 4));
    EXPECT_EQ(Held(r), (std::vector<uint8_t>{10, 11, 12, 13}));
}

TEST(RingBufferManagerTest, BadReadsAndRangesFailWithoutTouchingMemory) {
    RingBufferManager r(4);
    const std::vector<uint8_t> two{1, 2};
    ASSERT_TRUE(r.WriteBuffer(two));
    std::vector<uint8_t> target(8);
    // Caught by hand so that the message can be compared as well as the type.
    try {
        r.ReadBuffer(target, 0, 3);
        ADD_FAILURE() << "read past the data";
    } catch (const RingBufferManager::Error& e) {
        EXPECT_STREQ(e.what(), "环形缓冲区异常，读取长度大于数据长度");
    }
    try {
        (void)r[2];
        ADD_FAILURE() << "index past the data";
    } catch (const RingBufferManager::Error& e) {
        EXPECT_STREQ(e.what(), "环形缓冲区异常，索引溢出");
    }
    EXPECT_THROW((void)r[-1], RingBufferManager::Error);
    // The ring does hold 2 bytes, but from offset 7 they would end at 9 in a target of 8, so the
    // error is of a different type than for missing data.
    EXPECT_THROW(r.ReadBuffer(target, 7, 2), std::out_of_range);
    // The ring has room for 2 more bytes, so it is the source range, ending at 3 of 2, that is
    // refused.
    EXPECT_FALSE(r.WriteBuffer(two, 1, 2)) << "a range past the source";
    EXPECT_FALSE(r.WriteBuffer(two, -1, 1));
    EXPECT_FALSE(r.WriteBuffer(two, 0, -1));
    // A negative count is ignored, while a call without a count empties the ring.
    r.Clear(-3);
    EXPECT_EQ(r.DataCount(), 2);
    r.Clear();
    EXPECT_EQ(r.DataCount(), 0);
}

}  // namespace
