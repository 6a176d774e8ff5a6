// The small fixture saves of tests/fixtures/saves/ that savegen writes, through the save store, at a set
// wall-clock time (the runtime's clock must be the caller's FakeWallClock at the last-online time).
//
//   early  player level 5 with its experience met (the level-up button shows), 2 shafts, highest level 5;
//          last online a minute before 2027-01-04 09:00:00, today's sign-in taken
//   away   player level 12, 3 shafts; last online two hours before 2027-01-04 09:00:00, so a start at
//          09:00:00 has been away 7,200 s; today's sign-in taken
//   signin player level 15, 3 shafts, six sign-in days taken and today's open (the seventh day); last
//          online a minute before 2027-01-04 09:00:00
// All: the castle standing, the prologue done ("key_story" 1) and every guide bit set.
//
//   tools/savegen/savegen --fixture early --out DIR
#pragma once

#include <string>
#include <vector>

#include "engine/time/wall_clock.h"

namespace savegen {

struct FixtureSave {
    std::string name;
    engine::LocalDateTime lastOnline;
};

// "early", "away", "signin".
const std::vector<FixtureSave>& FixtureSaves();
const FixtureSave* FindFixtureSave(const std::string& name);

// Writes the fixture into the save store's current file (the caller chose it) and saves it.
void WriteFixtureSave(const FixtureSave& fixture);

}  // namespace savegen
