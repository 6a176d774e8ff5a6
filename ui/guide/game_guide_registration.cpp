// The tutorial's task types, by the names the trees use.
#include "engine/bt/tree.h"
#include "engine/core/registry.h"
#include "ui/guide/game_guide_tasks.h"

// Ties each tutorial task class to the strings that tree data uses: the task's type name, the keys
// of its settable fields and the kind of node it derives from. Conditions come first, then
// actions. Tasks pass results to each other through fields of shared-variable types, such as the
// monster or camera one action stores and another reads. The quoted strings are the contract with
// the trees, odd spellings included, so a C++ member can be renamed freely while its key must stay
// as the data has it.
ENGINE_REGISTRATION(GameGuideTasks) {
    using namespace game::GameGuide;
    using engine::bt::Action;
    using engine::bt::Conditional;
    using engine::bt::RegisterTask;

    RegisterTask<CastleDeadCondition>("GameGuide.CastleDeadCondition").Base<Conditional>();
    // The header gives the range as half-open, so 3 and 5 accept levels 3 and 4 but not 5. Both
    // members start at 0, which is an empty range.
    RegisterTask<CastleLevelCondition>("GameGuide.CastleLevelCondition")
        .Base<Conditional>()
        .Field("castleMinLevel", &CastleLevelCondition::castleMinLevel)
        .Field("castleMaxLevel", &CastleLevelCondition::castleMaxLevel);
    RegisterTask<DiamondCondition>("GameGuide.DiamondCondition")
        .Base<Conditional>()
        .Field("diamond", &DiamondCondition::diamond);
    RegisterTask<DollarCondition>("GameGuide.DollarCondition")
        .Base<Conditional>()
        .Field("dollar", &DollarCondition::dollar);
    // The member is a double, unlike the int thresholds for diamonds and dollars, so large or
    // fractional amounts fit.
    RegisterTask<GoldCondition>("GameGuide.GoldCondition")
        .Base<Conditional>()
        .Field("gold", &GoldCondition::gold);
    RegisterTask<HasHeroCondition>("GameGuide.HasHeroCondition")
        .Base<Conditional>()
        .Field("num", &HasHeroCondition::num);
    RegisterTask<HeroDebrisCondition>("GameGuide.HeroDebrisCondition")
        .Base<Conditional>()
        .Field("heroID", &HeroDebrisCondition::heroID)
        .Field("num", &HeroDebrisCondition::num);
    // There is no num key here, unlike HeroDebrisCondition, because the threshold comes from the
    // hero's own unlock cost.
    RegisterTask<HeroSynthesizeCondition>("GameGuide.HeroSynthesizeCondition")
        .Base<Conditional>()
        .Field("heroID", &HeroSynthesizeCondition::heroID);
    RegisterTask<HighestUnlockLevelCondition>("GameGuide.HighestUnlockLevelCondition")
        .Base<Conditional>()
        .Field("line", &HighestUnlockLevelCondition::line);
    RegisterTask<LevelCondition>("GameGuide.LevelCondition")
        .Base<Conditional>()
        .Field("playerMinLevel", &LevelCondition::playerMinLevel)
        .Field("playerMaxLevel", &LevelCondition::playerMaxLevel);
    // hp is a plain number in the tree, while monster is a shared variable that FindMonter or
    // FindStoryMonter can fill beforehand.
    RegisterTask<MonsterCondition>("GameGuide.MonsterCondition")
        .Base<Conditional>()
        .Field("hp", &MonsterCondition::hp)
        .Field("monster", &MonsterCondition::monster);
    RegisterTask<PanelOpenCondition>("GameGuide.PanelOpenCondition")
        .Base<Conditional>()
        .Field("exclude", &PanelOpenCondition::exclude)
        .Field("showList", &PanelOpenCondition::showList);
    RegisterTask<StoryCondition>("GameGuide.StoryCondition")
        .Base<Conditional>()
        .Field("isComplate", &StoryCondition::isComplate);
    // Registered as a Conditional although it also moves the view, so trees must place it as a
    // condition.
    RegisterTask<ToTop>("GameGuide.ToTop").Base<Conditional>();

    RegisterTask<FindCamera>("GameGuide.FindCamera")
        .Base<Action>()
        .Field("path", &FindCamera::path)
        .Field("camera", &FindCamera::camera);
    // index counts from 0: with index 2 the task waits until at least three monsters are counted.
    RegisterTask<FindMonter>("GameGuide.FindMonter")
        .Base<Action>()
        .Field("index", &FindMonter::index)
        .Field("monster", &FindMonter::monster);
    RegisterTask<FindPanel>("GameGuide.FindPanel")
        .Base<Action>()
        .Field("panelName", &FindPanel::panelName)
        .Field("panel", &FindPanel::panel);
    RegisterTask<FindStoryMonter>("GameGuide.FindStoryMonter")
        .Base<Action>()
        .Field("monster", &FindStoryMonter::monster);
    // Both ends are shared variables and toTransfrom picks which one is the source. Its default,
    // false, reads transform and writes gameObject.
    RegisterTask<GameObjectOrTranfrom>("GameGuide.GameObjectOrTranfrom")
        .Base<Action>()
        .Field("gameObject", &GameObjectOrTranfrom::gameObject)
        .Field("transform", &GameObjectOrTranfrom::transform)
        .Field("toTransfrom", &GameObjectOrTranfrom::toTransfrom);
    // Only the button node is data. The listening state and the relay handle belong to a single
    // run and stay unregistered.
    RegisterTask<ListenButton>("GameGuide.ListenButton")
        .Base<Action>()
        .Field("btnNode", &ListenButton::btnNode);
    RegisterTask<MonstersControl>("GameGuide.MonstersControl")
        .Base<Action>()
        .Field("pause", &MonstersControl::pause);
    RegisterTask<ProduceMoveToTop>("GameGuide.ProduceMoveToTop").Base<Action>();
    // type holds one bit of GuideType: recording Hero (256) on a mask of 3 gives 259. The default,
    // None, is 0 and leaves the mask unchanged.
    RegisterTask<RecordGuide>("GameGuide.RecordGuide").Base<Action>().Field("type", &RecordGuide::type);
    // follow is shared, so an earlier task can supply it at run time, while uiNode is a plain
    // handle fixed on the task itself.
    RegisterTask<SetMaskPos>("GameGuide.SetMaskPos")
        .Base<Action>()
        .Field("follow", &SetMaskPos::follow)
        .Field("sizeDelta", &SetMaskPos::sizeDelta)
        .Field("offset", &SetMaskPos::offset)
        .Field("uiNode", &SetMaskPos::uiNode);
    RegisterTask<SetText>("GameGuide.SetText")
        .Base<Action>()
        .Field("text", &SetText::text)
        .Field("content", &SetText::content);
    RegisterTask<SetUIPosBySenceNode>("GameGuide.SetUIPosBySenceNode")
        .Base<Action>()
        .Field("follow", &SetUIPosBySenceNode::follow)
        .Field("fllowCamera", &SetUIPosBySenceNode::fllowCamera)
        .Field("sizeDelta", &SetUIPosBySenceNode::sizeDelta)
        .Field("offset", &SetUIPosBySenceNode::offset)
        .Field("uiNode", &SetUIPosBySenceNode::uiNode)
        .Field("uiCamera", &SetUIPosBySenceNode::uiCamera);
    RegisterTask<UIFllowMonter>("GameGuide.UIFllowMonter")
        .Base<Action>()
        .Field("monster", &UIFllowMonter::monster)
        .Field("uiNode", &UIFllowMonter::uiNode)
        .Field("uiCamera", &UIFllowMonter::uiCamera);
    RegisterTask<Test>("GameGuide.Test")
        .Base<Action>()
        .Field("btnNode", &Test::btnNode)
        .Field("btn", &Test::btn)
        .Field("taskStatus", &Test::taskStatus);
}
