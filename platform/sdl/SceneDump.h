#pragma once
#include "platform/runtime/Scene.h"

#include <ostream>

namespace solitaire {

// Writes every object active in the hierarchy as one JSON line, in tree order:
//   {"name":"Button","path":"Showcase/Button","layer":1,"x":270,"y":820,"z":0,
//    "screenX":270,"screenY":820,"text":"Deal"}
// "text" is present for objects with a text; screen coordinates are what a script taps.
void DumpScene(rt::Scene& scene, std::ostream& out);

}  // namespace solitaire
