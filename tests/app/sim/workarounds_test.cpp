// The stand-in for the interface that is not there yet.
#include "app/sim/workarounds.h"

#include <gtest/gtest.h>

#include <fstream>

#include "data/save/player_data.h"
#include "engine/core/game_object.h"
#include "foundation/messaging/msg_center.h"
#include "tests/app/sim/boot_fixture.h"
#include "tests/support/game_fixture.h"

namespace {

using game::sim::PrologueWorkaround;

class PrologueTest : public testing_support::BootTest {};

// A fresh folder finishes the prologue as the story would; a save that is there is never changed, even one
// that stands inside the prologue.
TEST_F(PrologueTest, AFreshFolderGetsTheFinishedPrologueAndAnExistingSaveKeepsItsOwn) {
    game::sim::GameBoot& fresh = Boot(Options());
    EXPECT_TRUE(fresh.freshSave());
    EXPECT_EQ(game::PlayerData::Instance().GetStory(), 1);
    game::PlayerData::Instance().SetStory(0);
    game::PlayerData::Instance().SaveAllData();
    boot_.reset();

    game::sim::GameBoot& again = Boot(Options());
    EXPECT_FALSE(again.freshSave());
    EXPECT_EQ(game::PlayerData::Instance().GetStory(), 0);

    EXPECT_FALSE(PrologueWorkaround::Apply(true));
    EXPECT_EQ(game::PlayerData::Instance().GetStory(), 0);
}

TEST_F(PrologueTest, WithoutTheStandInsAFreshFolderStaysInThePrologue) {
    game::sim::BootOptions o = Options();
    o.workarounds = false;
    game::sim::GameBoot& boot = Boot(o);
    EXPECT_TRUE(boot.freshSave());
    EXPECT_EQ(game::PlayerData::Instance().GetStory(), 0);
}

}  // namespace
