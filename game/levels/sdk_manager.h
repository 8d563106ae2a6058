#pragma once
// Reports level results to the publisher SDK with the stored level number.

#include "game/core/event_args.h"
#include "game/core/singleton.h"

namespace Corvanta::Managers {

class SDKManager : public SceneSingleton<SDKManager> {
public:
    bool isInitialized = false;

    /// Registers LevelStart, LevelFail and LevelSuccess once; a second call does nothing.
    void Initialize();
    void LogLevelStartEvent(Events::EventArgs* levelNumber);
    void LogLevelFailEvent(Events::EventArgs* levelNumber);
    void LogLevelCompleteEvent(Events::EventArgs* levelNumber);
};

}  // namespace Corvanta::Managers
