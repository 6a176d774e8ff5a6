// The component that starts the game: chooses the save file, measures the time away, rolls the day over,
// brings in the game scene, opens the loading panel and saves every 3 seconds.
#pragma once

#include <string>

#include "foundation/utility/singleton.h"

namespace game {

class GlobalCenter : public MonoSingleton<GlobalCenter> {
public:
    std::string sceneName = "SampleScene";
    bool is_init = false;
    float lastTime = 0;

    void InitGame();
    void OnEverydayEvent();
    void InitSence();
    void OnSecondEvent();
    void SaveAllData();

protected:
    void Init() override;
    void Start() override;
    void Update() override;
    void OnApplicationQuit() override;
};

}  // namespace game
