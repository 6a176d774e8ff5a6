// The world benchmark's tables: our data set, with the mine's and the creatures' benchmark sizes merged into
// one overlay laid over the game's assets.
//
// The mine: 40 shaft rows, our 20 twice on their own templates; every summoner row of shafts 1 to 10 keeps 8
// miners at most and of 11 to 20 keeps 7, so the 40 shafts hold 300 miners at any level.
// The battle: the stage 60 sends seven groups of our monster models 0.1 s apart, 24 of them six times and 6
// once (150 on the field), whose hit points outlast any run; 20 persistent castle buffs (ids kFirstBuff ..
// + 19, the first one keeping the castle standing), restored from the save text kBuffText.
#pragma once

#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

#include "tests/support/table_files.h"

namespace bench {

struct WorldBenchTables {
    static constexpr int kShafts = 40;
    static constexpr int kMiners = 300;
    static constexpr int kMonsters = 150;
    static constexpr int kBuffs = 20;
    static constexpr int kStage = 60;

    std::filesystem::path overlay = std::filesystem::temp_directory_path() / "minecastle-world-bench-assets";
    int firstBuff = 0;

    WorldBenchTables() {
        using nlohmann::json;
        using testing_support::ContentDir;
        using testing_support::ReadJsonFile;
        using testing_support::TableFiles;
        std::filesystem::remove_all(overlay);
        TableFiles tables(overlay);
        for (const auto& t : testing_support::TableSchema().tables) {
            json rows = ReadJsonFile(ContentDir() / "tables" / (t.type + ".json"));
            if (t.type == "ProduceLineCfg") {
                const size_t ours = rows.size();
                for (size_t i = 0; i < ours; ++i) {
                    json copy = rows[i];
                    copy["id"] = static_cast<int>(ours + i + 1);
                    rows.push_back(copy);
                }
            } else if (t.type == "SummonerCfg") {
                for (auto& row : rows)
                    row["maxNum"] = row["sub_id"].get<int>() <= 10 ? 8 : 7;
            } else if (t.type == "MonsterCfg") {
                for (auto& row : rows)
                    row["baseHP"] = 100000000;
            } else if (t.type == "MonsterCreateCfg") {
                const int first = static_cast<int>(rows.size()) + 1;
                json groups = json::array(), waits = json::array();
                for (int g = 0; g < 7; ++g) {
                    json row = rows[0];
                    row["id"] = first + g;
                    row["monsterIds"] = {1 + g % 4};
                    row["monsterNums"] = {g < 6 ? 24 : 6};
                    row["formationID"] = g < 6 ? 7 : 2;
                    rows.push_back(row);
                    groups.push_back(first + g);
                    waits.push_back(0.1);
                }
                stageGroups_ = groups;
                stageWaits_ = waits;
            } else if (t.type == "BuffConfig") {
                firstBuff = static_cast<int>(rows.size()) + 1;
                for (int i = 0; i < kBuffs; ++i) {
                    json row = rows[0];
                    row["id"] = firstBuff + i;
                    row["type"] = i == 0 ? 1 : 2 + (i - 1) % 6;
                    row["groupId"] = 100 + i;
                    row["persist"] = 1;
                    row["duration"] = 1e9;
                    row["effects"] = json::array();
                    rows.push_back(row);
                }
            }
            if (t.type == "CheckpointConfig")
                checkpoints_ = rows;
            else
                tables.Put(t.type, rows);
        }
        for (auto& row : checkpoints_) {
            if (row["id"] == kStage) {
                row["monsterGroup"] = stageGroups_;
                row["groupInterval"] = stageWaits_;
            }
        }
        tables.Put("CheckpointConfig", checkpoints_);
    }

    // The castle's save text that restores the 20 buffs for as good as ever.
    std::string BuffText() const {
        std::string text;
        for (int i = 0; i < kBuffs; ++i)
            text += std::to_string(firstBuff + i) + "#1000000000#";
        return text;
    }

private:
    nlohmann::json stageGroups_, stageWaits_, checkpoints_;
};

}  // namespace bench
