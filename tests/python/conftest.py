"""Shared fixtures: the build's reference tool beside the package."""

import pathlib

import pytest

import quorvadel


@pytest.fixture(scope="session")
def reference_tool():
    """The C++ program that draws the reference pictures (python/reference.cpp)."""
    tool = pathlib.Path(quorvadel.__file__).resolve().parent.parent / "quorvadel_reference"
    assert tool.is_file(), f"{tool} not built"
    return tool


@pytest.fixture
def scope():
    """A 320 x 200 scope that keeps its points, window x 0 .. 10, drawn once."""
    s = quorvadel.OffscreenScope(320, 200)
    s.store_data = True
    s.world_width = (0, 10)
    s.draw()
    return s
