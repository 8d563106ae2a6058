#pragma once
// What an outside driver (a browser test) needs to play the game the way a
// person does: the level on screen, the balance, and for every open socket of
// the front stage the screen points of a fitting plug and of the socket.

#include <string>

#include "engine/core/application.h"
#include "game/core/event_args.h"

namespace Socketfall {

class StateProbe {
public:
    explicit StateProbe(Engine::Application& app) : app_(app) {}
    ~StateProbe();
    StateProbe(const StateProbe&) = delete;
    StateProbe& operator=(const StateProbe&) = delete;

    /// One JSON object: {"phase":"loading|playing|won|lost","level":N,"storedLevel":N,
    /// "coins":N,"frame":N,"screen":[w,h],"moves":[{"shape":"Cube","plug":[x,y],"socket":[x,y]}],
    /// "button":[x,y]|null,"pill":"Level 2","timeLeft":s,"stars":N,"starsEarned":N,"timeText":"…",
    /// "daily":[x,y]|null,"secondChance":[x,y]|null,"pause":[x,y]|null}. "button" is the centre of the win
    /// panel's Next or the fail panel's Retry once the panel has settled; "daily" the win
    /// panel's Daily then, or during play the HUD's calendar button; "secondChance" the fail
    /// panel's "+20 s" once settled and affordable; "pause" the settings card's cross while it is open.
    /// "pill" is the HUD's level pill, "timeLeft" the countdown; "stars" the win panel's stars fully popped
    /// in (of "starsEarned") and "timeText" its time line. Points are drawable pixels, origin lower-left,
    /// like pointer events.
    std::string Json();
    /// Plugs the hammer has taken out of the level with the stage it smashed; the
    /// chaos bot counts them with the free and seated ones.
    int SmashedPlugs() const;
    /// Starts listening to the level flow once the hub is up; call before every frame.
    bool Hook();

    void OnLevelStart(Corvanta::Managers::Events::EventArgs* args);
    void OnLoadSceneFinish(Corvanta::Managers::Events::EventArgs* args);
    void OnLevelSuccess(Corvanta::Managers::Events::EventArgs* args);
    void OnLevelFail(Corvanta::Managers::Events::EventArgs* args);
    /// The second chance: the level plays on.
    void OnLevelContinue(Corvanta::Managers::Events::EventArgs* args);

private:
    std::string Moves() const;
    std::string Button() const;
    /// The HUD's level pill, countdown and Daily button; the win panel's stars, time and
    /// Daily; the fail panel's second chance.
    std::string Panels() const;

    Engine::Application& app_;
    bool hooked_ = false;
    const char* phase_ = "loading";
    int level_ = 0;
};

}  // namespace Socketfall
