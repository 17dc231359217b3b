"""The headless scope's settings, channels, store, trigger and cursors, and
the package's docstrings and type stub."""

import ast
import pathlib

import numpy as np
import pytest

import quorvadel
from quorvadel import DrawType, Orientation, TimeAxis, TriggerMode, TriggerSlope, TriggerState


def test_needs_no_display_and_draws():
    s = quorvadel.OffscreenScope(320, 200)
    assert (s.width, s.height) == (320, 200)
    before = s.draw_count
    s.draw()
    assert s.draw_count == before + 1
    img = s.image()
    assert img.shape == (200, 320, 4) and img.dtype == np.uint8
    assert (img[..., 3] == 255).all()
    # The default look: black around the panel, a red frame, nothing else.
    assert tuple(img[0, 0, :3]) == (0, 0, 0)
    assert (img[..., 0] > 0).any()
    s.resize(30, 500)
    assert s.image().shape == (500, 50, 4)  # sides below 50 become 50


def test_settings_read_back():
    s = quorvadel.OffscreenScope(200, 150)
    values = {
        "caption": "Volts", "units_x": "s", "units_y": "V", "labels": False, "full_grid": True,
        "legend": True, "uniform": False, "draw_type": DrawType.POINTS, "orientation": Orientation.TOP_TO_BOTTOM,
        "graphic_width": 3, "time_axis": TimeAxis.ELAPSED, "time_start": 1.5e9, "slide": True,
        "auto_scale": True, "store_data": True, "history_limit": 1000, "frame_drawing": True,
        "channel_count": 4, "trigger_source": 1, "trigger_slope": TriggerSlope.FALLING, "trigger_level": 0.25,
        "trigger_hysteresis": 0.125, "trigger_mode": TriggerMode.SINGLE, "pre_trigger": 0.5,
        "trigger_holdoff": 0.01, "trigger_auto_timeout": 2.0, "sweep_width": 4.0, "measure_box": False,
        "world_left": -3.0, "world_right": 7.0, "world_bottom": -2.0, "world_top": 5.0,
    }
    for name, value in values.items():
        setattr(s, name, value)
    for name, value in values.items():
        assert getattr(s, name) == value, name
    assert s.world_width == (-3.0, 7.0) and s.world_height == (-2.0, 5.0)
    s.world_width = (10, 0)  # either order, as the engine takes it
    assert s.world_width == (0.0, 10.0)
    s.world_height = (-1, 1)
    s.draw()
    assert s.shown_window == (0.0, 10.0, -1.0, 1.0)


def test_colours_as_tuples_and_ints():
    s = quorvadel.OffscreenScope(100, 100)
    s.graphic_color = 0x123456
    assert s.graphic_color == (0x12, 0x34, 0x56)
    s.axis_color = (1, 2, 3)
    assert s.axis_color == (1, 2, 3)
    s.panel_background = (200, 10, 20)
    s.background = 0x00FF00
    s.draw()
    img = s.image()
    assert tuple(img[0, 0, :3]) == (0, 255, 0)  # the fill around the panel
    cx, cy = 50, 60
    assert tuple(img[cy, cx, :3]) == (200, 10, 20)  # inside the graphic area
    for bad, error in [(-1, ValueError), (0x1000000, ValueError), ((1, 2), ValueError), ((1, 2, 256), ValueError),
                       ("red", TypeError), ((1.0, 2, 3), TypeError)]:
        with pytest.raises(error, match="graphic_color"):
            s.graphic_color = bad
    assert s.graphic_color == (0x12, 0x34, 0x56)


def test_save_png_matches_image(tmp_path):
    s = quorvadel.OffscreenScope(120, 80)
    s.add_points(np.arange(-10.0, 10.0, 0.5), np.sin(np.arange(-10.0, 10.0, 0.5)))
    path = tmp_path / "chart.png"
    s.save_png(path)
    data = path.read_bytes()
    assert data[:8] == b"\x89PNG\r\n\x1a\n"
    # The IHDR chunk: width and height.
    assert int.from_bytes(data[16:20], "big") == 120 and int.from_bytes(data[20:24], "big") == 80


def test_channels():
    s = quorvadel.OffscreenScope(200, 120)
    s.store_data = True
    assert s.channel_count == 1
    assert s.add_channel("second", (255, 0, 0)) == 1
    assert s.channel_count == 2 and s.channel_name(1) == "second" and s.channel_color(1) == (255, 0, 0)
    s.set_channel_name(0, "first")
    s.set_channel_color(0, 0x0000FF)
    assert s.graphic_color == (0, 0, 255)  # channel 0 is the panel's own trace
    s.set_channel_width(1, 2)
    s.set_channel_draw_type(1, DrawType.POINTS)
    s.set_channel_visible(1, False)
    assert (s.channel_width(1), s.channel_draw_type(1), s.channel_visible(1)) == (2, DrawType.POINTS, False)
    s.add_samples(np.arange(5.0), np.stack([np.arange(5.0), -np.arange(5.0)], axis=1))
    assert np.array_equal(s.data(1)[:, 1], -np.arange(5.0))  # hidden, but stored
    s.channel_count = 1
    with pytest.raises(ValueError, match="channel 1"):
        s.data(1)
    for bad in (0, 1025):
        with pytest.raises(ValueError, match="channel_count"):
            s.channel_count = bad


def test_legend_and_hidden_channel_change_the_picture():
    s = quorvadel.OffscreenScope(240, 160)
    s.store_data = True
    s.channel_count = 2
    s.set_channel_color(1, 0x00FF00)
    s.world_width = (0, 10)
    s.add_samples(np.arange(10.0), np.stack([np.zeros(10), np.full(10, 0.5)], axis=1))
    s.draw()
    green = (s.image()[..., :3] == (0, 255, 0)).all(axis=2).sum()
    assert green > 50
    s.set_channel_visible(1, False)
    s.draw()
    assert (s.image()[..., :3] == (0, 255, 0)).all(axis=2).sum() < green
    plain = s.image()
    s.legend = True
    assert not np.array_equal(s.image(), plain)


def test_history_limit_keeps_the_newest():
    s = quorvadel.OffscreenScope(200, 120)
    s.store_data = True
    s.history_limit = 800
    x = np.arange(5000.0)
    s.add_points(x, x * 2)
    data = s.data()
    assert 700 <= len(data) <= 800  # when full, the oldest eighth goes at once
    assert data[-1, 0] == 4999.0
    assert np.array_equal(data[:, 0], np.arange(5000 - len(data), 5000.0))
    with pytest.raises(ValueError, match="history_limit"):
        s.history_limit = -1
    s.clear_data()
    assert s.data().shape == (0, 2)


def test_trigger_shows_a_sweep():
    s = quorvadel.OffscreenScope(240, 160)
    s.world_width = (0, 1)
    s.world_height = (-2, 2)
    s.trigger_level = 0.0
    s.trigger_slope = TriggerSlope.RISING
    s.trigger_mode = TriggerMode.NORMAL
    s.sweep_width = 0.25
    s.pre_trigger = 0.25
    s.trigger_on = True
    assert s.trigger_state == TriggerState.ARMED and s.shown_sweep is None
    x = np.arange(800) / 400.0
    y = ((np.arange(800) % 40) - 20) / 10.0  # a sawtooth, rising through 0 at i % 40 == 20
    s.add_points(x[:30], y[:30])
    assert s.shown_sweep is None  # no sweep complete yet: nothing shown
    s.add_points(x[30:], y[30:])
    sweep = s.shown_sweep
    assert sweep is not None and not sweep.forced
    assert sweep.right - sweep.left == pytest.approx(0.25)
    assert sweep.trigger - sweep.left == pytest.approx(0.0625)
    # The trigger instant is a rising crossing of 0: i % 40 == 20, x = i / 400.
    assert (sweep.trigger * 400) % 40 == pytest.approx(20)
    assert s.shown_window[:2] == pytest.approx((sweep.left, sweep.right))
    assert s.sweep_count >= 2
    s.trigger_mode = TriggerMode.SINGLE
    s.arm_trigger()
    s.add_points(x[-1] + x[1:200], y[1:200])
    assert s.trigger_state == TriggerState.STOPPED


def test_cursor_readout():
    s = quorvadel.OffscreenScope(300, 200)
    s.store_data = True
    s.channel_count = 2
    s.world_width = (0, 10)
    x = np.arange(11.0)
    s.add_samples(x, np.stack([x * 2, 100 - x], axis=1))
    s.measure_cursors = True
    s.set_measure_positions(2.5, 6, -1, 3)
    r = s.measure_values()
    assert (r.x1, r.x2, r.y1, r.y2) == (2.5, 6, -1, 3)
    assert r.dx == 3.5 and r.dy == 4 and r.inverse_dx == pytest.approx(1 / 3.5)
    assert [(c.y1, c.y2, c.dy) for c in r.channels] == [(5.0, 12.0, 7.0), (97.5, 94.0, -3.5)]
    assert any("ch0" in line for line in r.lines())
    s.measure_x2 = 20  # beyond the data: no value there
    r = s.measure_values()
    assert r.channels[0].y2 is None and r.channels[0].dy is None
    s.measure_x2 = s.measure_x1
    assert s.measure_values().inverse_dx is None
    # The cursors are drawn over the picture, never into the bitmap.
    s.draw()
    assert not np.array_equal(s.image(overlay=True), s.image(overlay=False))
    s.measure_cursors = False
    assert np.array_equal(s.image(overlay=True), s.image(overlay=False))


def test_frame_drawing_waits_for_draw_frames():
    s = quorvadel.OffscreenScope(200, 120)
    s.world_width = (0, 10)
    s.draw()
    s.frame_drawing = True
    blank = s.image()
    s.add_points(np.arange(10.0), np.zeros(10))
    assert s.frames_waiting and np.array_equal(s.image(), blank)
    assert s.draw_frames() == 1
    assert not s.frames_waiting and not np.array_equal(s.image(), blank)


def public_names(obj):
    return {n for n in dir(obj) if not n.startswith("_")} - {"name", "value"}


def test_every_function_has_a_docstring():
    module = quorvadel._quorvadel
    assert module.__doc__
    for cls_name in quorvadel.__all__:
        cls = getattr(quorvadel, cls_name)
        assert cls.__doc__, cls_name
        for name in public_names(cls) & set(vars(cls)):  # its own, not inherited
            member = getattr(cls, name)
            if isinstance(member, cls):  # an enumeration's value
                continue
            assert getattr(member, "__doc__", None), f"{cls_name}.{name}"
            # pybind11's signature line alone is no documentation.
            doc = member.__doc__.strip().splitlines()
            assert len(doc) > 1 or "(" not in doc[0] or isinstance(member, property), f"{cls_name}.{name}"


def test_type_stub_names_what_the_module_has():
    stub = pathlib.Path(quorvadel.__file__).with_name("__init__.pyi")
    tree = ast.parse(stub.read_text())
    classes = {node.name: node for node in tree.body if isinstance(node, ast.ClassDef)}
    assert set(quorvadel.__all__) == set(classes)
    for cls_name, node in classes.items():
        in_stub = set()
        for item in node.body:
            if isinstance(item, (ast.FunctionDef, ast.AnnAssign, ast.Assign)):
                name = item.name if isinstance(item, ast.FunctionDef) else (
                    item.target.id if isinstance(item, ast.AnnAssign) else item.targets[0].id)
                if not name.startswith("_"):
                    in_stub.add(name)
        cls = getattr(quorvadel, cls_name)
        expected = public_names(cls)
        if cls_name == "Error":
            expected = set()
        elif issubclass(cls, int) or hasattr(cls, "__members__"):
            expected = set(cls.__members__)
        assert in_stub == expected, cls_name
