// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// For the game. The application object: its title, the message loop,
// holding the player's input back, and the program's message boxes, the
// error box among them, which the handler guard (guard.h) shows an escaped
// error in.

#include "vcl/base/guard.h"
#include "vcl/base/types.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <utility>
#include <vector>

class QApplication;
class QMessageBox;

namespace vcl {

class TBitmap;
class TForm;

// How a message box is shown. Tests put their own in place of the real
// dialogs; `icon_error` tells the error box from the plain one.
struct TMessageBoxRequest {
    String text;
    String caption;
    bool icon_error = false;
};
using TMessageBoxHandler = std::function<void(const TMessageBoxRequest&)>;

class TApplication {
public:
    TApplication();

    // Sets up the platform (start.h), from the program's name alone: the
    // rest of the command line is not read. The title is derived from the
    // program's file name here, before any window exists.
    void Initialize(int& argc, char** argv);

    // The title taken from a program file's path: the file name, cut at its
    // first full stop, every character after the first in lower case.
    static String TitleFromPath(const String& path);

    const String& Title() const { return title_; }

    // The picture that the title bars and the task bar show for the
    // program; its transparent colour is see-through.
    void SetIcon(const TBitmap& icon);

    // Creates a form that the application owns; the first one created
    // becomes the main window.
    template <typename T>
    void CreateForm(T*& reference)
    {
        reference = new T(nullptr);
        owned_forms_.push_back(reference);
        SetMainForm(reference);
    }

    // Shows the main window and runs the message loop until it is closed;
    // then the forms it owns are destroyed, and the platform with them.
    void Run();

    // Handles every waiting message (paints, moves, timers, input), then
    // returns.
    void ProcessMessages();

    // While held (counted), mouse and key input waits in a queue of the
    // layer's own, and ProcessMessages lets everything else run; the last
    // release hands the waiting input back to the message loop in its order.
    void HoldInput();
    void ReleaseInput();
    bool InputHeld() const;

    // The error box: error icon, one OK button, the title as caption, and the
    // text with a full stop added when its last character sorts after '.'.
    void ShowException(const String& message);
    static String ErrorText(const String& message);

    // A plain modal box without icon and with one OK button, the title as
    // caption, centred on the screen.
    void MessageBox(const String& text);

    // Replaces the message boxes (both kinds); an empty handler restores the
    // real dialogs.
    void SetMessageBoxHandler(TMessageBoxHandler handler) { message_box_ = std::move(handler); }

    // The first form that CreateForm made, while it lives: Run shows it,
    // and the message boxes stand above it.
    TForm* MainForm() const;
    void SetMainForm(TForm* form);

private:
    void ShowBox(const TMessageBoxRequest& request);

    String title_;
    TForm* main_form_ = nullptr;
    QPointer<QWidget> main_widget_;  // null once the main form is gone
    std::vector<TForm*> owned_forms_;
    bool owns_platform_ = false;
    TMessageBoxHandler message_box_;
};

extern TApplication* Application;

// Shows `text` in the plain message box.
void ShowMessage(const String& text);

// The system beep. Tests may replace the sound; an empty function restores it.
void MessageBeep(unsigned type);
void SetBeepHandler(std::function<void(unsigned)> handler);

}  // namespace vcl
