// A text widget that shows the current language's text of its key and follows language switches.
#pragma once

#include <cstdint>
#include <string>

#include "engine/ui/graphic.h"

namespace Vessmark {

class LanguageText : public engine::Text {
public:
    // Empty: the widget's authored text is the key, so it keeps that text where no translation exists.
    std::string Key;

    // Shows the key's text again (the current language's, or the key itself).
    void RefreshLanguage();

protected:
    void Start() override;
    void OnDestroy() override;

private:
    int64_t handler_ = 0;
};

}  // namespace Vessmark
