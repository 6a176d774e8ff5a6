/*
 * Runs the main screen by letting messages and shows mark what is stale and drawing it later in
 * LateUpdate, which reads the current values from PlayerData. Hit points are the exception: their
 * message carries the numbers, so the handler draws them at once and LateUpdate only blinks the
 * bar. A kill feeds back into the same path, since its timer adds the experience and then sends
 * the message that marks the counter. OnEnable and OnDisable must stay mirror images, and the
 * button handlers are reached by name through the registration.
 */
#include "ui/hud/hud_panel.h"

#include <string>

#include <fmt/format.h>

#include "data/save/player_data.h"
#include "data/tables/game_data_help.h"
#include "engine/core/registry.h"
#include "engine/core/runtime.h"
#include "engine/tween/tween.h"
#include "engine/ui/canvas.h"
#include "foundation/framework/toast.h"
#include "foundation/messaging/timer.h"
#include "foundation/utility/number_convert.h"
#include "services/analytics/analytics.h"
#include "world/presentation/effect_help.h"
#include "world/run/panels.h"

namespace game {

namespace {

// Both effects belong to one kill: the first travels to the experience bar, the second plays where
// it lands.
constexpr std::string_view kBall = "Effect/UiEffect/P_Effect_ExpBall_01";
constexpr std::string_view kBlast = "Effect/UiEffect/P_Effect_ExpBall_Blast";

// Adapts a member function without parameters to the signature the registry calls. The member is a
// template argument, so each button gets its own plain function, and the string arguments are
// ignored.
template <void (HUDPanel::*M)()>
void Call(HUDPanel& p, const std::vector<std::string>&) {
    (p.*M)();
}

// A feature button's lock: the highest player level reached.
bool Unlocked(int level, const char* toast) {
    // The bound is inclusive: with level 4 required, a highest level of 4 passes and 3 gets the
    // toast. Callers must return on false, because this only reports the refusal.
    if (PlayerData::Instance().GetPlayerHighestLevel() >= level) return true;
    Vessmark::Toast::Show(toast);
    return false;
}

}  // namespace

ENGINE_REGISTRATION(HUDPanel) {
    // The strings are the names by which fields and methods are looked up, so renaming a member
    // here means renaming it wherever that string is used. OnReborn needs the cast because it is
    // overloaded: the button version takes no parameters, the message version takes two.
    engine::TypeRegistry::Get()
        .Component<HUDPanel>("HUDPanel")
        .Base<Vessmark::BaseUI>()
        .Field("anit", &HUDPanel::anit)
        .Field("group", &HUDPanel::group)
        .Field("hp", &HUDPanel::hp)
        .Field("hpInfo", &HUDPanel::hpInfo)
        .Field("exp", &HUDPanel::exp)
        .Field("lvInfo", &HUDPanel::lvInfo)
        .Field("exp_text", &HUDPanel::exp_text)
        .Field("gold", &HUDPanel::gold)
        .Field("diamond", &HUDPanel::diamond)
        .Field("upgradeBtn", &HUDPanel::upgradeBtn)
        .Field("reviveMask", &HUDPanel::reviveMask)
        .Field("finger", &HUDPanel::finger)
        .Field("audioSource", &HUDPanel::audioSource)
        .Field("hp_color_img", &HUDPanel::hp_color_img)
        .Field("dollar", &HUDPanel::dollar)
        .Field("audioInterval", &HUDPanel::audioInterval)
        .Field("flashtime", &HUDPanel::flashtime)
        .Field("hp_color_origin", &HUDPanel::hp_color_origin)
        .Field("hp_color_change", &HUDPanel::hp_color_change)
        .Method("OnLevelUpgrade", 0, &Call<&HUDPanel::OnLevelUpgrade>)
        .Method("OnSetting", 0, &Call<&HUDPanel::OnSetting>)
        .Method("OnTurntable", 0, &Call<&HUDPanel::OnTurntable>)
        .Method("OnUpSkill", 0, &Call<&HUDPanel::OnUpSkill>)
        .Method("OnReborn", 0, &Call<static_cast<void (HUDPanel::*)()>(&HUDPanel::OnReborn)>)
        .Method("OpenHero", 0, &Call<&HUDPanel::OpenHero>)
        .Method("OpenCashOut", 0, &Call<&HUDPanel::OpenCashOut>)
        .Method("OpenStore", 0, &Call<&HUDPanel::OpenStore>)
        .Method("OpenTask", 0, &Call<&HUDPanel::OpenTask>)
        .Method("CheckShow", 0, &Call<&HUDPanel::CheckShow>);
}

// ---- look-ups ------------------------------------------------------------------------------------------

int HUDPanel::GetNeedExp(int level) {
    // The -1 is a marker, not an amount, so callers must test for it before comparing or dividing.
    const LevelConfig* row = GameDataHelp::Instance().GetPlayerLevelConfig(level);
    return row ? row->exp : -1;
}

// Climbs from the gold text, so the result is null when that reference is unset or has no canvas
// above it. The last step goes to the root because the nearest canvas may be a nested one.
engine::Canvas* HUDPanel::RootCanvas() const {
    const engine::Text* anchor = gold.get();
    const engine::Canvas* canvas =
        anchor ? anchor->gameObject()->GetComponentInParent<engine::Canvas>() : nullptr;
    return canvas ? canvas->rootCanvas() : nullptr;
}

engine::Camera* HUDPanel::UiCamera() {
    // The flag is set only once a root canvas was found, so a call made too early tries again
    // later. A separate flag is needed because a null camera is a valid answer that should not
    // restart the search.
    if (!uiCameraFound_) {
        if (engine::Canvas* root = RootCanvas()) {
            uiCamera = root->worldCamera;
            uiCameraFound_ = true;
        }
    }
    return uiCamera.get();
}

engine::Vector3 HUDPanel::ScreenToUiWorld(engine::Vector3 screen, float depth) const {
    engine::Vector3 world = screen;
    // Without a root canvas the screen x and y pass through unchanged; in both cases z is replaced
    // by the depth asked for.
    if (engine::Canvas* root = RootCanvas()) world = root->ScreenToWorld({screen.x, screen.y});
    world.z = depth;
    return world;
}

// ---- life cycle ----------------------------------------------------------------------------------------

void HUDPanel::OnEnable() {
    auto& msg = MsgCenter::Instance();
    msg.RegisterObserver(MsgType::ExpChange, EventListenerDelegate(this, &HUDPanel::OnExpChange));
    msg.RegisterObserver(MsgType::GoldChange, EventListenerDelegate(this, &HUDPanel::OnGoldChange));
    msg.RegisterObserver(MsgType::DiamondChange, EventListenerDelegate(this, &HUDPanel::OnDiamondChange));
    msg.RegisterObserver(MsgType::HpChange, EventListenerDelegate(this, &HUDPanel::OnHpChange));
    msg.RegisterObserver(MsgType::DeadComplete, EventListenerDelegate(this, &HUDPanel::OnDeadPause));
    msg.RegisterObserver(MsgType::StoryStop, EventListenerDelegate(this, &HUDPanel::OnStoryStop));
    msg.RegisterObserver(MsgType::Reborn, EventListenerDelegate(this, &HUDPanel::OnReborn), 1);
    msg.RegisterObserver(MsgType::MonsterDead, EventListenerDelegate(this, &HUDPanel::OnEnimeDie));
    // After the world's own revive handling.
    msg.RegisterObserver(MsgType::Revive, EventListenerDelegate(this, &HUDPanel::OnRevive), 1);
}

void HUDPanel::OnDisable() {
    // Each removal names the same object and method as its registration; a handler added above
    // needs its line here too, or it stays registered while the panel is disabled. The experience
    // handler may already have been removed by RefreshExp.
    auto& msg = MsgCenter::Instance();
    msg.RemoveObserver(MsgType::ExpChange, EventListenerDelegate(this, &HUDPanel::OnExpChange));
    msg.RemoveObserver(MsgType::GoldChange, EventListenerDelegate(this, &HUDPanel::OnGoldChange));
    msg.RemoveObserver(MsgType::DiamondChange, EventListenerDelegate(this, &HUDPanel::OnDiamondChange));
    msg.RemoveObserver(MsgType::HpChange, EventListenerDelegate(this, &HUDPanel::OnHpChange));
    msg.RemoveObserver(MsgType::DeadComplete, EventListenerDelegate(this, &HUDPanel::OnDeadPause));
    msg.RemoveObserver(MsgType::StoryStop, EventListenerDelegate(this, &HUDPanel::OnStoryStop));
    msg.RemoveObserver(MsgType::Reborn, EventListenerDelegate(this, &HUDPanel::OnReborn));
    msg.RemoveObserver(MsgType::MonsterDead, EventListenerDelegate(this, &HUDPanel::OnEnimeDie));
    msg.RemoveObserver(MsgType::Revive, EventListenerDelegate(this, &HUDPanel::OnRevive));
}

void HUDPanel::OnShow(const std::any& arg) {
    BaseUI::OnShow(arg);
    auto& pd = PlayerData::Instance();
    if (engine::GameObject* a = anit.get()) a->SetActive(pd.GetRole() != Role::Adult);
    if (engine::GameObject* f = finger.get()) f->SetActive(false);
    // Marking all three makes the next LateUpdate redraw them, so changes that happened while the
    // panel was not listening still appear.
    isRefreshGold = isRefreshExp = isRefreshDiamond = true;
    // State 0 counts as alive; any other value brings up the revive panel and also holds back the
    // offline panel below.
    const bool alive = pd.GetPlayerState() == 0;
    if (!alive) Panels::Show("ResurrectionPanel", 4, true, true);
    if (engine::GameObject* m = reviveMask.get()) m->SetActive(false);
    // Story step 0 keeps the group hidden here; OnStoryStop reveals it later without another show.
    const bool storyDone = pd.GetStory() != 0;
    if (engine::GameObject* g = group.get()) g->SetActive(storyDone);
    if (storyDone && pd.IsSign()) Panels::Show("SignPanel", 8, true, true);
    // The comparison is strict, so an absence of exactly 600 seconds does not open the panel.
    if (pd.OfflineTime > kOfflineSeconds && alive && pd.GetHighestUnlockLevel() > 0) {
        Panels::Show("OfflinePanel", 11, true, true);
    }
    // Sent last, after this panel has set its own state and asked for its panels.
    MsgCenter::Instance().SendMsg(MsgType::GameStart);
}

// ---- after the frame's updates -------------------------------------------------------------------------

void HUDPanel::LateUpdate() {
    Flash();
    if (isRefreshExp) RefreshExp();
    auto& pd = PlayerData::Instance();
    if (isRefreshGold) {
        isRefreshGold = false;
        if (engine::Text* t = gold.get()) t->text = NumberConvert::ConvertNumberToUnit(pd.GetGold2(), 5);
    }
    if (isRefreshDiamond) {
        isRefreshDiamond = false;
        if (engine::Text* t = diamond.get()) t->text = std::to_string(pd.GetDiamond());
    }
    const float now = engine::Time::time();
    // soundTime starts at 0, so the first frame with a later clock plays at once. The next play
    // waits for the clip plus the pause: at 100 s with a 12 s clip and an interval of 30, it is
    // due after 142 s. The time moves on even without a source.
    if (soundTime < now) {
        engine::AudioSource* source = audioSource.get();
        const engine::AudioClip* clip = source ? source->clip.get() : nullptr;
        soundTime = now + (clip ? clip->length : 0) + audioInterval;
        if (source) source->Play();
    }
}

void HUDPanel::Flash() {
    if (!is_flash) return;
    _flashtime += engine::Time::deltaTime();
    // With 0.06 s frames and a flashtime of 0.2, three frames give 0.18 and nothing happens; the
    // fourth gives 0.24 and swaps the colour. The count then restarts from 0, so the extra 0.04 is
    // dropped.
    if (_flashtime <= flashtime) return;
    if (engine::Image* img = hp_color_img.get()) {
        // Any colour other than the origin goes back to the origin, so the blink recovers from an
        // unexpected tint.
        img->color = img->color == hp_color_origin ? hp_color_change : hp_color_origin;
    }
    _flashtime = 0;
}

void HUDPanel::RefreshExp() {
    // Lowered before the work so that both ways out of this method leave it down.
    isRefreshExp = false;
    auto& pd = PlayerData::Instance();
    const int level = pd.GetPlayerLevel();
    const int have = pd.GetPlayerExp();
    const int need = GetNeedExp(level);
    engine::Slider* bar = exp.get();
    engine::Button* button = upgradeBtn.get();
    auto show = [](engine::Component* c, bool on) {
        if (c) c->gameObject()->SetActive(on);
    };
    // Must come before the comparison and division below: with 50 experience and a need of -1, the
    // button would count as ready and the ratio would be -50.
    if (need == -1) {
        if (engine::Text* t = exp_text.get()) t->text = std::to_string(have);
        if (engine::Text* t = lvInfo.get()) t->text = "最大等级";
        if (bar) bar->SetValue(0);
        show(button, false);
        show(bar, true);
        MsgCenter::Instance().RemoveObserver(MsgType::ExpChange,
                                             EventListenerDelegate(this, &HUDPanel::OnExpChange));
        return;
    }
    if (engine::Text* t = exp_text.get()) t->text = fmt::format("{} / {}", have, need);
    // Button and bar exclude each other. With 30 of 120 the bar shows 0.25 and the button is
    // hidden; at 120 of 120 the button takes the bar's place.
    const bool ready = have >= need;
    show(button, ready);
    show(bar, !ready);
    if (bar) bar->SetValue(static_cast<float>(have) / static_cast<float>(need));
    if (engine::Text* t = lvInfo.get()) t->text = fmt::format("等级 {}", level);
}

// ---- buttons -------------------------------------------------------------------------------------------

void HUDPanel::OnLevelUpgrade() {
    Panels::Show("UpGoldPanel", 4, true, true);
    Analytics::IdleDefenseEvent(Analytics::EventType::game_uprole_click);
    // The task event reports the press, whether or not a level is then bought in the panel.
    MsgCenter::Instance().SendMsg(MsgType::TaskEvent, {MsgArg(TaskType::UpPlayer)});
}

void HUDPanel::OnSetting() {
    Panels::Show("SettingPanel", 4, true, true);
}

void HUDPanel::OnTurntable() {
    // Returning here also skips the analytics event, so refused presses are not counted as clicks.
    if (!Unlocked(4, "角色等级达到4级解锁")) return;
    Panels::Show("TurntablePanel", 4, true, true);
    Analytics::IdleDefenseEvent(Analytics::EventType::game_turntable_click);
}

void HUDPanel::OnUpSkill() {
    // The same panel that the castle's slot buttons open.
    Panels::Show("CastlePanel", 4, true, true);
}

void HUDPanel::OnReborn() {
    if (!Unlocked(10, "角色等级达到10级解锁！")) return;
    Panels::Show("RebornPanel", 4, true, true);
    Analytics::IdleDefenseEvent(Analytics::EventType::game_arubia_click);
}

void HUDPanel::OpenHero() {
    Panels::Show("HeroPanel", 4, true, true);
}

void HUDPanel::OpenCashOut() {
    Analytics::IdleDefenseEvent(Analytics::EventType::game_caso_click);
    Panels::Show("CashOutPanel", 4, true, true);
}

void HUDPanel::OpenStore() {
    Panels::Show("ShopPanel", 4, true, true);
}

void HUDPanel::OpenTask() {
    Panels::Show("TaskPanel", 4, true, true);
}

// ---- messages ------------------------------------------------------------------------------------------

void HUDPanel::OnExpChange(MsgType, const MsgArgs&) {
    isRefreshExp = true;
}

void HUDPanel::OnGoldChange(MsgType, const MsgArgs&) {
    isRefreshGold = true;
}

void HUDPanel::OnDiamondChange(MsgType, const MsgArgs&) {
    isRefreshDiamond = true;
}

void HUDPanel::OnHpChange(MsgType, const MsgArgs& args) {
    const int now = args.at(0).AsInt();
    const int max = args.at(1).AsInt();
    // Both numbers are cast first, since integer division would give 0 for anything below full
    // health.
    const float value = static_cast<float>(now) / static_cast<float>(max);
    if (SliderEx* bar = hp.get()) bar->SetValue(value);
    if (engine::Text* t = hpInfo.get()) t->text = std::to_string(now);
    // The mask covers the time between reaching 0 and the DeadComplete message, whose handler
    // swaps it for the revive panel. Any other value takes it off.
    if (engine::GameObject* m = reviveMask.get()) m->SetActive(now == 0);
    // Strictly below a fifth: 30 of 200 gives 0.15 and blinks, 40 of 200 gives 0.2 and does not.
    if (value < 0.2f) {
        is_flash = true;
        return;
    }
    is_flash = false;
    // Blinking may have stopped on the alternate colour, so the normal one is put back here; Flash
    // no longer touches the image once its flag is down.
    if (engine::Image* img = hp_color_img.get()) img->color = hp_color_origin;
}

void HUDPanel::OnDeadPause(MsgType, const MsgArgs&) {
    if (engine::GameObject* m = reviveMask.get()) m->SetActive(false);
    Panels::Show("ResurrectionPanel", 4, true, true);
}

void HUDPanel::OnStoryStop(MsgType, const MsgArgs&) {
    if (engine::GameObject* g = group.get()) g->SetActive(true);
    // Makes the recurring sound due again, so the next LateUpdate plays it instead of waiting out
    // the old delay.
    soundTime = 0;
}

void HUDPanel::OnReborn(MsgType, const MsgArgs&) {
    isRefreshGold = true;
    isRefreshExp = true;
    if (engine::GameObject* d = dollar.get()) d->SetActive(true);
}

void HUDPanel::OnRevive(MsgType, const MsgArgs&) {
    if (engine::GameObject* d = dollar.get()) d->SetActive(true);
}

void HUDPanel::OnEnimeDie(MsgType, const MsgArgs& args) {
    const engine::Vector3 screen = args.at(0).AsVector3();
    const int gained = args.at(1).AsInt();
    const engine::Slider* bar = exp.get();
    // Without a bar the ball flies to the world origin, and the experience is still paid.
    engine::Vector3 target = bar ? bar->transform()->position() : engine::Vector3::zero();
    // Start and target share this depth, so the ball moves within one plane.
    target.z = kBallDepth;
    const engine::Vector3 start = ScreenToUiWorld(screen, target.z);
    if (engine::Transform* ball = EffectHelp::Instance()->PlayEffect(kBall, start, kBallSeconds)) {
        // A recycled node may still carry the move of an earlier kill.
        engine::tween::Kill(ball, engine::TweenKind::Move);
        // The move lasts as long as the effect was asked to play, and the landing timer uses the
        // same constant; change them together or the blast and the ball's arrival drift apart.
        engine::tween::Move(ball, target, kBallSeconds);
    }
    // The landing does not depend on the node: it pays once, whatever becomes of the ball.
    Timer::Instance()->AddTimer(kBallSeconds, [target, gained] {
        // The callback captures the target and the amount by value and not the panel, so it does
        // not depend on the panel still existing when the timer fires.
        EffectHelp::Instance()->PlayEffect(kBlast, target, 1.0f);
        PlayerData::Instance().AddPlayerExp(gained, false);
        // Follows the addition so that a redraw caused by it reads the new total.
        MsgCenter::Instance().SendMsg(MsgType::ExpChange);
    });
}

}  // namespace game
