// An image widget that shows the current language's sprite of its key and follows language switches; a
// language without the key shows the authored sprite.
#pragma once

#include <cstdint>
#include <string>

#include "engine/ui/graphic.h"

namespace Vessmark {

class LanguageImage : public engine::Image {
public:
    std::string Key;

    void RefreshLanguage();

protected:
    void Start() override;
    void OnDestroy() override;

private:
    engine::Handle<engine::Sprite> authored_;
    int64_t handler_ = 0;
};

}  // namespace Vessmark
