/*
 * Builds UI tweens from getter and setter lambdas handed to the world's TweenEngine. The functions
 * that take an element create the tween through EngineOf and pass its handle to Targeted, which
 * records the target and the owner's liveness; DoAlpha takes its engine from the caller and sets
 * neither. The element lambdas capture by reference, so they must not be called once the element
 * is gone.
 */
#include "engine/tween/ui_tweens.h"

#include "engine/core/world.h"

namespace lumora::engine {

namespace {
// Owner and target are separate arguments because a rectangle's tween is filed under its
// transform, while the liveness comes from the RectTransform itself.
TweenHandle Targeted(const Object& owner, const void* target, TweenHandle h) {
  if (Tween* t = h.get()) {
    t->target = target;
    t->targetLife = owner.liveness();
  }
  return h;
}
TweenEngine& EngineOf(const Component& c) { return c.world().Global<TweenEngine>(); }
}  // namespace

TweenHandle DoFade(CanvasGroup& g, float to, float duration) {
  return Targeted(g, &g,
                  EngineOf(g).To<float>([&g] { return g.alpha; }, [&g](float a) { g.alpha = a; },
                                        to, duration));
}

TweenHandle DoFade(Graphic& g, float to, float duration) {
  return Targeted(g, &g,
                  EngineOf(g).To<float>([&g] { return g.color.a; },
                                        [&g](float a) { g.color.a = a; }, to, duration));
}

TweenHandle DoColor(Graphic& g, Color to, float duration) {
  return Targeted(g, &g,
                  EngineOf(g).To<Color>([&g] { return g.color; }, [&g](Color c) { g.color = c; },
                                        to, duration));
}

TweenHandle DoFillAmount(Image& image, float to, float duration) {
  return Targeted(
      image, &image,
      EngineOf(image).To<float>([&image] { return image.fillAmount(); },
                                [&image](float v) { image.SetFillAmount(v); }, to, duration));
}

TweenHandle DoAnchorPos(RectTransform& r, Vector2 to, float duration) {
  return Targeted(
      r, &r.transform(),
      EngineOf(r).To<Vector2>([&r] { return r.anchoredPosition(); },
                              [&r](Vector2 p) { r.SetAnchoredPosition(p); }, to, duration));
}

TweenHandle DoAnchorPosAxis(RectTransform& r, Axis axis, float to, float duration) {
  const bool x = axis == Axis::X;
  return Targeted(
      r, &r.transform(),
      EngineOf(r).To<float>([&r, x] { return x ? r.anchoredPosition().x : r.anchoredPosition().y; },
                            [&r, x](float v) {
                              // The position is read anew at each step and one coordinate
                              // replaced, so an X tween and a Y tween can run on one rectangle
                              // together: at (10, 20), v = 15 on X writes (15, 20).
                              Vector2 p = r.anchoredPosition();
                              (x ? p.x : p.y) = v;
                              r.SetAnchoredPosition(p);
                            },
                            to, duration));
}

TweenHandle DoAlpha(TweenEngine& engine, std::function<Color()> get, std::function<void(Color)> set,
                    float to, float duration) {
  // Both lambdas hold their own copy of get, since the parameters are gone by the time the tween
  // plays.
  return engine.To<float>([get] { return get().a; },
                          [get, set](float a) { set(get().WithAlpha(a)); }, to, duration);
}

}  // namespace lumora::engine
