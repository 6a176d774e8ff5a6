// Precompiled for every test program: the test framework and the headers nearly every test reads, so each
// test file compiles only its own code. Engine headers only: the engine's tests link nothing above it.
#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/registry.h"
#include "engine/resources/prefab.h"
#include "engine/ui/canvas.h"
#include "tests/support/engine_fixture.h"
