// The mine's types for templates and scenes, in base-before-derived order.
#include "engine/core/registry.h"
#include "mine/bbq_summoner.h"
#include "mine/midas_touch_summoner.h"
#include "mine/miner.h"
#include "mine/produce_line.h"
#include "mine/produce_line_buff.h"
#include "mine/upgrade_button.h"

namespace {

using Args = std::vector<std::string>;

// A handler method callable from templates.
template <class T>
void Handler(engine::TypeBuilder<T>& type, const char* name, void (T::*method)()) {
    // The lambda copies the member pointer, so it outlives this call, and it ignores the argument
    // list. T is deduced from both the builder and the method, so a method that T merely inherits
    // does not compile here.
    type.Method(name, 0, [method](T& self, const Args&) { (self.*method)(); });
}

}  // namespace

// Binds string names to C++ types and members. The strings are independent of the C++ identifiers:
// renaming a member needs only its pointer changed here, while changing a string changes the name
// that data has to use.
ENGINE_REGISTRATION(MineTypes) {
    using namespace game;
    auto& r = engine::TypeRegistry::Get();

    // Miner has no fields to fill: Init looks up its skeleton and the children "hud", "effect" and
    // "turbo" itself.
    r.Component<Miner>("Miner");

    // Registered ahead of the summoners below, which name it as their base directly or through
    // CommonSummoner.
    r.Component<BaseSummoner>("BaseSummoner")
        .Field("background", &BaseSummoner::background)
        .Field("turbo", &BaseSummoner::turbo)
        .Field("goldEffect", &BaseSummoner::goldEffect)
        .Field("goldPath", &BaseSummoner::goldPath)
        .Field("minreCfg", &BaseSummoner::minreCfg)
        .Field("hideGroup", &BaseSummoner::hideGroup);
    // Lists just what this class adds. nextCreateTime stays out because it is running state that
    // Begin resets.
    r.Component<CommonSummoner>("CommonSummoner")
        .Base<BaseSummoner>()
        .Field("bornPos", &CommonSummoner::bornPos)
        .Field("skins", &CommonSummoner::skins);
    // Its base is CommonSummoner, not BaseSummoner, so it has to come after the registration
    // above.
    r.Component<BBQSummoner>("BBQSummoner")
        .Base<CommonSummoner>()
        .Field("ani", &BBQSummoner::ani)
        .Field("interval", &BBQSummoner::interval)
        .Field("effectNode", &BBQSummoner::effectNode)
        .Field("effectPath", &BBQSummoner::effectPath)
        .Field("effectLife", &BBQSummoner::effectLife);
    // The hook and the reported flag are private running state and are not exposed. PlayAnimation
    // takes a float, so it would not fit Handler, which accepts only methods without parameters.
    r.Component<MidasTouchSummoner>("MidasTouchSummoner")
        .Base<CommonSummoner>()
        .Field("ani", &MidasTouchSummoner::ani)
        .Field("effectNode", &MidasTouchSummoner::effectNode)
        .Field("effectPath", &MidasTouchSummoner::effectPath);

    // The builder is kept in a variable because Handler takes it by non-const reference, which a
    // temporary cannot bind to.
    auto button = r.Component<UpgradeButton>("UpgradeButton");
    button.Field("mainBtn", &UpgradeButton::mainBtn)
        .Field("levelText", &UpgradeButton::levelText)
        .Field("goldText", &UpgradeButton::goldText)
        .Field("upgradeBtnImage", &UpgradeButton::upgradeBtnImage)
        .Field("subBtns", &UpgradeButton::subBtns)
        .Field("subGolds", &UpgradeButton::subGolds)
        .Field("gg_btn", &UpgradeButton::gg_btn)
        .Field("adText", &UpgradeButton::adText)
        .Field("adLvText", &UpgradeButton::adLvText)
        .Field("up_ad_btn", &UpgradeButton::up_ad_btn)
        .Field("up_ad_text", &UpgradeButton::up_ad_text);
    // The registered name repeats the method's spelling letter for letter, and a template has to
    // use the same one.
    Handler(button, "OnBtnCklick", &UpgradeButton::OnBtnCklick);
    Handler(button, "OnBtnX5Cklick", &UpgradeButton::OnBtnX5Cklick);
    Handler(button, "OnBtnX10Cklick", &UpgradeButton::OnBtnX10Cklick);
    Handler(button, "OnBtnAD", &UpgradeButton::OnBtnAD);

    auto line = r.Component<ProduceLine>("ProduceLine");
    // ProduceLine tests the handles it uses for null first, so a template that leaves one unset
    // loses that view and keeps the rest.
    line.Base<Shaft>()
        .Field("lockOre", &ProduceLine::lockOre)
        .Field("background", &ProduceLine::background)
        .Field("rootCanvas", &ProduceLine::rootCanvas)
        .Field("lineInfo", &ProduceLine::lineInfo)
        .Field("inputInfo", &ProduceLine::inputInfo)
        .Field("minerNumInfo", &ProduceLine::minerNumInfo)
        .Field("digTimeInfo", &ProduceLine::digTimeInfo)
        .Field("capacityInfo", &ProduceLine::capacityInfo)
        .Field("upgradeButton", &ProduceLine::upgradeButton)
        .Field("unlockGroup", &ProduceLine::unlockGroup)
        .Field("lockGroup", &ProduceLine::lockGroup)
        .Field("deadGroup", &ProduceLine::deadGroup)
        .Field("unlockLvInfo", &ProduceLine::unlockLvInfo)
        .Field("unlockBattleLvInfo", &ProduceLine::unlockBattleLvInfo)
        .Field("unlockGoldInfo", &ProduceLine::unlockGoldInfo)
        .Field("unlockGoldBtn", &ProduceLine::unlockGoldBtn)
        .Field("unlockADBtn", &ProduceLine::unlockADBtn)
        .Field("unlockADTip", &ProduceLine::unlockADTip)
        .Field("turboBtn", &ProduceLine::turboBtn)
        .Field("turboIcon", &ProduceLine::turboIcon)
        .Field("summoner", &ProduceLine::summoner)
        .Field("stars", &ProduceLine::stars)
        .Field("starsObj", &ProduceLine::starsObj)
        .Field("starInfo1", &ProduceLine::starInfo1)
        .Field("starInfo2", &ProduceLine::starInfo2)
        .Field("starBG", &ProduceLine::starBG)
        .Field("diamod", &ProduceLine::diamod)
        .Field("diamodSlider", &ProduceLine::diamodSlider)
        .Field("diamodSliderInfo", &ProduceLine::diamodSliderInfo)
        .Field("diamodBtn", &ProduceLine::diamodBtn);
    // A click can arrive when the shaft's state has moved on, so OnUnlockBtn, OnRevive and
    // OnGetDiamodBtn check their own conditions again instead of relying on the button being
    // disabled.
    Handler(line, "OnUnlockBtn", &ProduceLine::OnUnlockBtn);
    Handler(line, "OnAdUnlockBtn", &ProduceLine::OnAdUnlockBtn);
    Handler(line, "OnRevive", &ProduceLine::OnRevive);
    Handler(line, "OnGetDiamodBtn", &ProduceLine::OnGetDiamodBtn);
    Handler(line, "OnUpgradeBtn", &ProduceLine::OnUpgradeBtn);
    Handler(line, "OnTurboBtn", &ProduceLine::OnTurboBtn);

    // A plain record, not a component, registered under a dotted name before the component that
    // encloses it.
    r.Record<ProduceLineBuff::Info>("ProduceLineBuff.Info")
        .Field("lv", &ProduceLineBuff::Info::lv)
        .Field("buffID", &ProduceLineBuff::Info::buffID)
        .Field("bg", &ProduceLineBuff::Info::bg);
    // The bg here belongs to the component itself and is separate from the bg in each Info.
    r.Component<ProduceLineBuff>("ProduceLineBuff")
        .Base<ShaftsBonus>()
        .Field("infos", &ProduceLineBuff::infos)
        .Field("bg", &ProduceLineBuff::bg);
}
