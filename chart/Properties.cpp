#include "chart/Scope.hpp"
