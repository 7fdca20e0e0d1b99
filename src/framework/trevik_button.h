#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/ui/button.h"
#include "src/framework/state.h"

namespace lumora::engine {
template <class T>
class TypeBuilder;
}

namespace lumora {

enum class ButtonType { Plain = 0, AppState = 1 };

// A UI button of the framework. An AppState button asks the app flow to change to its
// target state when clicked.
class TrevikButton : public engine::Component {
 public:
  engine::Ref<engine::Button> button;
  ButtonType buttonType = ButtonType::Plain;
  engine::Ref<State> targetState;

  // A press in code or from an authored call. A Plain button's press raises the button's
  // click, whose listeners run once; the button's own listener ignores that raise.
  void Press();

  void Awake() override;

  static void Describe(engine::TypeBuilder<TrevikButton>& t);

 private:
  void HandleClick();
  bool pressing_ = false;
};

}  // namespace lumora
