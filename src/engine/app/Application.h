// Application and device services: frame rate, screen sleep, background running, platform,
// network reachability, opening links and quitting. Drivers read these settings and report
// pause, focus and quit, which the engine hands to every active component.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace engine {

enum class RuntimePlatform { Linux, Windows, MacOS, Android, IPhone };
enum class NetworkReachability { NotReachable, ViaCarrierDataNetwork, ViaLocalAreaNetwork };
enum class SleepTimeout { NeverSleep, SystemSetting };

class Application {
  public:
    // -1: as fast as the driver can (headless) or the display's pace (windowed).
    int targetFrameRate() const { return targetFrameRate_; }
    void setTargetFrameRate(int fps) { targetFrameRate_ = fps; }
    SleepTimeout sleepTimeout() const { return sleepTimeout_; }
    void setSleepTimeout(SleepTimeout t) { sleepTimeout_ = t; }
    bool runInBackground() const { return runInBackground_; }
    void setRunInBackground(bool run) { runInBackground_ = run; }
    RuntimePlatform platform() const { return platform_; }
    void setPlatform(RuntimePlatform p) { platform_ = p; }
    NetworkReachability internetReachability() const { return reachability_; }
    void setInternetReachability(NetworkReachability r) { reachability_ = r; }
    bool isPaused() const { return paused_; }
    bool isFocused() const { return focused_; }

    // The windowed driver opens the system browser; headless the request is only recorded.
    void openURL(const std::string& url);
    void setUrlOpener(std::function<void(const std::string&)> opener) {
        opener_ = std::move(opener);
    }
    const std::vector<std::string>& openedUrls() const { return openedUrls_; }

    void quit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }

  private:
    friend class Engine;
    int targetFrameRate_ = -1;
    SleepTimeout sleepTimeout_ = SleepTimeout::SystemSetting;
    bool runInBackground_ = false;
    RuntimePlatform platform_ = RuntimePlatform::Linux;
    NetworkReachability reachability_ = NetworkReachability::ViaLocalAreaNetwork;
    bool paused_ = false;
    bool focused_ = true;
    bool quitRequested_ = false;
    std::function<void(const std::string&)> opener_;
    std::vector<std::string> openedUrls_;
};

}  // namespace engine
