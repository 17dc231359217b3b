"""The extension draws the pixels C++ draws: the same fixed scripts of
commands run through python/reference.cpp (quorvadel_reference) and here."""

import subprocess

import numpy as np
import pytest

import quorvadel


def live():
    s = quorvadel.OffscreenScope(320, 200)
    s.caption = "Live"
    s.units_x = "s"
    s.units_y = "V"
    s.world_width = (0, 10)
    s.world_height = (-1.5, 1.5)
    s.full_grid = True
    s.slide = True
    s.store_data = True
    s.legend = True
    s.channel_count = 2
    s.set_channel_color(1, 0x00FF00)
    s.draw()
    i = np.arange(300)
    x = i / 20.0
    values = np.stack([(i * 7 % 40) / 20.0 - 1.0, (i * 3 % 25) / 25.0 - 0.5], axis=1)
    s.add_samples(x, values)
    s.measure_cursors = True
    s.set_measure_positions(11, 13, -0.5, 0.5)
    return s


def trigger():
    s = quorvadel.OffscreenScope(240, 160)
    s.world_width = (0, 1)
    s.world_height = (-2, 2)
    s.store_data = True
    s.trigger_level = 0.0
    s.trigger_slope = quorvadel.TriggerSlope.RISING
    s.trigger_mode = quorvadel.TriggerMode.NORMAL
    s.sweep_width = 0.25
    s.pre_trigger = 0.25
    s.trigger_on = True
    s.draw()
    i = np.arange(800)
    s.add_points(i / 400.0, (i % 40 - 20) / 10.0)
    return s


@pytest.mark.parametrize("script", [live, trigger])
def test_pixels_equal_the_cpp_drawing(script, reference_tool, tmp_path):
    raw, png = tmp_path / "ref.rgba", tmp_path / "ref.png"
    subprocess.run([str(reference_tool), script.__name__, str(raw), str(png)], check=True)
    s = script()
    img = s.image()
    ref = np.fromfile(raw, dtype=np.uint8)
    assert ref.size == img.size
    ref = ref.reshape(img.shape)
    differ = np.argwhere((ref != img).any(axis=2))
    assert len(differ) == 0, f"{len(differ)} pixels differ, first at (row, column) {tuple(differ[0])}"
    # A picture of something: the traces and the frame, not one fill.
    assert len(np.unique(img.reshape(-1, 4), axis=0)) > 3
    mine = tmp_path / "mine.png"
    s.save_png(mine)
    assert mine.read_bytes() == png.read_bytes()


def test_a_different_script_differs(reference_tool, tmp_path):
    # The comparison can fail: one setting changed shows in the pixels.
    raw, png = tmp_path / "ref.rgba", tmp_path / "ref.png"
    subprocess.run([str(reference_tool), "live", str(raw), str(png)], check=True)
    s = live()
    s.set_measure_positions(11, 12, -0.5, 0.5)
    assert not np.array_equal(np.fromfile(raw, dtype=np.uint8).reshape(s.image().shape), s.image())
