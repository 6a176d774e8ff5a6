// The small fixture saves of tests/fixtures/saves/ that savegen writes, through the save store, at a set
// wall-clock time (the runtime's clock must be the caller's FakeWallClock at the last-online time).
//
//   early  player level 5 with its experience met (the level-up button shows), 2 shafts, highest level 5;
//          last online a minute before 2027-01-04 09:00:00, today's sign-in taken
//   away   player level 12, 3 shafts; last online two hours before 2027-01-04 09:00:00, so a start at
//          09:00:00 has been away 7,200 s; today's sign-in taken
//   signin player level 15, 3 shafts, six sign-in days taken and today's open (the seventh day); last
//          online a minute before 2027-01-04 09:00:00
// All three: the castle standing, the prologue done ("key_story" 1) and every guide bit set.
//   fresh  a new player a minute into the first start (last online a minute before 2027-01-04 09:00:00):
//          every value at its default, "key_story" 0 and "key_guides" 0, so the prologue plays
//          when play begins
//
// The tutorial's fixtures, one a sequence ("guide_" + the sequence in snake case, GuideFixtures()): the
// prologue done (still to play for the prologue's fight, guide_attack_monster), today's sign-in taken, last
// online a minute before 2027-01-04 09:00:00, and every guide bit set but the sequence's own, whose trigger
// holds once play begins (the boss button comes 60 to 90 s into play, a drop with the first kills that leave
// one, the story monster with the prologue's fight).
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

// "early", "away", "signin", "fresh", then the tutorial's.
const std::vector<FixtureSave>& FixtureSaves();

struct GuideFixture {
    const char* name;
    int bit;  // the sequence's guide bit, left unset
    int level;
    bool expMet;
    int shafts;
    int summonerLevel;
    double gold;
    int diamonds;
    int castle;
    bool fallen;
    int heroFragments;  // hero 1's unlock fragments
};
const std::vector<GuideFixture>& GuideFixtures();
const FixtureSave* FindFixtureSave(const std::string& name);

// Writes the fixture into the save store's current file (the caller chose it) and saves it.
void WriteFixtureSave(const FixtureSave& fixture);

}  // namespace savegen
