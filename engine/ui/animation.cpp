/*
 * Plays keyframed clips on a tree of game objects and loads those clips from JSON. Play picks a
 * clip, shows its first pose and registers the component with a driver service, which advances the
 * playing components in the animation phase. Advance moves the clock, maps it to a clip time by
 * the wrap mode, samples the curves and then calls the events passed on the way. Sampling and
 * events can run other code that destroys objects or switches clips, so handles are checked again
 * after such calls.
 */
#include "engine/ui/animation.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "engine/core/files.h"
#include "engine/core/log.h"
#include "engine/core/registry.h"
#include "engine/core/runtime.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"

namespace engine {

// Linear between keys and held flat outside them; keys must be sorted by time. With keys (0, 0)
// and (2, 10), t = 0.5 gives 2.5. Two inner keys at the same time make a jump: the first holds at
// that time, the second right after it.
float AnimationClip::Curve::Evaluate(float t) const {
    if (keys.empty()) return 0;
    if (t <= keys.front().first) return keys.front().second;
    if (t >= keys.back().first) return keys.back().second;
    for (size_t i = 1; i < keys.size(); ++i) {
        if (t <= keys[i].first) {
            auto [t0, v0] = keys[i - 1];
            auto [t1, v1] = keys[i];
            return t1 > t0 ? v0 + (v1 - v0) * (t - t0) / (t1 - t0) : v1;
        }
    }
    return keys.back().second;
}

// The value of the last key at or before t, or the first key's value when t is earlier than all of
// them.
float AnimationClip::Curve::EvaluateStepped(float t) const {
    float v = keys.empty() ? 0.0f : keys.front().second;
    for (const auto& [kt, kv] : keys) {
        if (kt <= t) v = kv;
    }
    return v;
}

namespace {
// Any letter other than x and y selects z.
float& Axis(Vector3& v, char c) {
    return c == 'x' ? v.x : c == 'y' ? v.y : v.z;
}
}  // namespace

void AnimationClip::SampleAnimation(GameObject* root, float t) const {
    if (!root) return;
    Handle<GameObject> keep(root);
    // The objects a property was applied to, in the order first touched.
    std::vector<Handle<GameObject>> touched;
    auto applied = [&touched](GameObject* go) {
        for (const auto& h : touched) {
            if (h == go) return;
        }
        touched.emplace_back(go);
    };
    for (const auto& c : curves) {
        // Applying an earlier curve may have destroyed the root, and the raw pointer would not
        // show it.
        if (!keep.get()) break;
        GameObject* go = root;
        // An empty path means the root itself. A path that finds nothing skips its curve, and the
        // others still apply.
        if (!c.path.empty()) {
            Transform* tr = root->transform()->Find(c.path);
            if (!tr) continue;
            go = tr->gameObject();
        }
        const std::string& p = c.property;
        // Active flags must not be blended: with keys (0, 1) and (2, 0), interpolation would
        // switch the object off after 1 second, while the stepped value holds it on until 2.
        float v = p == "m_IsActive" ? c.EvaluateStepped(t) : c.Evaluate(t);
        char axis = p.empty() ? '\0' : p.back();
        Transform* tr = go->transform();
        if (p == "m_IsActive") {
            go->SetActive(v > 0.5f);
            applied(go);
        } else if (p.rfind("localPosition.", 0) == 0) {
            // The vector is read, changed in one axis and written back, so axes without a curve
            // keep their current values.
            Vector3 lp = tr->localPosition();
            Axis(lp, axis) = v;
            tr->SetLocalPosition(lp);
            applied(go);
        } else if (p.rfind("localScale.", 0) == 0) {
            Vector3 s = tr->localScale();
            Axis(s, axis) = v;
            tr->SetLocalScale(s);
            applied(go);
        } else if (p.rfind("localEulerAngles.", 0) == 0) {
            Vector3 e = tr->localEulerAngles();
            Axis(e, axis) = v;
            tr->SetLocalEulerAngles(e);
            applied(go);
        } else if (p.rfind("anchoredPosition.", 0) == 0 || p.rfind("sizeDelta.", 0) == 0) {
            auto* rt = dynamic_cast<RectTransform*>(tr);
            if (!rt) continue;
            // Only two names reach this branch, and their first letters differ.
            bool pos = p[0] == 'a';
            Vector2 cur = pos ? rt->anchoredPosition() : rt->sizeDelta();
            (axis == 'x' ? cur.x : cur.y) = v;
            if (pos) {
                rt->SetAnchoredPosition(cur);
            } else {
                rt->SetSizeDelta(cur);
            }
            applied(go);
        } else if (p.rfind("color.", 0) == 0) {
            if (auto* g = go->GetComponent<Graphic>()) {
                float& f = axis == 'r'   ? g->color.r
                           : axis == 'g' ? g->color.g
                           : axis == 'b' ? g->color.b
                                         : g->color.a;
                f = v;
                applied(go);
            }
        } else if (p == "alpha") {
            if (auto* cg = go->GetComponent<CanvasGroup>()) {
                cg->alpha = v;
                applied(go);
            }
        } else if (p == "fillAmount") {
            if (auto* img = go->GetComponent<Image>()) {
                img->SetFillAmount(v);
                applied(go);
            }
        }
    }
    // Listeners are told after all the curves, once for each object however many of its properties
    // changed, so they see the finished pose.
    for (const auto& h : touched) {
        GameObject* go = h.get();
        if (!go) continue;
        // Collected before any call, since a listener may add or remove components and so change
        // the list being walked.
        std::vector<Handle<Component>> listeners;
        for (const auto& comp : go->components()) {
            if (dynamic_cast<IAnimationPropertiesListener*>(comp.get())) listeners.emplace_back(comp.get());
        }
        for (const auto& l : listeners) {
            Component* c = l.get();
            if (!c) continue;
            Runtime::Current().Guard(c, "OnDidApplyAnimationProperties", [c] {
                dynamic_cast<IAnimationPropertiesListener*>(c)->OnDidApplyAnimationProperties();
            });
        }
    }
}

// ---- Animation -------------------------------------------------------------------------------------

namespace {
// The playing Animation components, advanced in the frame's animation step.
class AnimationDriver : public RuntimeService {
public:
    explicit AnimationDriver(Runtime& rt) : rt_(rt) {
        hook_ = rt.AddPhaseHook(Phase::Animation, [this] { Step(); });
    }
    ~AnimationDriver() override {
        if (Runtime::Exists()) rt_.RemovePhaseHook(hook_);
    }
    // An entry that is already there is kept as it is; a second one would advance the component
    // twice in a step.
    void Add(Animation* a) {
        for (auto& h : list_) {
            if (h.get() == a) return;
        }
        list_.emplace_back(a);
    }

private:
    void Step() {
        float dt = static_cast<float>(rt_.deltaTime());
        // Works on a copy, because an event fired by Advance may start another animation and add
        // to list_.
        auto snapshot = list_;
        for (auto& h : snapshot) {
            Animation* a = h.get();
            if (a && a->isActiveAndEnabled() && a->isPlaying()) {
                rt_.Guard(a, "Animation", [&] { a->Advance(dt); });
            }
        }
        std::erase_if(list_, [](const Handle<Animation>& h) { return !h.get() || !h.get()->isPlaying(); });
    }
    Runtime& rt_;
    int hook_ = 0;
    std::vector<Handle<Animation>> list_;
};
}  // namespace

// An empty name means the default clip. Otherwise the list is searched first, where the first
// match wins, and the default clip is tried by name last.
AnimationClip* Animation::GetClip(const std::string& name) const {
    if (name.empty()) return clip.get();
    for (const auto& h : clips) {
        if (h.get() && h.get()->clipName == name) return h.get();
    }
    if (clip.get() && clip.get()->clipName == name) return clip.get();
    return nullptr;
}

// Gives 0 for an unknown name, the same as for a clip with no length.
float Animation::GetClipLength(const std::string& name) const {
    AnimationClip* c = GetClip(name);
    return c ? c->length : 0.0f;
}

void Animation::AddClip(AnimationClip* c) {
    if (c) clips.emplace_back(c);
}

bool Animation::Play(const std::string& name) {
    AnimationClip* c = GetClip(name);
    if (!c) return false;
    playing_ = c;
    time_ = 0;
    // Shows the first pose right away instead of waiting for the next animation step.
    c->SampleAnimation(gameObject(), 0);
    // While inactive the clip is only remembered; OnEnable registers it later, unless automatic
    // play starts the default clip instead.
    if (isActiveAndEnabled()) Runtime::Current().Service<AnimationDriver>().Add(this);
    return true;
}

// Clears the playback state only; the objects keep the pose last sampled.
void Animation::Stop() {
    playing_ = nullptr;
    time_ = 0;
}

bool Animation::IsPlaying(const std::string& name) const {
    AnimationClip* p = playing_.get();
    return p && (name.empty() || p->clipName == name);
}

void Animation::Advance(float dt) {
    AnimationClip* c = playing_.get();
    if (!c) return;
    float before = time_;
    time_ += dt;
    float len = c->length;
    float sampleAt = time_;
    bool ends = false;
    switch (c->wrapMode) {
        case WrapMode::Once:
            // With a length of 1, a step from 0.95 to 1.05 samples exactly at 1, so the final pose
            // is reached before the clip stops.
            if (time_ >= len) {
                sampleAt = len;
                ends = true;
            }
            break;
        case WrapMode::ClampForever:
            // Holds the last pose but never sets ends, so the clip goes on counting as playing
            // until it is stopped.
            sampleAt = std::min(time_, len);
            break;
        case WrapMode::Loop:
            // The test for a positive length avoids fmod by zero, which gives NaN.
            sampleAt = len > 0 ? std::fmod(time_, len) : 0;
            break;
        case WrapMode::PingPong: {
            float k = len > 0 ? std::fmod(time_, 2 * len) : 0;
            // With a length of 2, time 3 gives k = 3 and samples at 1 on the way back; at 4.5 the
            // cycle has restarted and gives 0.5.
            sampleAt = k > len ? 2 * len - k : k;
            break;
        }
    }
    // Sampling or an event may destroy this component, so a local handle tells whether its members
    // can still be used.
    Handle<Animation> self(this);
    c->SampleAnimation(gameObject(), sampleAt);
    // Events whose time was passed in this step (once per pass for looping clips).
    for (const auto& e : c->events) {
        float et = e.time;
        bool hit = false;
        if (c->wrapMode == WrapMode::Loop && len > 0) {
            float b = std::fmod(before, len), a = std::fmod(time_, len);
            // A step that wraps from 1.9 to 0.1 in a clip of length 2 takes events after 1.9 or up
            // to 0.1. A step at least as long as the clip takes them all.
            hit = (time_ - before >= len) || (b < a ? (et > b && et <= a) : (et > b || et <= a));
        } else {
            hit = et > before && et <= time_;
            // The test above leaves out the start of the interval, so an event at time 0 would be
            // missed in the first step.
            if (before == 0 && et == 0) hit = true;
        }
        if (!hit || !self.get()) continue;
        InvokeOnComponents(gameObject(), e.function, e.argument);
    }
    // If an event has switched to another clip, that one must go on playing.
    if (ends && self.get() && playing_.get() == c) Stop();
}

void Animation::OnEnable() {
    if (playAutomatically && clip.get()) {
        // Starts the default clip from the beginning; OnDisable stops playback, so nothing resumes
        // from where it was.
        Play();
    } else if (playing_.get()) {
        Runtime::Current().Service<AnimationDriver>().Add(this);
    }
}

void Animation::OnDisable() {
    Stop();
}

namespace {
WrapMode WrapFromName(const std::string& s) {
    if (s == "Loop") return WrapMode::Loop;
    if (s == "PingPong") return WrapMode::PingPong;
    if (s == "ClampForever") return WrapMode::ClampForever;
    return WrapMode::Once;
}

// A clip that is not found gives null without a log entry, while bad content is logged first.
std::unique_ptr<Asset> LoadClip(Resources& r, std::string_view path) {
    auto file = r.Locate(path, {".anim.json"});
    if (!file) return nullptr;
    auto text = ReadTextFile(*file);
    // Parsing runs with exceptions off. A file that could not be read becomes an empty string,
    // which is not valid JSON and takes the error branch below.
    auto j = nlohmann::json::parse(text ? *text : std::string(), nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        Debug::LogError(fmt::format("Animation clip '{}' is not a JSON object", path));
        return nullptr;
    }
    auto clip = std::make_unique<AnimationClip>();
    try {
        clip->length = j.value("length", 0.0f);
        clip->wrapMode = WrapFromName(j.value("wrapMode", "Once"));
        std::string p(path);
        auto slash = p.rfind('/');
        // Without a name the last part of the path is used: "ui/anims/open" gives "open".
        clip->clipName = j.value("name", slash == std::string::npos ? p : p.substr(slash + 1));
        for (const auto& c : j.value("curves", nlohmann::json::array())) {
            AnimationClip::Curve curve;
            curve.path = c.value("path", "");
            curve.property = c.value("property", "");
            // Each key is a [time, value] pair. A short or non-numeric one throws, and the catch
            // below then rejects the whole clip.
            for (const auto& k : c.value("keys", nlohmann::json::array()))
                curve.keys.emplace_back(k.at(0).get<float>(), k.at(1).get<float>());
            // Both evaluation methods rely on ascending times; keys at the same time are ordered
            // by value.
            std::sort(curve.keys.begin(), curve.keys.end());
            clip->curves.push_back(std::move(curve));
        }
        for (const auto& e : j.value("events", nlohmann::json::array()))
            clip->events.push_back({e.value("time", 0.0f), e.value("function", ""), e.value("argument", "")});
    } catch (const std::exception& e) {
        Debug::LogError(fmt::format("Animation clip '{}': {}", path, e.what()));
        return nullptr;
    }
    return clip;
}

// Registers the loader during static initialisation; the comma expression is there to give the
// constant a value.
const bool kClipLoader = (Resources::RegisterDefaultLoader(typeid(AnimationClip), LoadClip), true);
}  // namespace

}  // namespace engine
