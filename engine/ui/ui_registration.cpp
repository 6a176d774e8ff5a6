// Template names and fields of the interface's components.
#include "engine/core/log.h"
#include "engine/core/registry.h"
#include "engine/ui/animation.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_trigger.h"
#include "engine/ui/graphic.h"
#include "engine/ui/layout.h"
#include "engine/ui/pointer_trigger.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_event.h"

namespace engine {

// Each call chain ties a string to a type or a data member. The strings are the names templates
// use, so changing one breaks the templates that hold it, while a C++ member can be renamed freely
// if its string stays. A data member is bound directly, with no setter in between.
ENGINE_REGISTRATION(EngineUI) {
    auto& r = TypeRegistry::Get();
    // A record rather than a component: a value made of named parts, which a component can hold as
    // a field.
    r.Record<ColorBlock>("UI.ColorBlock")
        .Field("normalColor", &ColorBlock::normalColor)
        .Field("highlightedColor", &ColorBlock::highlightedColor)
        .Field("pressedColor", &ColorBlock::pressedColor)
        .Field("selectedColor", &ColorBlock::selectedColor)
        .Field("disabledColor", &ColorBlock::disabledColor)
        .Field("colorMultiplier", &ColorBlock::colorMultiplier);
    r.Record<RectOffset>("UI.RectOffset")
        .Field("left", &RectOffset::left)
        .Field("right", &RectOffset::right)
        .Field("top", &RectOffset::top)
        .Field("bottom", &RectOffset::bottom);

    // These five fields are the same five that UIDrawList::CanvasFields copies to notice a changed
    // canvas. A new field that affects drawing or order has to be added there too, or the kept
    // drawing list goes on showing the old state.
    r.Component<Canvas>("UI.Canvas")
        .Field("renderMode", &Canvas::renderMode)
        .Field("worldCamera", &Canvas::worldCamera)
        .Field("planeDistance", &Canvas::planeDistance)
        .Field("overrideSorting", &Canvas::overrideSorting)
        .Field("sortingOrder", &Canvas::sortingOrder);
    // Matches UIDrawList::GroupFields member for member, for the same reason as the canvas: the
    // list compares those copies to see that a group changed.
    r.Component<CanvasGroup>("UI.CanvasGroup")
        .Field("alpha", &CanvasGroup::alpha)
        .Field("interactable", &CanvasGroup::interactable)
        .Field("blocksRaycasts", &CanvasGroup::blocksRaycasts)
        .Field("ignoreParentGroups", &CanvasGroup::ignoreParentGroups);
    // No fields: having the component at all is the setting. The draw list carries it as
    // hasRaycaster, and HitItems() refreshes only items under one.
    r.Component<GraphicRaycaster>("UI.GraphicRaycaster");

    // Colour and raycastTarget are registered once here. The graphics below name this type with
    // Base and list only what they add.
    r.Component<Graphic>("UI.Graphic")
        .Field("color", &Graphic::color)
        .Field("raycastTarget", &Graphic::raycastTarget);
    // The fillAmount field is bound as plain data, whereas the FillAmount tween writes through
    // SetFillAmount.
    r.Component<Image>("UI.Image")
        .Base<Graphic>()
        .Field("sprite", &Image::sprite)
        .Field("material", &Image::material)
        .Field("type", &Image::type)
        .Field("fillMethod", &Image::fillMethod)
        .Field("fillAmount", &Image::fillAmount)
        .Field("fillOrigin", &Image::fillOrigin)
        .Field("fillClockwise", &Image::fillClockwise)
        .Field("preserveAspect", &Image::preserveAspect);
    r.Component<Text>("UI.Text")
        .Base<Graphic>()
        .Field("text", &Text::text)
        .Field("fontSize", &Text::fontSize)
        .Field("alignment", &Text::alignment)
        .Field("font", &Text::font)
        .Field("lineSpacing", &Text::lineSpacing)
        .Field("bestFit", &Text::bestFit);
    // The uvRect is normalized from the bottom left, as in UIDrawCommand: {0, 0, 1, 1} shows the
    // whole texture and {0.5, 0, 0.5, 1} its right half.
    r.Component<RawImage>("UI.RawImage")
        .Base<Graphic>()
        .Field("texture", &RawImage::texture)
        .Field("uvRect", &RawImage::uvRect);
    // Adds nothing to the fields of its base, but needs its own name so that a template can ask
    // for it.
    r.Component<EmptyGraphic>("UI.EmptyGraphic").Base<Graphic>();
    // When the mask's graphic is not shown it still has a draw item, with visible set to false.
    r.Component<Mask>("UI.Mask").Field("showMaskGraphic", &Mask::showMaskGraphic);
    r.Component<RectMask2D>("UI.RectMask2D");

    // The member is interactable_, but the template name has no underscore. The same holds for
    // isOn, value and text below; keep the string when touching the member.
    r.Component<Selectable>("UI.Selectable")
        .Field("interactable", &Selectable::interactable_)
        .Field("transition", &Selectable::transition)
        .Field("colors", &Selectable::colors)
        .Field("targetGraphic", &Selectable::targetGraphic);
    // For a UIEvent field the codec reads and writes only the calls set up in the template.
    // Listeners added in code are never saved.
    r.Component<Button>("UI.Button").Base<Selectable>().Field("onClick", &Button::onClick);
    r.Component<PointerTrigger>("UI.PointerTrigger")
        .Field("onPointerDown", &PointerTrigger::onPointerDown)
        .Field("onPointerUp", &PointerTrigger::onPointerUp);
    // Shares two field names with PointerTrigger, but neither is registered as the base of the
    // other, so a change to one does not reach the other.
    r.Component<EventTrigger>("UI.EventTrigger")
        .Field("onPointerDown", &EventTrigger::onPointerDown)
        .Field("onPointerUp", &EventTrigger::onPointerUp)
        .Field("onPointerClick", &EventTrigger::onPointerClick)
        .Field("onBeginDrag", &EventTrigger::onBeginDrag)
        .Field("onDrag", &EventTrigger::onDrag)
        .Field("onEndDrag", &EventTrigger::onEndDrag);
    // Registered without a Base, so unlike Button, Toggle, Slider and InputField it takes no
    // Selectable fields such as colors or targetGraphic.
    r.Component<ScrollRect>("UI.ScrollRect")
        .Field("content", &ScrollRect::content)
        .Field("viewport", &ScrollRect::viewport)
        .Field("horizontal", &ScrollRect::horizontal)
        .Field("vertical", &ScrollRect::vertical)
        .Field("scrollSensitivity", &ScrollRect::scrollSensitivity)
        .Field("onValueChanged", &ScrollRect::onValueChanged);
    // A template sets isOn_ itself. If an event carries a bool, a call without "args" receives it
    // as the text "true" or "false".
    r.Component<Toggle>("UI.Toggle")
        .Base<Selectable>()
        .Field("isOn", &Toggle::isOn_)
        .Field("graphic", &Toggle::graphic)
        .Field("group", &Toggle::group)
        .Field("onValueChanged", &Toggle::onValueChanged);
    r.Component<ToggleGroup>("UI.ToggleGroup").Field("allowSwitchOff", &ToggleGroup::allowSwitchOff);
    // The binding stores into value_ directly, while the SliderValue tween goes through SetValue.
    // An event's float reaches a call without "args" as std::to_string text, so 0.5 arrives as
    // "0.500000".
    r.Component<Slider>("UI.Slider")
        .Base<Selectable>()
        .Field("fillRect", &Slider::fillRect)
        .Field("handleRect", &Slider::handleRect)
        .Field("direction", &Slider::direction)
        .Field("minValue", &Slider::minValue)
        .Field("maxValue", &Slider::maxValue)
        .Field("wholeNumbers", &Slider::wholeNumbers)
        .Field("value", &Slider::value_)
        .Field("onValueChanged", &Slider::onValueChanged);
    r.Component<InputField>("UI.InputField")
        .Base<Selectable>()
        .Field("textComponent", &InputField::textComponent)
        .Field("placeholder", &InputField::placeholder)
        .Field("characterLimit", &InputField::characterLimit)
        .Field("text", &InputField::text_)
        .Field("onValueChanged", &InputField::onValueChanged)
        .Field("onEndEdit", &InputField::onEndEdit);

    r.Component<LayoutElement>("UI.LayoutElement").Field("ignoreLayout", &LayoutElement::ignoreLayout);
    r.Component<ContentSizeFitter>("UI.ContentSizeFitter")
        .Field("horizontalFit", &ContentSizeFitter::horizontalFit)
        .Field("verticalFit", &ContentSizeFitter::verticalFit);
    // The three layout groups each list padding and childAlignment themselves instead of naming a
    // common base, so a field meant for all of them has to be added in three places.
    r.Component<HorizontalLayoutGroup>("UI.HorizontalLayoutGroup")
        .Field("padding", &HorizontalLayoutGroup::padding)
        .Field("childAlignment", &HorizontalLayoutGroup::childAlignment)
        .Field("spacing", &HorizontalLayoutGroup::spacing);
    r.Component<VerticalLayoutGroup>("UI.VerticalLayoutGroup")
        .Field("padding", &VerticalLayoutGroup::padding)
        .Field("childAlignment", &VerticalLayoutGroup::childAlignment)
        .Field("spacing", &VerticalLayoutGroup::spacing);
    r.Component<GridLayoutGroup>("UI.GridLayoutGroup")
        .Field("padding", &GridLayoutGroup::padding)
        .Field("childAlignment", &GridLayoutGroup::childAlignment)
        .Field("cellSize", &GridLayoutGroup::cellSize)
        .Field("spacing", &GridLayoutGroup::spacing)
        .Field("constraint", &GridLayoutGroup::constraint)
        .Field("constraintCount", &GridLayoutGroup::constraintCount)
        .Field("startAxis", &GridLayoutGroup::startAxis);

    // The prefix here is "Engine." and not "UI.", so a template must ask for "Engine.Animation".
    r.Component<Animation>("Engine.Animation")
        .Field("clip", &Animation::clip)
        .Field("clips", &Animation::clips)
        .Field("playAutomatically", &Animation::playAutomatically);
}

}  // namespace engine
