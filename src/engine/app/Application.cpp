/*
 * Records each requested link, then hands it to the opener or the log.
 */
#include "engine/app/Application.h"

#include "engine/base/Log.h"

namespace engine {

void Application::openURL(const std::string& url) {
    openedUrls_.push_back(url);
    if (opener_) {
        opener_(url);
    } else {
        Log::info("Open URL: ", url);
    }
}

}  // namespace engine
