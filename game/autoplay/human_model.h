#pragma once
// How long a person takes over each move of a level, and how often they get
// one wrong, from published human-performance figures (game/autoplay/README.md
// cites them): a visual search over what is on screen, a choice among the
// moves that look possible, a drag timed by Fitts's law, and aim that scatters
// around the target the way measured touches do.

#include <glm/vec2.hpp>

#include "engine/core/random.h"

namespace Socketfall {

/// One kind of player. Times in seconds, distances in screen pixels.
struct HumanProfile {
    /// Seeing the scene anew and recognising one item (perceptual + cognitive cycles).
    double perceiveSeconds = 0.35;
    /// Serial search: seconds per item looked at (a look-alike costs `lookAlikeFactor` times as much).
    double searchSecondsPerItem = 0.045;
    double lookAlikeFactor = 1.8;
    /// Hick–Hyman choice: seconds per bit of log2(moves + 1), after a fixed intercept.
    double choiceIntercept = 0.15;
    double choiceSecondsPerBit = 0.15;
    /// Fitts's law for a drag (Shannon form): a + b log2(D / W + 1).
    double fittsIntercept = 0.25;
    double fittsSecondsPerBit = 0.22;
    /// Pressing on a plug and lifting the finger, together.
    double pressReleaseSeconds = 0.20;
    /// Seeing that a drop did not take (or was refused) and letting go.
    double noticeSeconds = 0.30;
    /// Watching a stack step down come to rest and finding the new front stage's sockets again.
    double refixateSeconds = 0.23;
    /// Seeing a padlock spring open (its pop and click draw the eye) and
    /// taking in that its socket now takes a plug.
    double unlockNoticeSeconds = 0.25;
    /// Endpoint spread as a share of the effective width convention (sigma = W / 4.133).
    double aimSpread = 1.0;
    /// Extra spread when the target moves.
    double movingAimFactor = 1.6;
    /// Chance of taking a look-alike plug of the wrong shape, per look-alike on the shelf.
    double wrongPickPerLookAlike = 0.025;
    /// Extra wrong-pick chance when the target moves.
    double movingWrongPick = 0.02;
    /// Spread of every time (log-normal sigma): people are never twice alike.
    double timeSpread = 0.25;

    /// The median player: careful, unhurried, rarely wrong.
    static HumanProfile Median();
    /// A slower, error-prone player (the slower fifth of players).
    static HumanProfile Slow();
};

/// What the player sees when choosing the next move.
struct MoveScene {
    /// Plugs on the shelf that can be taken.
    int plugs = 0;
    /// Open sockets on the front stage.
    int openSockets = 0;
    /// Plugs on the shelf whose shape is easily mistaken for the wanted one.
    int lookAlikes = 0;
    /// Moves that look possible (plug-socket pairs of one shape).
    int plausibleMoves = 1;
    /// The wanted socket moves (its stage slides, swings or spins).
    bool moving = false;
    /// Plugs that can be taken now (not under another plug of a pile).
    int freePlugs = 0;
    /// Some open socket's plug stands only buried in a pile: the player must
    /// see that and decide which plug to move off it first.
    bool neededBuried = false;
};

class HumanModel {
public:
    HumanModel(HumanProfile profile, uint32_t seed) : profile_(profile), dice_(seed) {}

    /// Seconds from the end of one move to the finger landing on the next plug: search, then choice;
    /// with the needed plug buried, one more look and a choice among the free plugs of what to move off it.
    double ThinkSeconds(const MoveScene& scene);
    /// Seconds of the drag itself, over `distance` pixels to a target `width` pixels across.
    double DragSeconds(float distance, float width);
    /// Where the drop lands relative to the target's centre.
    glm::vec2 AimError(float width, bool moving);
    /// Whether this move takes a look-alike plug of the wrong shape.
    bool PicksWrong(const MoveScene& scene);
    /// Seconds to notice that a drop did not take and let go.
    double NoticeSeconds();
    /// Seconds, once a stepping stack has come to rest, to find its front stage's sockets again.
    double RefixateSeconds();
    /// Seconds to notice that a padlock sprang and its socket is open now.
    double UnlockNoticeSeconds();
    /// Seconds to notice that a covered plug came free (its cap popped off or
    /// its ice shattered) and take it in as a plug of its shape: a notice,
    /// then the plug seen anew. The ice's count itself is read at a glance.
    double UncoverSeconds();

    const HumanProfile& Profile() const { return profile_; }

    /// Fitts's index of difficulty in bits (Shannon form).
    static double IndexOfDifficulty(float distance, float width);

private:
    double Spread(double seconds);

    HumanProfile profile_;
    Engine::Random dice_;
};

/// Whether a player is likely to mistake one plug shape for the other (both
/// read as round, or as squarish, or as pointed at a glance).
bool LookAlike(int shapeA, int shapeB);

}  // namespace Socketfall
