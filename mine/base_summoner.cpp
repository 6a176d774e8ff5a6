/*
 * Keeps a shaft's miners going and books what they deliver. Running is the heartbeat: it refreshes
 * visibility, reacts to turbo edges, keeps or returns the turbo effect, then steps the living
 * miners and drops the dead. ApplyTurbo is the one place where figures are scaled, for new miners
 * and for rescaling alike, and it must be given unscaled figures or the turbo would count twice.
 * Init and Begin have to come first, because the table lookups use the line and level they store.
 */
#include "mine/base_summoner.h"

#include <fmt/format.h>

#include <cmath>

#include "data/save/player_data.h"
#include "data/tables/config_mgr.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/time/random.h"
#include "engine/ui/graphic.h"
#include "foundation/messaging/msg_center.h"
#include "foundation/utility/number_convert.h"
#include "foundation/utility/resources_builder.h"
#include "mine/miner.h"
#include "mine/produce_line.h"
#include "world/battle/battlefield.h"
#include "world/battle/magic_property.h"
#include "world/presentation/effect_help.h"

namespace game {

namespace {

// A turbo at or below this counts as off, so a tiny float remainder does not keep it on.
constexpr float kTurboEdge = 0.001f;

// The text of an effect that shows one ("Canvas/Text").
engine::Text* EffectText(engine::Transform* fx) {
    // Either lookup can fail, so callers must expect null and then show the effect without its
    // text.
    engine::Transform* node = fx ? fx->Find("Canvas/Text") : nullptr;
    return node ? node->gameObject()->GetComponent<engine::Text>() : nullptr;
}

}  // namespace

void BaseSummoner::Init(int line, ProduceLine* owner) {
    lineID = line;
    produceLine = owner;
}

void BaseSummoner::Begin(const SummonerCfg* config, int level) {
    summonerlevel = level;
    cfg = config;
    for (const auto& go : hideGroup) {
        if (go) go->SetActive(true);
    }
    // A miner removed in the middle of its work never lowers the flag, and a leftover one would
    // keep the queue walkers idle.
    digging_ = false;
    scriptBroken_ = false;
}

void BaseSummoner::UpdateProperty(const SummonerCfg* config, int level) {
    summonerlevel = level;
    cfg = config;
    // Must follow the assignments above, since ScaledData looks the figures up by summonerlevel.
    const MinerData scaled = ScaledData(Battlefield::Turbo);
    for (const auto& handle : miners) {
        Miner* m = handle.get();
        if (m && !m->IsDie()) m->UpdateData(scaled);
    }
}

MinerData BaseSummoner::ScaledData(float turboValue) const {
    return ApplyTurbo(GameDataHelp::Instance().GetSummonerMinerData(lineID, summonerlevel), turboValue);
}

// Works on a copy, so the caller's figures stay unscaled. A turbo of 0.5 turns speed 2 into 3 and
// work time 3 into 2. At -1 the division would be by zero, and below it both figures would turn
// negative.
MinerData BaseSummoner::ApplyTurbo(MinerData d, float turboValue) const {
    if (turboValue <= -1) {
        if (!turboReported_) {
            turboReported_ = true;
            engine::Debug::LogError(
                fmt::format("Summoner of shaft {}: turbo {} is not applied", lineID, turboValue));
        }
        return d;
    }
    d.speed *= 1 + turboValue;
    d.workSpeed /= 1 + turboValue;
    return d;
}

void BaseSummoner::OnTurboChange(float turboValue) {
    const MinerData scaled = ScaledData(turboValue);
    for (const auto& handle : miners) {
        if (Miner* m = handle.get()) m->UpdateData(scaled);
    }
}

void BaseSummoner::Running() {
    engine::SpriteRenderer* bg = background.get();
    // A missing background counts as not visible, which also turns off the effects that depend on
    // it.
    isVisible = bg && bg->isVisible();

    const float t = Battlefield::Turbo;
    // turboFlag holds the turbo of the last rise and serves as the "on" state in both tests. For a
    // turbo of 0, 0.5, 0.8 and 0 over four frames it becomes 0, 0.5, 0.5 and 0, with a rescale in
    // the second and the fourth frame.
    if (t > kTurboEdge && turboFlag <= kTurboEdge) {
        turboFlag = t;
        OnTurboChange(t);
    } else if (t <= kTurboEdge && turboFlag > kTurboEdge) {
        turboFlag = 0;
        OnTurboChange(0);
    }

    if (t > kTurboEdge && isVisible) {
        // The handle makes this a single fetch per showing; if no object was available, the next
        // frame tries again.
        if (!turboEffect) {
            if (engine::GameObject* fx = ResourcesBuilder::Instance()->GetGameObject(kTurboEffect)) {
                fx->transform()->SetParent(turbo.get(), false);
                fx->transform()->SetLocalPosition(engine::Vector3::zero());
                fx->SetActive(true);
                turboEffect = fx;
            }
        }
    } else if (engine::GameObject* fx = turboEffect.get()) {
        ResourcesBuilder::Instance()->Recycle(fx);
        turboEffect = nullptr;
    }

    // The index moves on only after a live miner. With B dead in A, B, C, erasing B puts C at
    // index 1, where the next pass steps it. Reading size() on each pass also keeps the loop valid
    // if the list grows meanwhile.
    for (size_t i = 0; i < miners.size();) {
        Miner* m = miners[i].get();
        if (!m || m->IsDie()) {
            // Erased before the release, so the list no longer holds the miner while it is taken
            // down; m was fetched beforehand and is still usable. An entry whose object is already
            // gone is just erased.
            miners.erase(miners.begin() + static_cast<std::ptrdiff_t>(i));
            if (m) {
                m->Release();
                ResourcesBuilder::Instance()->Recycle(m->gameObject());
            }
            continue;
        }
        m->Run(isVisible);
        ++i;
    }
}

void BaseSummoner::Clear() {
    if (engine::GameObject* fx = turboEffect.get()) ResourcesBuilder::Instance()->Recycle(fx);
    turboEffect = nullptr;
    // Release must not add to or remove from miners, as that would invalidate this loop; the list
    // is emptied afterwards.
    for (const auto& handle : miners) {
        if (Miner* m = handle.get()) {
            m->Release();
            ResourcesBuilder::Instance()->Recycle(m->gameObject());
        }
    }
    miners.clear();
    for (const auto& go : hideGroup) {
        if (go) go->SetActive(false);
    }
}

void BaseSummoner::OnAddOre(Miner*) {
    // Depends on the shaft alone, not on the miner: shaft 3 pays 30 per ore.
    PlayerData::Instance().AddPlayerExp(lineID * 10, false);
    MsgCenter::Instance().SendMsg(MsgType::ExpChange);
}

void BaseSummoner::AddGold(Miner* miner) {
    AddGold(miner, goldEffect.get());
}

void BaseSummoner::AddGold(Miner* miner, engine::Transform* position) {
    // A null miner pays 0, but the messages and the diamond step below still happen.
    const double output = miner ? miner->Data().output : 0;
    const float factor = MagicProperty::GoldTurbo + 1.0f + Battlefield::DoudleGold;
    // Rounded up to a whole amount: output 10 with a factor of 1.25 is 12.5 and pays 13. Because
    // of the rounding, the precision of the factor can decide the last unit, so changing its type
    // can change payouts.
    const double gold = std::ceil(output * static_cast<double>(factor));
    // Booked before the message goes out, so listeners that read the total find the new one. Only
    // the floating amount below depends on visibility.
    PlayerData::Instance().AddGold(gold);
    MsgCenter::Instance().SendMsg(MsgType::GoldChange);
    if (isVisible && position) {
        engine::Transform* fx =
            EffectHelp::Instance()->PlayEffect(goldPath, position->position(), engine::Vector3::right(), 3);
        if (engine::Text* text = EffectText(fx)) text->text = NumberConvert::ConvertNumberToUnit(gold);
    }
    AddDiamod();
}

void BaseSummoner::AddDiamod() {
    PlayerData& player = PlayerData::Instance();
    const ProduceLineCfg* line = GameDataHelp::Instance().GetLineConfig(lineID);
    // A shaft without a config row adds 0; its pool is still written back and shown.
    const float pool = player.GetDiamodLevel(lineID) + (line ? line->addDiamod : 0.0f);
    player.SetDiamodLevel(lineID, pool);
    if (ProduceLine* owner = produceLine.get()) owner->RefreshDiamodShow(pool);
}

void BaseSummoner::AddTalk(Miner* miner, engine::Transform* position) {
    if (!isVisible || !position || !miner) return;
    auto& tables = Vessmark::ConfigMgr::Instance();
    const int id = engine::Random::Range(1, tables.GetConfigSize<TalkConfig>());
    const TalkConfig* row = tables.GetConfig<TalkConfig>(id);
    if (!row) return;
    engine::Transform* bubble = EffectHelp::Instance()->PlayEffect(kBubble, position->position(), 3);
    if (!bubble) return;
    // Parented to the miner so the bubble moves along with it.
    bubble->SetParent(miner->transform(), true);
    if (engine::Text* text = EffectText(bubble)) text->text = row->tips;
}

Miner* BaseSummoner::AddMiner(const MinerData& minerData, engine::Transform* spawnPoint) {
    engine::GameObject* go = ResourcesBuilder::Instance()->GetGameObject(minerData.res);
    if (!go) return nullptr;
    go->transform()->SetParent(spawnPoint, false);
    go->transform()->SetLocalPosition(engine::Vector3::zero());
    if (spawnPoint) go->transform()->SetRotation(spawnPoint->rotation());
    Miner* miner = go->GetComponent<Miner>();
    // A pooled object may still carry the component from earlier use, so one is added only when it
    // is lacking.
    if (!miner) miner = go->AddComponent<Miner>();
    if (!miner->Init(this, ApplyTurbo(minerData, Battlefield::Turbo))) {
        // The flag is only set here, not tested, so the code that spawns has to check it before
        // calling.
        scriptBroken_ = true;
        miner->Release();
        ResourcesBuilder::Instance()->Recycle(go);
        return nullptr;
    }
    miners.emplace_back(miner);
    // The name is the list size after adding, not a unique key: if "1" of three miners is dropped,
    // the next one is again called "3".
    go->SetName(std::to_string(miners.size()));
    // Activated last, once the script is built and the miner is listed.
    go->SetActive(true);
    return miner;
}

float BaseSummoner::RandomNextTurboTime() const {
    const ProduceLineCfg* line = GameDataHelp::Instance().GetLineConfig(lineID);
    // Without a usable range the result is the present moment, so the time counts as already
    // reached.
    if (!line || line->turbo.size() < 2) return engine::Time::time();
    return engine::Time::time() + static_cast<float>(engine::Random::Range(line->turbo[0], line->turbo[1]));
}

void BaseSummoner::ReplaceSummonerModel() {
    if (!cfg) return;
    // Fetched before the old model is given back, so a failed fetch leaves the present one
    // standing.
    engine::GameObject* model = ResourcesBuilder::Instance()->GetGameObject(cfg->res);
    if (!model) return;
    if (transform()->childCount() > 0)
        ResourcesBuilder::Instance()->Recycle(transform()->GetChild(0)->gameObject());
    model->transform()->SetParent(transform(), false);
    model->transform()->SetLocalPosition(engine::Vector3::zero());
    model->transform()->SetLocalRotation(engine::Quaternion());
    // The next call replaces child 0, so the new model has to take that place or another child
    // would be recycled instead.
    model->transform()->SetAsFirstSibling();
    model->SetActive(true);
}

ProduceLine* BaseSummoner::Line() const {
    return produceLine.get();
}

}  // namespace game
