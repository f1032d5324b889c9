// Touches for tests and scripted runs, delivered through the window as a finger would: hit
// testing picks the view, its gesture recognisers and controls see the touches. Sequences that
// take time (long press, pan, pinch, rotate) move the main loop's clock between their steps,
// so they are instant under a test's manual clock.
#pragma once

#include "system/ui/TextView.hpp"
#include "system/ui/View.hpp"
#include "system/ui/Window.hpp"

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace sys::ui::testing {

// Runs every job of the main loop that is ready, including those they post.
void pump();
// Moves the main loop's clock on by `duration`, running what falls due.
void pump(std::chrono::milliseconds duration);
// Runs the main loop's jobs, waiting for those other threads post (a real engine, a server),
// until `condition` holds; false when `timeout` of real time passed first. For tests that wait
// on real work: give a generous timeout, which only bounds a hang. The loop's clock stays.
bool pumpUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout);

// Taps the centre of `view`; false (and nothing is touched) when the view is in no window or
// its centre is covered by a view that is not inside it.
bool tap(View& view);
// Taps the first place where `view` shows `text`, as a finger on a link there would; false when
// the text is not shown or is not a link.
bool tapLink(TextView& view, std::string_view text);
// Holds a finger on the centre of `view` for `duration`, then lifts it.
bool longPress(View& view, std::chrono::milliseconds duration = std::chrono::milliseconds(800));
// A finger resting on the screen until the test lifts it, moves it or has it cancelled (as the
// system does when a call comes in); each step runs the main loop's ready jobs. A finger still
// down when it goes away is lifted.
class Finger {
public:
    Finger(std::shared_ptr<Window> window, std::shared_ptr<Touch> touch);
    ~Finger();
    Finger(Finger&&) = default;
    // Lifts this finger, then takes the other's place.
    Finger& operator=(Finger&& other);

    // Keeps the finger still while the main loop's clock moves on by `duration`.
    void hold(std::chrono::milliseconds duration);
    // Slides the finger by `translation` from where it is, in `steps` moves 16 ms apart.
    void move(Point translation, int steps = 4);
    void lift();
    void cancel();

private:
    std::shared_ptr<Window> window_;
    std::shared_ptr<Touch> touch_;
};

// Puts a finger on the centre of `view` and keeps it there for `duration` (long enough by
// default for a list's cell to show its pressed look); none when a tap there would not reach
// the view.
std::optional<Finger>
touchDown(View& view, std::chrono::milliseconds duration = std::chrono::milliseconds(200));
// Drags one finger from the centre of `view` by `translation` in `steps` moves, 16 ms apart.
bool pan(View& view, Point translation, int steps = 10);
// Two fingers around the centre of `view`, their distance multiplied by `scale`.
bool pinch(View& view, double scale, int steps = 10);
// Two fingers around the centre of `view`, turned by `angle` radians (clockwise when positive).
bool rotate(View& view, double angle, int steps = 10);

} // namespace sys::ui::testing
