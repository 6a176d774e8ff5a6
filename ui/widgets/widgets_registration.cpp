// The common widgets and scene utilities as templates name them.
#include "engine/core/registry.h"
#include "ui/widgets/button_ex.h"
#include "ui/widgets/duplicator_element.h"
#include "ui/widgets/hollow_out_mask.h"
#include "ui/widgets/occlusion_manager.h"
#include "ui/widgets/popup_text_script.h"
#include "ui/widgets/slider_ex.h"
#include "ui/widgets/slider_toggle.h"
#include "ui/widgets/toggle_pro.h"

// Ties the strings used in templates to C++ members. The strings stand apart from the C++ names: a
// member can be renamed here freely, but changing a string cuts off the templates that use it.
ENGINE_REGISTRATION(GameWidgets) {
    using namespace game;
    auto& reg = engine::TypeRegistry::Get();
    // The two tween members are left out, being state of a running popup.
    reg.Component<PopupTextScript>("PopupTextScript")
        .Field("autoDestroy", &PopupTextScript::autoDestroy)
        .Field("delay", &PopupTextScript::delay)
        .Field("duration", &PopupTextScript::duration)
        .Field("LabelText", &PopupTextScript::LabelText)
        .Field("high", &PopupTextScript::high);
    // Awake assigns both handles by child name, so values given to these fields before it are
    // replaced. Taking the member pointers here needs the members to be public in the class.
    reg.Component<TogglePro>("TogglePro")
        .Base<engine::Toggle>()
        .Field("_true", &TogglePro::_true)
        .Private()
        .Field("_false", &TogglePro::_false)
        .Private();
    // "text" and "Text" differ only in case and reach the same member, the first directly and the
    // second through the two lambdas.
    reg.Component<ButtonEx>("ButtonEx")
        .Base<engine::Button>()
        .Field("text", &ButtonEx::text)
        .Property<engine::Handle<engine::Text>>(
            "Text", [](const ButtonEx& b) { return b.text; },
            [](ButtonEx& b, engine::Handle<engine::Text> t) { b.text = t; })
        .Field("normalTextColor", &ButtonEx::normalTextColor)
        .Field("disableTextColor", &ButtonEx::disableTextColor);
    // The "RefreshView" entry ignores the argument list it is handed.
    reg.Component<HollowOutMask>("HollowOutMask")
        .Base<engine::Graphic>()
        .Field("_target", &HollowOutMask::_target)
        .Private()
        .Field("_targetMin", &HollowOutMask::_targetMin)
        .Private()
        .Field("_targetMax", &HollowOutMask::_targetMax)
        .Private()
        .Field("_canRefresh", &HollowOutMask::_canRefresh)
        .Private()
        .Method("RefreshView", 0, [](HollowOutMask& m, const std::vector<std::string>&) { m.RefreshView(); });
    // The numbers agree with SliderEx::Place, which treats axis 0 as x and anything else as y.
    reg.Enum<SliderEx::Axis>("SliderEx.Axis")
        .Value("Horizontal", SliderEx::Axis::Horizontal)
        .Value("Vertical", SliderEx::Axis::Vertical);
    // OnEnable overwrites `lastValue` with the slider's value, so a value set earlier does not
    // survive enabling. `fillImage` may stay unset: it is then looked up from the fill rectangle.
    reg.Component<SliderEx>("SliderEx")
        .Base<engine::Slider>()
        .Field("fade", &SliderEx::fade)
        .Field("fadeSpeed", &SliderEx::fadeSpeed)
        .Field("lastValue", &SliderEx::lastValue)
        .Field("fillImage", &SliderEx::fillImage)
        .Private();
    // SliderToggle::Set tests for None alone, so Fade means the sliding move.
    reg.Enum<SliderToggle::ToggleTransition>("SliderToggle.ToggleTransition")
        .Value("None", SliderToggle::ToggleTransition::None)
        .Value("Fade", SliderToggle::ToggleTransition::Fade);
    // `m_IsOn` is bound as a plain field, so writing it goes past Set: no event is raised and the
    // knob is not moved. The knob takes its place from it at enable and at start.
    reg.Component<SliderToggle>("SliderToggle")
        .Base<engine::Selectable>()
        .Field("toggleTransition", &SliderToggle::toggleTransition)
        .Field("graphic", &SliderToggle::graphic)
        .Field("onValueChanged", &SliderToggle::onValueChanged)
        .Field("m_IsOn", &SliderToggle::m_IsOn);
    // The agent and camera are private members and go through their accessors. Reading
    // "AgentCamera" with none set gives the main camera, so writing that value back fixes the main
    // camera as the chosen one. A material set before enabling is kept, and only a missing one is
    // made. The lists, `map` and `record` are working state and have no entry.
    reg.Component<OcclusionManager>("OcclusionManager")
        .Property<engine::Handle<engine::Transform>>(
            "Agent", [](const OcclusionManager& o) { return engine::Handle<engine::Transform>(o.Agent()); },
            [](OcclusionManager& o, engine::Handle<engine::Transform> t) { o.SetAgent(t.get()); })
        .Property<engine::Handle<engine::Camera>>(
            "AgentCamera",
            [](const OcclusionManager& o) { return engine::Handle<engine::Camera>(o.AgentCamera()); },
            [](OcclusionManager& o, engine::Handle<engine::Camera> c) { o.SetAgentCamera(c.get()); })
        .Field("layer", &OcclusionManager::layer)
        .Field("fadeSpeed", &OcclusionManager::fadeSpeed)
        .Field("minAplha", &OcclusionManager::minAplha)
        .Field("shaderName", &OcclusionManager::shaderName)
        .Field("hitsLength", &OcclusionManager::hitsLength)
        .Field("material", &OcclusionManager::material)
        .Field("cutoutMaterial", &OcclusionManager::cutoutMaterial);
    // "cloneCount" writes the member directly while "CloneCount" goes through SetCloneCount; the
    // case of the first letter decides which one a template reaches. "Perform" ignores its
    // argument list.
    reg.Component<DuplicatorElement>("DuplicatorElement")
        .Field("awakeExecute", &DuplicatorElement::awakeExecute)
        .Field("templateObject", &DuplicatorElement::templateObject)
        .Field("parentTrans", &DuplicatorElement::parentTrans)
        .Field("templateName", &DuplicatorElement::templateName)
        .Field("useTemplate", &DuplicatorElement::useTemplate)
        .Field("cloneCount", &DuplicatorElement::cloneCount)
        .Property<int>(
            "CloneCount", [](const DuplicatorElement& d) { return d.CloneCount(); },
            [](DuplicatorElement& d, int n) { d.SetCloneCount(n); })
        .Field("hideInitial", &DuplicatorElement::hideInitial)
        .Field("cloneObjects", &DuplicatorElement::cloneObjects)
        .Field("lastObj", &DuplicatorElement::lastObj)
        .Private()
        .Method("Perform", 0, [](DuplicatorElement& d, const std::vector<std::string>&) { d.Perform(); });
}
