"""Speed of the Python package, as ratios against baselines measured in the
same process (the machines are shared: a ratio of two figures taken side by
side means more than either alone).

    QT_QPA_PLATFORM=offscreen PYTHONPATH=build/default/python \\
        /usr/bin/python3 bench/python/bench_python.py

1. Adding 1e7 float64 samples in one call, against numpy.copy of the same
   arrays: with frame drawing (the road of a fast live feed) and without.
2. A live feed of two channels, 10,000 samples each per frame, into a
   1000 x 400 graphic area showing the last 10,000, history 1e6: CPU per
   frame, against pyqtgraph's PlotDataItem.setData of the same data with
   downsampling and clipToView on and one processEvents per frame (skipped
   when pyqtgraph is not installed: Debian's python3-pyqtgraph).
3. `import quorvadel` against `import pyqtgraph`, each in a fresh
   interpreter, less the interpreter's own start.
"""

import subprocess
import sys
import time

import numpy as np

import quorvadel


def best(run, repeat):
    """The least CPU time of run() over repeat calls."""
    times = []
    for _ in range(repeat):
        start = time.process_time()
        run()
        times.append(time.process_time() - start)
    return min(times)


def report(name, subject, baseline, goal=None):
    """One line: the two figures, their ratio and, if there is one, the goal."""
    ratio = subject / baseline
    judged = "-" if goal is None else f"goal {goal}x " + ("ok" if ratio <= goal else "MISSED")
    print(f"{name:52s} {subject * 1e3:10.3f} ms {baseline * 1e3:10.3f} ms {ratio:7.2f}x  {judged}")


def scope(frame_drawing, history, channels=1):
    s = quorvadel.OffscreenScope(1000 + 22, 400 + 22)
    s.store_data = True
    s.slide = True
    s.history_limit = history
    s.channel_count = channels
    s.world_width = (-10_000.0, 0.0)
    s.world_height = (-1.0, 1.0)
    s.frame_drawing = frame_drawing
    return s


def bench_add():
    n = 10_000_000
    rng = np.random.default_rng(28)
    x = np.arange(n, dtype=np.float64)
    y = np.cumsum(rng.uniform(-0.01, 0.01, n))
    copy = best(lambda: (np.copy(x), np.copy(y)), 5)

    def add(frame_drawing):
        def run():
            s = scope(frame_drawing, 0)
            s.add_points(x, y)
            if frame_drawing:
                s.draw_frames()
        return run

    report("add 1e7 float64 points, frame drawing / numpy.copy", best(add(True), 3), copy, 3)
    # The Parts' road draws each point as it comes: shown, not judged.
    report("add 1e7 float64 points, point by point / numpy.copy", best(add(False), 1), copy)


def bench_live():
    frames, n = 60, 10_000
    rng = np.random.default_rng(28)
    walk = np.cumsum(rng.uniform(-0.01, 0.01, (frames * n, 2)), axis=0)
    x = np.arange(frames * n, dtype=np.float64)

    def ours():
        s = scope(True, 1_000_000, channels=2)
        for f in range(frames):
            part = slice(f * n, (f + 1) * n)
            s.add_samples(x[part], walk[part])
            s.draw_frames()

    subject = best(ours, 3) / frames
    try:
        import pyqtgraph as pg
    except ImportError:
        print("live feed: pyqtgraph is not installed (python3-pyqtgraph): no baseline")
        return
    app = pg.mkQApp()
    widget = pg.PlotWidget()
    widget.resize(1000, 400)
    widget.show()
    curves = [widget.plot(pen=c) for c in ("b", "r")]
    for c in curves:
        c.setDownsampling(auto=True)
        c.setClipToView(True)

    def theirs():
        # The history the way a pyqtgraph user keeps it: the newest 1e6.
        for f in range(frames):
            lo = max(0, (f + 1) * n - 1_000_000)
            hi = (f + 1) * n
            for k, c in enumerate(curves):
                c.setData(x[lo:hi], walk[lo:hi, k])
            widget.setXRange(hi - 10_000, hi, padding=0)
            app.processEvents()

    baseline = best(theirs, 3) / frames
    report("live feed, 2 x 10,000 samples a frame / pyqtgraph", subject, baseline, 0.2)


def import_time(module):
    def run(code):
        start = time.perf_counter()
        subprocess.run([sys.executable, "-c", code], check=True)
        return time.perf_counter() - start

    bare = min(run("pass") for _ in range(5))
    return min(run(f"import {module}") for _ in range(5)) - bare


def bench_import():
    ours = import_time("quorvadel")
    try:
        theirs = import_time("pyqtgraph")
    except subprocess.CalledProcessError:
        print("import: pyqtgraph is not installed (python3-pyqtgraph): no baseline")
        return
    report("import quorvadel / import pyqtgraph", ours, theirs, 1)


if __name__ == "__main__":
    bench_add()
    bench_live()
    bench_import()
