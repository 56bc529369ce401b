#pragma once
// The whole runtime in one include: coroutines and scheduler, completions, clocks and the frame
// loop, the scene graph with components, cameras, touch areas and drawables, tweens and eases,
// the text measurer interface. Each header says how to use its part.
#include "platform/runtime/Camera.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/Completion.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Drawables.h"
#include "platform/runtime/Ease.h"
#include "platform/runtime/FrameLoop.h"
#include "platform/runtime/Math.h"
#include "platform/runtime/Scene.h"
#include "platform/runtime/SceneObject.h"
#include "platform/runtime/Scheduler.h"
#include "platform/runtime/Task.h"
#include "platform/runtime/TextMeasurer.h"
#include "platform/runtime/TouchArea.h"
#include "platform/runtime/Tween.h"
