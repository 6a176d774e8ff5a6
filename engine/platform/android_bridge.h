// The Android bridge: classes reached by name, static and instance calls by method name, static fields,
// and proxies through which game code implements Android listener interfaces.
//
//   auto cls = engine::AndroidClass::Find("com.vorn.solvin.AdManager");
//   auto manager = cls->CallStatic("getInstance").AsObject();
//   manager->Call("loadVideoAd", {placementId, listener});
//
//   class VideoListener : public engine::AndroidProxy {
//   public:
//       VideoListener() : AndroidProxy("com.vorn.solvin.AdManager$IVideoListener") {
//           On("onReadyAd", [this](const engine::AndroidArgs& a) { Keep(a.Object(0)); });
//       }
//   };
//
// There is no phone here: the classes are the simulated Android side of the live runtime's device
// (engine/platform/android_device.h). Calls run on the calling thread, like calls through the native
// interface; the Android side calls proxies back on its own thread, so a proxy must only hand its work
// over (a locked queue, or Runtime::Post) and never touch game state there.
//
// Arguments are typed as the Android side declares them: a long parameter takes an int64_t, an int
// parameter an int32_t. A call that does not fit (unknown method, wrong kind or number of arguments)
// raises AndroidException naming the class, the method and the argument.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include "engine/core/exception.h"

namespace engine {

class AndroidObject;
class AndroidProxy;

class AndroidException : public Exception {
public:
    using Exception::Exception;
};

// One argument or result of an Android call.
class AndroidValue {
public:
    enum class Kind { Null, Bool, Int, Long, String, LongArray, Object, Proxy };

    AndroidValue() = default;
    AndroidValue(std::nullptr_t) {}                             // NOLINT
    AndroidValue(bool v) : v_(v) {}                             // NOLINT
    AndroidValue(int32_t v) : v_(v) {}                          // NOLINT
    AndroidValue(int64_t v) : v_(v) {}                          // NOLINT
    AndroidValue(const char* v) : v_(std::string(v)) {}         // NOLINT
    AndroidValue(std::string v) : v_(std::move(v)) {}           // NOLINT
    AndroidValue(std::string_view v) : v_(std::string(v)) {}    // NOLINT
    AndroidValue(std::vector<int64_t> v) : v_(std::move(v)) {}  // NOLINT
    template <class T, std::enable_if_t<std::is_base_of_v<AndroidObject, T>, int> = 0>
    AndroidValue(std::shared_ptr<T> v)  // NOLINT
        : v_(std::shared_ptr<AndroidObject>(std::move(v))) {
        if (!std::get<std::shared_ptr<AndroidObject>>(v_)) v_ = std::monostate{};
    }
    template <class T, std::enable_if_t<std::is_base_of_v<AndroidProxy, T>, int> = 0>
    AndroidValue(std::shared_ptr<T> v)  // NOLINT
        : v_(std::shared_ptr<AndroidProxy>(std::move(v))) {
        if (!std::get<std::shared_ptr<AndroidProxy>>(v_)) v_ = std::monostate{};
    }

    Kind kind() const { return static_cast<Kind>(v_.index()); }
    bool IsNull() const { return kind() == Kind::Null; }

    // Each raises AndroidException when the value is of another kind.
    bool AsBool() const;
    int32_t AsInt() const;
    int64_t AsLong() const;
    const std::string& AsString() const;
    const std::vector<int64_t>& AsLongArray() const;
    // An object or a proxy answers null for a null value (a Java reference may be null).
    std::shared_ptr<AndroidObject> AsObject() const;
    std::shared_ptr<AndroidProxy> AsProxy() const;

    // Readable form for records and messages: "\"text\"", "42L", "[1, 2]", "<com.x.Y>".
    std::string ToString() const;

private:
    std::variant<std::monostate, bool, int32_t, int64_t, std::string, std::vector<int64_t>,
                 std::shared_ptr<AndroidObject>, std::shared_ptr<AndroidProxy>>
        v_;
};

const char* AndroidKindName(AndroidValue::Kind kind);

// The arguments of one call, with typed getters that say which argument did not fit.
class AndroidArgs {
public:
    AndroidArgs() = default;
    AndroidArgs(std::initializer_list<AndroidValue> values) : values_(values) {}
    explicit AndroidArgs(std::vector<AndroidValue> values) : values_(std::move(values)) {}

    size_t size() const { return values_.size(); }
    bool empty() const { return values_.empty(); }
    const AndroidValue& operator[](size_t i) const { return values_[i]; }
    const std::vector<AndroidValue>& values() const { return values_; }

    // Raises unless there are exactly `count` arguments.
    void Expect(size_t count) const;
    // Each raises "argument N: expected ..., got ..." when the argument is missing or of another kind.
    bool Bool(size_t i) const;
    int32_t Int(size_t i) const;
    int64_t Long(size_t i) const;
    const std::string& String(size_t i) const;
    const std::vector<int64_t>& LongArray(size_t i) const;
    std::shared_ptr<AndroidObject> Object(size_t i) const;
    std::shared_ptr<AndroidProxy> Proxy(size_t i) const;

    // "(\"id\", <listener>)"
    std::string ToString() const;

private:
    const AndroidValue& At(size_t i) const;
    template <class F>
    decltype(auto) Get(size_t i, F&& get) const;
    std::vector<AndroidValue> values_;
};

// Named methods of an Android class, object or proxy. Handlers return an AndroidValue or nothing.
class AndroidMethods {
public:
    using Handler = std::function<AndroidValue(const AndroidArgs&)>;

    template <class F>
    void Add(std::string name, F handler) {
        if constexpr (std::is_void_v<std::invoke_result_t<F&, const AndroidArgs&>>) {
            AddHandler(std::move(name), [h = std::move(handler)](const AndroidArgs& a) mutable {
                h(a);
                return AndroidValue();
            });
        } else {
            AddHandler(std::move(name), Handler(std::move(handler)));
        }
    }
    bool Has(std::string_view name) const { return handlers_.find(name) != handlers_.end(); }
    // Raises AndroidException for an unknown method, and prefixes "owner.method: " to argument errors.
    AndroidValue Invoke(std::string_view owner, std::string_view name, const AndroidArgs& args) const;

private:
    void AddHandler(std::string name, Handler handler);
    std::map<std::string, Handler, std::less<>> handlers_;
};

// An object on the Android side. Its class defines the methods in its constructor.
class AndroidObject : public std::enable_shared_from_this<AndroidObject> {
public:
    explicit AndroidObject(std::string className) : className_(std::move(className)) {}
    virtual ~AndroidObject() = default;
    AndroidObject(const AndroidObject&) = delete;
    AndroidObject& operator=(const AndroidObject&) = delete;

    const std::string& className() const { return className_; }
    AndroidValue Call(std::string_view method, const AndroidArgs& args = {}) const;
    bool HasMethod(std::string_view method) const { return methods_.Has(method); }

protected:
    template <class F>
    void Method(std::string name, F handler) {
        methods_.Add(std::move(name), std::move(handler));
    }

private:
    std::string className_;
    AndroidMethods methods_;
};

// A class on the Android side: static methods, static fields and an optional constructor.
class AndroidClass {
public:
    using Constructor = std::function<std::shared_ptr<AndroidObject>(const AndroidArgs&)>;

    explicit AndroidClass(std::string name) : name_(std::move(name)) {}

    // The class of that name on the live device; null when the device has none.
    static std::shared_ptr<AndroidClass> Find(std::string_view name);

    const std::string& name() const { return name_; }
    AndroidValue CallStatic(std::string_view method, const AndroidArgs& args = {}) const;
    // Raises AndroidException for an unknown field.
    AndroidValue GetStatic(std::string_view field) const;
    void SetStatic(std::string_view field, AndroidValue value);
    // A new instance; raises when the class has no constructor.
    std::shared_ptr<AndroidObject> New(const AndroidArgs& args = {}) const;

    // Definition (by the simulated device).
    template <class F>
    AndroidClass& StaticMethod(std::string method, F handler) {
        statics_.Add(std::move(method), std::move(handler));
        return *this;
    }
    AndroidClass& StaticField(std::string field, AndroidValue value);
    AndroidClass& SetConstructor(Constructor constructor) {
        constructor_ = std::move(constructor);
        return *this;
    }

private:
    std::string name_;
    AndroidMethods statics_;
    Constructor constructor_;
    mutable std::mutex fieldsMutex_;
    std::map<std::string, AndroidValue, std::less<>> fields_;
};

// A game-side object that implements an Android interface by name. The Android side calls Invoke with
// the interface's method names, on its own thread.
class AndroidProxy : public std::enable_shared_from_this<AndroidProxy> {
public:
    explicit AndroidProxy(std::string interfaceName) : interfaceName_(std::move(interfaceName)) {}
    virtual ~AndroidProxy() = default;
    AndroidProxy(const AndroidProxy&) = delete;
    AndroidProxy& operator=(const AndroidProxy&) = delete;

    const std::string& interfaceName() const { return interfaceName_; }
    bool Implements(std::string_view interfaceName) const { return interfaceName_ == interfaceName; }
    bool Handles(std::string_view method) const { return methods_.Has(method); }
    // Raises AndroidException for a method the proxy does not implement.
    AndroidValue Invoke(std::string_view method, const AndroidArgs& args) const;

protected:
    // Installs the handler of one interface method; called from the constructor.
    template <class F>
    void On(std::string method, F handler) {
        methods_.Add(std::move(method), std::move(handler));
    }

private:
    std::string interfaceName_;
    AndroidMethods methods_;
};

// The classes of one device by name; lookups may come from any thread.
class AndroidClassRegistry {
public:
    std::shared_ptr<AndroidClass> Find(std::string_view name) const;
    AndroidClass& Register(std::shared_ptr<AndroidClass> cls);
    // Takes the class away (tests of code that must cope with a missing class).
    void Unregister(std::string_view name);

private:
    mutable std::mutex mutex_;
    std::map<std::string, std::shared_ptr<AndroidClass>, std::less<>> classes_;
};

}  // namespace engine
