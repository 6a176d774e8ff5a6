// A shaft's summoner: keeps the shaft's miners, steps each once a frame, rescales them when the mine turbo
// starts or ends, recycles dead ones, and books what their scripts deliver (experience per ore, gold per
// delivery with the floating amount, a diamond step per delivery, talk bubbles).
//
// The shaft drives it: Init once; Begin when the shaft starts running; Running every frame while it runs;
// UpdateProperty after a summoner upgrade; Clear when the shaft dies or is reset (every miner, the turbo
// effect and the shown group go back).
//
// Running, one frame:
// 1. isVisible = the background is visible (on screen through its camera).
// 2. Turbo edges, T = Battlefield.Turbo: crossing above 0.001 rescales every miner with T (turboFlag = T);
//    falling to 0.001 or below rescales every miner back (turboFlag = 0). A change that stays above 0.001
//    rescales nobody; miners spawned later take the current T.
// 3. While T > 0.001 and visible the turbo effect stands at `turbo`; otherwise it goes back to its pool.
// 4. Miners in list order: a dead one is dropped and its object recycled, a live one is stepped.
// Rescaling reads the table figures again: speed x (1 + T), work time / (1 + T). A turbo at or below -1 is
// not applied (logged once by the summoner).
//
// Deliveries: an ore pays lineID x 10 experience (ExpChange); a gold delivery pays
// ceil(output x (GoldTurbo + 1 + DoudleGold)) (the sum in single precision; GoldChange), shows the amount at
// the given node while visible, and always adds the shaft's diamond step to its saved pool. Talk bubbles
// come only while visible, with a talk row drawn from 1 to the table's size - 1 (a missing row shows none).
//
// A script that does not build for a miner: the object goes back to its pool and the summoner spawns nothing
// more until its next Begin (one error, no retry every cd).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "data/tables/game_data_help.h"
#include "engine/core/component.h"
#include "engine/render/renderer.h"
#include "mine/actions/action_config.h"

namespace game {

class Miner;
class ProduceLine;

class BaseSummoner : public engine::Component {
public:
    // ---- template fields
    engine::Handle<engine::SpriteRenderer> background;
    engine::Handle<engine::Transform> turbo;
    engine::Handle<engine::Transform> goldEffect;
    std::string goldPath = "Prefabs/machine/P_Effect_LineGlod_01";
    ActionConfig minreCfg;
    std::vector<engine::Handle<engine::GameObject>> hideGroup;

    static constexpr const char* kTurboEffect = "Effect/SkillsEffect/P_Effect_JiaSu_02";
    static constexpr const char* kBubble = "Prefabs/UiPanel/BubblePanel";

    // ---- driven by the shaft
    virtual void Init(int line, ProduceLine* owner);
    virtual void Begin(const SummonerCfg* config, int level);
    virtual void UpdateProperty(const SummonerCfg* config, int level);
    virtual void Running();
    virtual void Clear();
    // Per-shaft turbo hook; empty in every summoner.
    virtual void OnTurbo() {}

    // ---- deliveries (script events)
    virtual void OnAddOre(Miner* miner);
    void AddGold(Miner* miner);
    void AddGold(Miner* miner, engine::Transform* position);
    void AddDiamod();
    void AddTalk(Miner* miner, engine::Transform* position);
    // Makes one miner at the spawn point (null when nothing was made).
    Miner* AddMiner(const MinerData& minerData, engine::Transform* spawnPoint);

    // ---- caller-less helpers
    // Now + a whole number of seconds from the shaft's turbo range [min, max).
    float RandomNextTurboTime() const;
    // Replaces the first child by an instance of the level's summoner object (local zero, no turn).
    void ReplaceSummonerModel();

    // ---- read-only
    const std::vector<engine::Handle<Miner>>& Miners() const { return miners; }
    const ActionConfig& MinreCfg() const { return minreCfg; }
    bool Digging() const { return digging_; }
    void SetDigging(bool value) { digging_ = value; }
    int LineID() const { return lineID; }
    int SummonerLevel() const { return summonerlevel; }
    const SummonerCfg* Cfg() const { return cfg; }
    bool IsVisible() const { return isVisible; }
    float TurboFlag() const { return turboFlag; }
    engine::GameObject* TurboEffect() const { return turboEffect.get(); }
    ProduceLine* Line() const;
    // Spawning stopped by a script that does not build (until the next Begin).
    bool ScriptBroken() const { return scriptBroken_; }

protected:
    BaseSummoner() = default;

    // The table figures of the shaft's miner at its level, scaled by the turbo.
    MinerData ScaledData(float turboValue) const;
    // Speed x (1 + turbo), work time / (1 + turbo); unscaled (reported once) for a turbo at or below -1.
    MinerData ApplyTurbo(MinerData d, float turboValue) const;
    void OnTurboChange(float turboValue);

    int lineID = 0;
    engine::Handle<ProduceLine> produceLine;
    int summonerlevel = 0;
    const SummonerCfg* cfg = nullptr;
    bool isVisible = false;
    engine::Handle<engine::GameObject> turboEffect;
    float turboFlag = 0;
    std::vector<engine::Handle<Miner>> miners;
    bool scriptBroken_ = false;

private:
    bool digging_ = false;
    mutable bool turboReported_ = false;
};

}  // namespace game
