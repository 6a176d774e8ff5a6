// A stand-in for what the interface will do, in this one place, to be removed when the real thing comes.
//
// The prologue: the story prologue's timelines are not there yet, so a fresh player would wait in it for
// ever. When the data folder held no "adult.kvs" before start-up, "key_story" = 1 is written through the
// save store once the boot scene has chosen the file, as a finished prologue leaves it; an existing save is
// never changed.
#pragma once

#include <filesystem>

namespace game::sim {

struct PrologueWorkaround {
    // Whether the folder holds a save (read before start-up).
    static bool SaveExists(const std::filesystem::path& dataDir);
    // After the boot scene chose the file; answers whether "key_story" was written.
    static bool Apply(bool saveExistedBeforeStart);
};

}  // namespace game::sim
