"""README.md's Python section is true: its import command and its Python
code blocks run as written."""

import os
import pathlib
import re
import subprocess
import sys

import numpy as np

ROOT = pathlib.Path(__file__).resolve().parents[2]
README = (ROOT / "README.md").read_text()


def blocks(language):
    return re.findall(rf"^```{language}\n(.*?)^```$", README, flags=re.S | re.M)


def test_import_command_runs():
    command = 'PYTHONPATH=build/default/python python3 -c "import quorvadel"'
    assert any(command in block for block in blocks("sh"))
    env = dict(os.environ, PYTHONPATH=str(ROOT / "build/default/python"))
    subprocess.run([sys.executable, "-c", "import quorvadel"], cwd=ROOT, env=env, check=True)


def test_python_blocks_run(tmp_path, monkeypatch):
    code = blocks("python")
    assert code, "README.md has no python block"
    monkeypatch.chdir(tmp_path)
    for block in code:
        names = {}
        exec(compile(block, "README.md", "exec"), names)
    assert (tmp_path / "chart.png").read_bytes()[:8] == b"\x89PNG\r\n\x1a\n"
    assert names["pixels"].shape == (360, 640, 4)
    assert len(np.unique(names["pixels"].reshape(-1, 4), axis=0)) > 3
