#pragma once

#include <map>
#include <string>
#include <string_view>
#include <tuple>
#include <unordered_map>

#include "platform/draw_list.hpp"
#include "platform/text/text_layout.hpp"

namespace pr::web {

// Text measured by the page's canvas with the pack's own faces.
class CanvasMeasure : public TextMeasure {
  public:
    bool has_face(bool) const override { return true; }
    int width(bool bold, int px, std::string_view run) override;
    int line_skip(bool bold, int px) override { return metrics(bold, px).line_skip; }
    int height(bool bold, int px) override { return metrics(bold, px).height; }
    int ascent(bool bold, int px) { return metrics(bold, px).ascent; }
    // The faces arrived: what was measured with a stand-in font is measured again.
    void forget() {
        widths_.clear();
        metrics_.clear();
    }

  private:
    struct Metrics {
        int height = 0;
        int line_skip = 0;
        int ascent = 0;
    };
    const Metrics& metrics(bool bold, int px);

    std::unordered_map<std::string, int> widths_;  // key: bold, size and run
    std::map<std::pair<bool, int>, Metrics> metrics_;
};

// Draws a frame's DrawList on the page's canvas, every kind of command. Until
// every picture the frame shows has arrived it draws a calm loading screen
// instead, and says so, so that no tap lands on a screen not yet seen.
// A frame the same as the one on the canvas is not drawn again: a still
// screen then costs the browser no painting at all (on a slow phone a
// whole-screen paint takes longer than a frame).
class CanvasDrawer {
  public:
    // False when the loading screen was drawn.
    bool draw(const DrawList& frame);
    CanvasMeasure& measure() { return measure_; }
    // The canvas may no longer show the last frame (the faces arrived, a
    // picture came after all, the canvas was lost): the next is drawn whole.
    void invalidate() { drawn_ = false; }
    // The last frame was the same as the one before: nothing was painted.
    bool still() const { return still_; }

  private:
    int image_id(const std::string& image);
    void draw_text(const DrawCommand& c);
    bool same_as_drawn(const DrawList& frame) const;

    CanvasMeasure measure_;
    std::unordered_map<std::string, int> image_ids_;
    DrawList last_;  // what the canvas shows, when drawn_
    bool drawn_ = false;
    bool still_ = false;
};

}  // namespace pr::web
