// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The random play's events: what a player does in one step, told in words,
// and played on the model.

#include "tests/model/window.h"

#include <QPoint>

#include <string>
#include <vector>

namespace play {

enum class Kind {
    Click,        // press at one point, release at another (or the same)
    DoubleClick,  // press, release, double click, release at one point
    Hold,         // press, some seconds pass, release
    Key,          // one key pressed and let go
    TypeColumns,  // click into the column edit, select all, type, maybe Enter
    Ticks,        // some seconds pass
    LostRelease,  // a press whose release never comes to the window
};

// How a release is lost: a popup opens and takes the pointer, and the button
// is let go over it; or the window is hidden or minimised while the button
// is down, let go elsewhere, and the window comes back.
enum class Loss { Popup, Hidden, Minimised };

struct Event {
    Kind kind = Kind::Click;
    model::Button button = model::Button::Left;
    QPoint press;
    QPoint release;
    // Press and release given together, before the program takes any of
    // them, as a quick click comes while it is busy.
    bool at_once = false;
    int ticks = 0;
    model::KeyPress key;
    std::string text;
    bool enter = false;
    Loss loss = Loss::Popup;  // for a lost release
    // Input that comes while the mine sweep of this click runs: after the
    // sweep row of that number (from 0) has been shown.
    int sweep_row = -1;
    std::vector<Event> during_sweep;
    // The event's number in its sequence; it names the draws of the New
    // games that it runs. Input during a sweep has its own number there.
    int id = 0;
    int sub = -1;
};

const char* ButtonName(model::Button button);
const char* LossName(Loss loss);
Qt::MouseButton QtButton(model::Button button);
std::string KeyName(const model::KeyPress& key);

// What an event does, in words; the places named as the model sees them now.
std::string Describe(const Event& e, const model::Window& window);

// A typed character as the key that types it.
model::KeyPress Typed(char ch);

// Whether the input during the sweep comes at all: only when the click
// starts a sweep of more rows than the row it waits for.
bool Armed(const model::Window& model, const Event& e);

// Plays one event on the model, with the input that comes during its sweep.
void PlayOnModel(model::Window& model, const Event& e, bool armed);

}  // namespace play
