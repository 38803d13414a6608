// SDL's input events fed to the engine's Input: the tables from SDL's keys, buttons and axes
// to the engine's, and the one game controller and accelerometer the game reads. A desktop has
// no accelerometer, so tilt comes from the gamepad's left stick, or without a pad from where the
// mouse is across the window.
#pragma once

#include <SDL.h>

#include <cstdint>

namespace engine {

class Input;
class RenderWorld;

class SdlInputFeed {
  public:
    SdlInputFeed(Input& input, const RenderWorld& screen) : input_(input), screen_(screen) {}
    ~SdlInputFeed() { close(); }
    SdlInputFeed(const SdlInputFeed&) = delete;
    SdlInputFeed& operator=(const SdlInputFeed&) = delete;

    // Opens the first controller and the accelerometer among SDL's initialised systems.
    void open(uint32_t sdlSystems);
    void close();
    // Mouse positions reach the game in drawable pixels; windowId is the game's window.
    void setWindow(uint32_t windowId, float pixelsPerPointX, float pixelsPerPointY);
    void feed(const SDL_Event& e);

  private:
    void openController(int deviceIndex);
    void openFirstController();
    void closeController();
    void openAccelerometer();
    // Without an accelerometer: the tilt a pad's stick or the mouse stands in for.
    void tiltFromStick(float stickX);
    void tiltFromMouse(float pixelX);

    Input& input_;
    const RenderWorld& screen_;
    uint32_t systems_ = 0;
    uint32_t windowId_ = 0;
    float pixelsPerPoint_[2] = {1, 1};
    // The game plays with one pad: the first one plugged in.
    SDL_GameController* controller_ = nullptr;
    SDL_JoystickID controllerId_ = -1;
    SDL_Sensor* accelerometer_ = nullptr;
    SDL_SensorID accelerometerId_ = -1;
};

}  // namespace engine
