"""FeedQueue: a Python thread pushes with the GIL released while the main
thread drains; the queue and its scope may go in either order."""

import gc
import threading
import time
import weakref

import numpy as np
import pytest

import quorvadel


def producer(queue, batches, size, done):
    for b in range(batches):
        x = np.arange(b * size, (b + 1) * size, dtype=np.float64)
        queue.push(x, x.astype(np.float32) * 0.5)
    done.set()


def drain_until(scope, done, queue):
    drains = 0
    while not done.is_set() or queue.queued:
        drains += 1
        scope.drain()
        time.sleep(0.0005)
    scope.drain()
    return drains


def test_thread_pushes_while_main_drains_nothing_lost():
    s = quorvadel.OffscreenScope(200, 120)
    s.store_data = True
    s.slide = True
    q = quorvadel.FeedQueue(s, capacity=1 << 20)
    done = threading.Event()
    t = threading.Thread(target=producer, args=(q, 200, 500, done))
    t.start()
    drains = drain_until(s, done, q)
    t.join()
    assert q.dropped == 0 and s.dropped == 0 and drains > 1
    x = np.arange(100000.0)
    assert np.array_equal(s.data(), np.column_stack([x, x * 0.5]))


def test_small_queue_drops_the_newest_and_counts():
    s = quorvadel.OffscreenScope(200, 120)
    s.store_data = True
    s.channel_count = 2
    q = quorvadel.FeedQueue(s, capacity=1024, channel=1)
    assert (q.capacity, q.channel, q.scope) == (1024, 1, s)
    done = threading.Event()
    t = threading.Thread(target=producer, args=(q, 300, 700, done))
    t.start()
    drain_until(s, done, q)
    t.join()
    data = s.data(1)
    assert len(data) + q.dropped == 300 * 700 and q.dropped > 0
    assert s.dropped == q.dropped and len(s.data(0)) == 0
    # What went in came out once each, in push order.
    assert (np.diff(data[:, 0]) > 0).all() and np.array_equal(data[:, 1], data[:, 0] * 0.5)


def test_drain_is_one_call_and_bounded():
    s = quorvadel.OffscreenScope(200, 120)
    s.store_data = True
    q = quorvadel.FeedQueue(s, capacity=16)
    assert q.push(np.arange(20.0), np.arange(20.0)) == 16 and q.dropped == 4
    assert not q.push_point(1.0, 2.0) and q.dropped == 5
    assert q.queued == 16
    assert s.drain(max_points=10) == 10 and q.queued == 6
    assert s.drain() == 6 and len(s.data()) == 16
    assert q.push_point(100.0, 1.0)
    assert s.drain() == 1 and s.data()[-1].tolist() == [100.0, 1.0]


def test_bad_push_raises_and_queues_nothing():
    s = quorvadel.OffscreenScope(100, 100)
    q = quorvadel.FeedQueue(s, capacity=64)
    for x, y, error in [(np.arange(3), np.arange(3.0), TypeError), (np.arange(3.0), np.arange(2.0), ValueError)]:
        with pytest.raises(error):
            q.push(x, y)
    assert q.queued == 0 and q.dropped == 0
    for kwargs in [dict(channel=-1), dict(capacity=0)]:
        with pytest.raises(ValueError):
            quorvadel.FeedQueue(s, **kwargs)
    with pytest.raises(TypeError):
        quorvadel.FeedQueue("not a scope")


def test_queue_for_a_missing_channel_drops_at_the_drain():
    s = quorvadel.OffscreenScope(100, 100)
    s.store_data = True
    q = quorvadel.FeedQueue(s, capacity=64, channel=3)
    q.push(np.arange(5.0), np.arange(5.0))
    s.drain()
    assert q.dropped == 5 and q.queued == 0 and len(s.data()) == 0


def test_queue_keeps_its_scope_alive_until_detached():
    s = quorvadel.OffscreenScope(100, 100)
    s.store_data = True
    alive = weakref.ref(s)
    q = quorvadel.FeedQueue(s, capacity=64)
    del s
    gc.collect()
    assert alive() is not None and q.scope is alive()
    q.push_point(1.0, 2.0)
    assert q.scope.drain() == 1
    q.detach()
    assert q.scope is None
    gc.collect()
    assert alive() is None  # the scope went; the queue still takes points
    assert q.push_point(3.0, 4.0) and q.queued == 1
    q.detach()  # again: nothing happens


def test_queue_going_first_leaves_the_scope():
    s = quorvadel.OffscreenScope(100, 100)
    s.store_data = True
    q = quorvadel.FeedQueue(s, capacity=64)
    q.push_point(1.0, 2.0)
    assert s.queue_count == 1
    del q
    gc.collect()
    assert s.queue_count == 0 and s.drain() == 0
    r = quorvadel.FeedQueue(s, capacity=64)
    r.push_point(5.0, 6.0)
    assert s.queue_count == 1 and s.drain() == 1 and s.data().tolist() == [[5.0, 6.0]]


def test_detached_queue_joins_no_scope_but_a_new_queue_can():
    s = quorvadel.OffscreenScope(100, 100)
    q = quorvadel.FeedQueue(s, capacity=64)
    q.detach()
    assert s.queue_count == 0
    q.push_point(1.0, 1.0)
    assert s.drain() == 0 and q.queued == 1
