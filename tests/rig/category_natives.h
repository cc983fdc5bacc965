// The natives of CategoryNI and CatLibObj as the conformance tables call them, by method name
// alone (natives::kxCatInit()): no two of them share one. The bindings come from natives.list.
#ifndef RIZA_RIG_CATEGORY_NATIVES_H
#define RIZA_RIG_CATEGORY_NATIVES_H

#include "natives.h"

namespace rig::natives {

using namespace CategoryNI;
using namespace CatLibObj;

}  // namespace rig::natives

#endif
