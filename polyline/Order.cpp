#include "polyline/_Plines.hpp"
