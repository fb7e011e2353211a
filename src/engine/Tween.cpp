/*
 * Animates objects and plain values over time. The starting methods pack their arguments into an
 * Active and pass it to Add, which sets its start time; Step then begins the tweens that are due,
 * applies their progress and drops the finished ones. Begin has to run before Apply, which
 * interpolates from the value Begin stored. A tween holds a bare pointer to its target, so StopAll
 * must come before the target is destroyed.
 */
#include "engine/Tween.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/Object.h"
#include "engine/Time.h"

float TweenManager::Ease(EaseType pType, float pT) {
    const float t = std::clamp(pT, 0.0f, 1.0f);
    switch (pType) {
    case EaseType::linear: return t;
    case EaseType::easeOutSine: return std::sin(t * std::numbers::pi_v<float> * 0.5f);
    case EaseType::easeInOutSine: return -0.5f * (std::cos(std::numbers::pi_v<float> * t) - 1.0f);
    case EaseType::easeOutBack: {
        const float s = 1.70158f;
        const float u = t - 1.0f;
        // Overshoots the end before settling: at t = 0.5, u is -0.5 and the result is about 1.088.
        return u * u * ((s + 1.0f) * u + s) + 1.0f;
    }
    // The formula only reaches 1 - 2^-10, about 0.999, at t = 1, so the end is returned exactly.
    case EaseType::easeOutExpo: return t >= 1.0f ? 1.0f : 1.0f - std::pow(2.0f, -10.0f * t);
    }
    return t;
}

namespace {
// A decaying spring: 0 at both ends, one big swing first.
float Punch(float pT) {
    // The sine is not at zero when pT is 1, so without this the scale would end slightly off.
    if (pT <= 0.0f || pT >= 1.0f) return 0.0f;
    const float period = 0.3f;
    return std::pow(2.0f, -10.0f * pT) * std::sin(pT * 2.0f * std::numbers::pi_v<float> / period);
}
}  // namespace

void TweenManager::Add(Active pTween) {
    pTween.startAt = Time::time + pTween.options.delay;
    lstTweens.push_back(std::move(pTween));
    // A tween without delay takes hold of its start value at once, so that a
    // second tween started in the same frame sees the first one's start.
    if (lstTweens.back().options.delay <= 0.0f) Begin(lstTweens.back(), Time::time);
}

void TweenManager::MoveTo(Object& pTarget, Vector3 pPosition, const TweenOptions& pOptions) {
    Add({&pTarget, Kind::Move, pOptions, {pPosition}});
}

void TweenManager::MoveAlongPath(Object& pTarget, std::vector<Vector3> pPath, const TweenOptions& pOptions) {
    // Apply reads the last point and would index before the first one on an empty path. Nothing is
    // queued, so onComplete is not called either.
    if (pPath.empty()) return;
    Add({&pTarget, Kind::Path, pOptions, std::move(pPath)});
}

void TweenManager::ScaleTo(Object& pTarget, Vector3 pScale, const TweenOptions& pOptions) {
    Add({&pTarget, Kind::Scale, pOptions, {pScale}});
}

void TweenManager::PunchScale(Object& pTarget, Vector3 pAmount, const TweenOptions& pOptions) {
    Add({&pTarget, Kind::Punch, pOptions, {pAmount}});
}

// The target is not changed here; it is the key by which StopAll and HasTweens find the tween.
void TweenManager::ValueTo(Object& pTarget, float pFrom, float pTo, const TweenOptions& pOptions) {
    Active tween{&pTarget, Kind::Value, pOptions, {}};
    tween.valueFrom = pFrom;
    tween.valueTo = pTo;
    Add(std::move(tween));
}

void TweenManager::StopAll(Object& pTarget) {
    for (Active& tween : lstTweens) {
        // Only marked, since a callback may call this while Step walks the list; Step erases it
        // after its loop.
        if (tween.target == &pTarget) tween.finished = true;
    }
}

bool TweenManager::HasTweens(const Object& pTarget) const {
    return std::any_of(lstTweens.begin(), lstTweens.end(),
                       [&](const Active& tween) { return tween.target == &pTarget && !tween.finished; });
}

void TweenManager::Begin(Active& pTween, float pNow) {
    pTween.begun = true;
    // Step passes the due time rather than the frame's time, so a tween due at 2.0 and first seen
    // at 2.1 has already run 0.1 seconds.
    pTween.startAt = pNow;
    Object& target = *pTween.target;
    switch (pTween.kind) {
    case Kind::Move:
    case Kind::Path: pTween.from = pTween.options.isLocal ? target.localPosition : target.Position(); break;
    case Kind::Scale:
    case Kind::Punch: pTween.from = target.localScale; break;
    case Kind::Value: break;
    }
}

void TweenManager::Apply(Active& pTween, float pProgress) {
    Object& target = *pTween.target;
    const float eased = Ease(pTween.options.easeType, pProgress);
    auto place = [&](Vector3 pPosition) {
        if (pTween.options.isLocal) target.localPosition = pPosition;
        else target.SetPosition(pPosition);
    };
    switch (pTween.kind) {
    case Kind::Move: place(pProgress >= 1.0f ? pTween.points[0] : Vector3::Lerp(pTween.from, pTween.points[0], eased)); break;
    case Kind::Path: {
        // Equal time per leg, the start value being the first point.
        const int legs = static_cast<int>(pTween.points.size());
        // With 4 points and eased at 0.6, along is 2.4: leg 2, 0.4 of the way from points[1] to
        // points[2]. The clamp cuts off the overshoot of easeOutBack, and the min below keeps
        // along = legs on the last leg.
        const float along = std::clamp(eased, 0.0f, 1.0f) * legs;
        const int leg = std::min(legs - 1, static_cast<int>(along));
        const Vector3 start = leg == 0 ? pTween.from : pTween.points[leg - 1];
        place(pProgress >= 1.0f ? pTween.points.back() : Vector3::Lerp(start, pTween.points[leg], along - leg));
        break;
    }
    case Kind::Scale: target.localScale = pProgress >= 1.0f ? pTween.points[0] : Vector3::Lerp(pTween.from, pTween.points[0], eased); break;
    // Takes the raw progress, so easeType has no effect on a punch.
    case Kind::Punch: target.localScale = pTween.from + pTween.points[0] * Punch(pProgress); break;
    case Kind::Value: {
        const float value = pProgress >= 1.0f ? pTween.valueTo : pTween.valueFrom + (pTween.valueTo - pTween.valueFrom) * eased;
        if (pTween.options.onUpdate) pTween.options.onUpdate(value);
        // Returns early so that onUpdate gets the value and not the progress as well.
        return;
    }
    }
    if (pTween.options.onUpdate) pTween.options.onUpdate(pProgress);
}

bool TweenManager::AnyRunning() const {
    return std::any_of(lstTweens.begin(), lstTweens.end(), [](const Active& pTween) { return !pTween.finished; });
}

void TweenManager::Step(float pNow) {
    // Index loop: callbacks may start new tweens or stop running ones.
    for (std::size_t i = 0; i < lstTweens.size(); ++i) {
        if (lstTweens[i].finished) continue;
        if (!lstTweens[i].begun) {
            if (pNow < lstTweens[i].startAt) continue;
            Begin(lstTweens[i], lstTweens[i].startAt);
        }
        const float duration = lstTweens[i].options.time;
        // A zero or negative duration completes on its first step, without a division by zero.
        const float progress = duration <= 0.0f ? 1.0f : (pNow - lstTweens[i].startAt) / duration;
        Apply(lstTweens[i], std::min(progress, 1.0f));
        // Tested again because onUpdate may have stopped this tween, which must then end without
        // onComplete.
        if (progress >= 1.0f && !lstTweens[i].finished) {
            lstTweens[i].finished = true;
            // Copied out because the callback may add a tween, and the growing vector would move
            // the stored function while it runs.
            auto onComplete = lstTweens[i].options.onComplete;
            if (onComplete) onComplete();
        }
    }
    std::erase_if(lstTweens, [](const Active& tween) { return tween.finished; });
}
