// The tutorial's sequences, one bit each in the saved guide mask ("key_guides"); a set bit means that
// sequence is complete and never switched on again. The mask is only ever ORed, so bits this list does not
// name are kept and switch nothing on.
#pragma once

namespace game {

enum class GuideType : int {
    None = 0,
    AttackMonster = 1,
    LineUpgrade = 2,
    CastleUpgrade = 4,
    UnlockLine = 8,
    PlayerUpgrade = 16,
    UnlockTurnTable = 32,
    Reborn = 64,
    Dollar = 128,
    Hero = 256,
    MonsterDrop = 512,
    CastleDead = 1024,
    Skill = 2048,
    Boss = 4096,
    Chest = 8192,
};

// The mask with that sequence's bit set.
constexpr int WithGuide(int mask, GuideType type) {
    return mask | static_cast<int>(type);
}
constexpr bool HasGuide(int mask, GuideType type) {
    return (mask & static_cast<int>(type)) != 0;
}

}  // namespace game
