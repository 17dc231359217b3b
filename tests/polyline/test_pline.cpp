#include "TestUtil.hpp"
