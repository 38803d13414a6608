// The in-game log console: the engine log's recent lines at their three levels, drawn with
// Dear ImGui over the game, with a filter per level. Needs a current ImGui frame.
#pragma once

namespace engine {

class LogConsole {
  public:
    void toggle() { visible_ = !visible_; }
    bool visible() const { return visible_; }
    void setVisible(bool v) { visible_ = v; }
    // Draws the console window if visible.
    void draw();

  private:
    bool visible_ = false;
    bool showInfo_ = true;
    bool showWarnings_ = true;
    bool showErrors_ = true;
    bool autoScroll_ = true;
};

}  // namespace engine
