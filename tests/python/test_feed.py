"""Feeding from numpy: every dtype and layout stores the points float64 would,
and bad input raises before anything is fed."""

import numpy as np
import pytest

import quorvadel

# Values every dtype holds exactly, so that each must store the same doubles.
X = np.arange(0, 400, dtype=np.float64) / 4.0  # quarters: exact in float32
Y = (np.arange(400, dtype=np.float64) * 37 % 1001) - 500.0
DTYPES = [np.float64, np.float32, np.int32, np.int16]


def fed_points(x, y, channel=0, channels=1):
    s = quorvadel.OffscreenScope(200, 120)
    s.store_data = True
    s.channel_count = channels
    s.add_points(x, y, channel)
    return s.data(channel)


def expected(x=X, y=Y):
    return np.column_stack([x, y])


def test_float64_is_stored_exactly():
    x = np.array([0.1, 1 / 3, np.pi, 1e-300, 12345.678901234567])
    y = np.array([np.e, -0.0, 2.0**-1074, -1e300, 0.3])
    got = fed_points(x, y)
    assert got.dtype == np.float64 and got.shape == (5, 2)
    assert np.array_equal(got, np.column_stack([x, y]))


@pytest.mark.parametrize("dtype", DTYPES)
@pytest.mark.parametrize("channel", [0, 2])
def test_every_dtype_stores_what_float64_does(dtype, channel):
    # Integers hold no quarters: their x are whole numbers.
    x = X if np.issubdtype(dtype, np.floating) else np.arange(400.0)
    got = fed_points(x.astype(dtype), Y.astype(dtype), channel, channels=3)
    assert np.array_equal(got, fed_points(x, Y, channel, channels=3))
    assert np.array_equal(got, expected(x))


@pytest.mark.parametrize("dtype", DTYPES)
def test_strided_and_reversed_input(dtype):
    x = np.arange(800.0).astype(dtype)[::2]        # every second element
    y = np.arange(1200.0).astype(dtype)[::-3]      # negative stride
    both = np.stack([np.arange(400.0), np.arange(400.0) * -1]).astype(dtype)
    got = fed_points(x, y)
    assert np.array_equal(got, expected(x.astype(np.float64), y.astype(np.float64)))
    # Rows of a 2-D array (stride of a whole row) and a reversed view.
    got = fed_points(both[0], both[1][::-1])
    assert np.array_equal(got, expected(np.arange(400.0), (np.arange(400.0) * -1)[::-1]))


def test_unaligned_input():
    buf = np.zeros(8 * 50 + 1, dtype=np.uint8)
    unaligned = np.ndarray((50,), dtype=np.float64, buffer=buf, offset=1)
    unaligned[:] = np.arange(50.0)
    assert not unaligned.flags.aligned
    assert np.array_equal(fed_points(unaligned, unaligned), expected(np.arange(50.0), np.arange(50.0)))


def test_lists_are_taken_as_float64():
    assert np.array_equal(fed_points([1, 2, 3], [0.5, 1.5, 2.5]), [[1, 0.5], [2, 1.5], [3, 2.5]])


def test_add_point_and_add_sample():
    s = quorvadel.OffscreenScope(200, 120)
    s.store_data = True
    s.channel_count = 2
    s.add_point(1.0, 2.0)
    s.add_point(1.5, -2.0, channel=1)
    s.add_sample(2.0, [3.0, 4.0])
    assert np.array_equal(s.data(0), [[1, 2], [2, 3]])
    assert np.array_equal(s.data(1), [[1.5, -2], [2, 4]])


@pytest.mark.parametrize("dtype", DTYPES)
@pytest.mark.parametrize("layout", ["c", "fortran", "strided"])
def test_add_samples_every_dtype_and_layout(dtype, layout):
    n = 300
    x = np.arange(n, dtype=np.float64)
    values = np.stack([np.arange(n) * 2.0, np.arange(n) * -3.0, np.arange(n) % 7.0], axis=1)
    fed_x, fed_v = x.astype(dtype), values.astype(dtype)
    if layout == "fortran":
        fed_v = np.asfortranarray(fed_v)
    elif layout == "strided":
        fed_x = np.repeat(fed_x, 2)[::2]
        fed_v = np.repeat(fed_v, 3, axis=0)[::3]
    assert fed_v.shape == (n, 3)
    s = quorvadel.OffscreenScope(200, 120)
    s.store_data = True
    s.channel_count = 3
    s.add_samples(fed_x, fed_v)
    for k in range(3):
        assert np.array_equal(s.data(k), np.column_stack([x, values[:, k]]))


def scope_with_points():
    s = quorvadel.OffscreenScope(200, 120)
    s.store_data = True
    s.channel_count = 2
    s.add_points(np.arange(5.0), np.arange(5.0))
    return s


@pytest.mark.parametrize(
    "call, error, words",
    [
        (lambda s: s.add_points(np.arange(3), np.arange(3.0)), TypeError, "x must have dtype"),
        (lambda s: s.add_points(np.arange(3.0), np.arange(3, dtype=np.uint8)), TypeError, "y must have dtype"),
        (lambda s: s.add_points(np.arange(3.0), np.array(["a", "b", "c"])), TypeError, "y must have dtype"),
        (lambda s: s.add_points(np.arange(3.0), "abc"), TypeError, "y must be"),
        (lambda s: s.add_points(np.arange(3.0), np.arange(4.0)), ValueError, "x and y differ in length"),
        (lambda s: s.add_points(np.zeros((3, 2)), np.arange(3.0)), ValueError, "x must have 1 dimension"),
        (lambda s: s.add_points(np.arange(3.0), np.arange(3.0), 2), ValueError, "channel 2"),
        (lambda s: s.add_points(np.arange(3.0), np.arange(3.0), -1), ValueError, "channel -1"),
        (lambda s: s.add_samples(np.arange(3.0), np.zeros((3, 3))), ValueError, "values must have channel_count"),
        (lambda s: s.add_samples(np.arange(3.0), np.zeros(6)), ValueError, "values must have 2 dimensions"),
        (lambda s: s.add_samples(np.arange(3.0), np.zeros((4, 2))), ValueError, "x and values differ"),
        (lambda s: s.add_samples(np.arange(3, dtype=np.int64), np.zeros((3, 2))), TypeError, "x must have dtype"),
        (lambda s: s.add_samples(np.arange(3.0), np.zeros((3, 2), dtype=np.complex128)), TypeError, "values"),
        (lambda s: s.add_sample(1.0, [1.0]), ValueError, "values must hold"),
        (lambda s: s.add_point(1.0, 1.0, channel=5), ValueError, "channel 5"),
    ],
)
def test_bad_input_raises_and_feeds_nothing(call, error, words):
    s = scope_with_points()
    before = [s.data(0), s.data(1)]
    image = s.image()
    with pytest.raises(error, match=words):
        call(s)
    assert np.array_equal(s.data(0), before[0]) and np.array_equal(s.data(1), before[1])
    assert np.array_equal(s.image(), image)


def test_engine_exception_is_quorvadel_error():
    s = quorvadel.OffscreenScope(100, 100)
    assert issubclass(quorvadel.Error, RuntimeError)
    with pytest.raises(quorvadel.Error, match=r"^TOffscreenScope.SetPixelRatio: 1000 is outside"):
        s.pixel_ratio = 1000
    with pytest.raises(quorvadel.Error, match="Cannot create file"):
        s.save_png("/nonexistent-folder/chart.png")
