// The interface of the main scene: the menu pages, the popups, the race HUD and the results,
// built under the UI root and handed to the page manager.
#pragma once

namespace engine {
class GameObject;
}

namespace content {

void buildInterface(engine::GameObject& uiRoot);

}  // namespace content
