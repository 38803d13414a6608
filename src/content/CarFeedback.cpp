#include "content/CarFeedback.h"

#include "engine/scene/GameObject.h"

namespace content {

void addCarFeedback(engine::GameObject&) {}

}  // namespace content
