"""Quorvadel's chart engine for Python: a headless oscilloscope-style chart.

``OffscreenScope`` draws a chart into its own bitmap with no display (no Qt,
no QApplication); feed it from numpy (``add_points``, ``add_samples``) or from
a producer thread through a ``FeedQueue``, then take the picture as a numpy
array (``image()``) or a PNG file (``save_png()``).

Colours are read as ``(r, g, b)`` tuples and may be set as such tuples or as
``0xRRGGBB`` ints.
"""

from ._quorvadel import (
    DrawType,
    Error,
    FeedQueue,
    MeasureReadout,
    OffscreenScope,
    Orientation,
    Sweep,
    TimeAxis,
    TraceReadout,
    TriggerMode,
    TriggerSlope,
    TriggerState,
)

__all__ = [
    "DrawType",
    "Error",
    "FeedQueue",
    "MeasureReadout",
    "OffscreenScope",
    "Orientation",
    "Sweep",
    "TimeAxis",
    "TraceReadout",
    "TriggerMode",
    "TriggerSlope",
    "TriggerState",
]
