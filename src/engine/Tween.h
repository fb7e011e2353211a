#pragma once

#include <functional>
#include <vector>

#include "engine/Vector.h"

class Object;

enum class EaseType { easeOutExpo, linear, easeOutSine, easeInOutSine, easeOutBack };

// The tween keys, as named fields. Defaults: 1 second, no delay, ease-out exponential.
struct TweenOptions {
    float time = 1.0f;
    float delay = 0.0f;
    bool isLocal = false;
    EaseType easeType = EaseType::easeOutExpo;
    // Value tweens report every frame's value; the others report their progress 0..1.
    std::function<void(float)> onUpdate;
    std::function<void()> onComplete;
};

// Runs the scene's tweens after the routines of each frame. A tween reads its
// start value when its delay is over; on its last frame it sets the end value
// exactly and then calls onComplete.
class TweenManager {
public:
    void MoveTo(Object& pTarget, Vector3 pPosition, const TweenOptions& pOptions);
    // Moves through every point in turn; the time covers the whole path.
    void MoveAlongPath(Object& pTarget, std::vector<Vector3> pPath, const TweenOptions& pOptions);
    void ScaleTo(Object& pTarget, Vector3 pScale, const TweenOptions& pOptions);
    // Shakes the scale by pAmount and comes back to the scale it started from.
    void PunchScale(Object& pTarget, Vector3 pAmount, const TweenOptions& pOptions);
    void ValueTo(Object& pTarget, float pFrom, float pTo, const TweenOptions& pOptions);

    // Every tween on that object ends now, without completion callbacks.
    void StopAll(Object& pTarget);
    bool HasTweens(const Object& pTarget) const;
    // Whether any tween waits or runs (the screen is moving).
    bool AnyRunning() const;
    void Step(float pNow);

    static float Ease(EaseType pType, float pT);

private:
    enum class Kind { Move, Path, Scale, Punch, Value };
    struct Active {
        Object* target;
        Kind kind;
        TweenOptions options;
        std::vector<Vector3> points;  // end value, path, or punch amount
        Vector3 from;
        float valueFrom = 0, valueTo = 0;
        float startAt = -1.0f;  // after the delay
        bool begun = false;
        bool finished = false;
    };

    void Add(Active pTween);
    void Begin(Active& pTween, float pNow);
    void Apply(Active& pTween, float pProgress);

    std::vector<Active> lstTweens;
};
