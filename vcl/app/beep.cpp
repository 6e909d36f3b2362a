// SPDX-License-Identifier: GPL-3.0-or-later
#include "vcl/app/beep.h"

#include <QApplication>
#include <QGuiApplication>

#ifdef VCL_CANBERRA
#include <canberra.h>
#include <dlfcn.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#endif

namespace vcl {

namespace {

// The platforms whose window system has a bell that Qt rings.
bool HasWindowSystemBell()
{
    const String platform = QGuiApplication::platformName();
    return platform == QLatin1String("xcb") || platform == QLatin1String("windows") ||
           platform == QLatin1String("cocoa") || platform == QLatin1String("ios");
}

#ifdef VCL_CANBERRA

// The event-sound library's calls, looked up when it is loaded: linked in,
// it and the libraries it needs would be loaded at every start.
struct EventSounds {
    decltype(&ca_context_create) create = nullptr;
    decltype(&ca_context_set_driver) set_driver = nullptr;
    decltype(&ca_context_change_props) change_props = nullptr;
    decltype(&ca_context_play) play = nullptr;
    decltype(&ca_context_destroy) destroy = nullptr;

    // False, once and for all, when the library or one of its calls is
    // missing.
    bool Load()
    {
        void* library = dlopen("libcanberra.so.0", RTLD_LAZY | RTLD_LOCAL);
        if (library == nullptr)
            return false;
        create = reinterpret_cast<decltype(create)>(dlsym(library, "ca_context_create"));
        set_driver = reinterpret_cast<decltype(set_driver)>(dlsym(library, "ca_context_set_driver"));
        change_props = reinterpret_cast<decltype(change_props)>(dlsym(library, "ca_context_change_props"));
        play = reinterpret_cast<decltype(play)>(dlsym(library, "ca_context_play"));
        destroy = reinterpret_cast<decltype(destroy)>(dlsym(library, "ca_context_destroy"));
        return create != nullptr && set_driver != nullptr && change_props != nullptr && play != nullptr &&
               destroy != nullptr;
    }
};

// The thread that plays the bell sound. It loads the library at its first
// beep and keeps one connection to the sound server. A connection that
// fails is made afresh, so that a server started or restarted after the
// program is heard too, but only at a beep kRetryAfter or more after the
// last try: each try loads and unloads the library's driver and the
// server's client library, and waking the thread costs the caller about
// 10 us, which on a desktop without a server slowed every New game (by 25
// to 65 us on a 35 x 25 board, durgonda_bench's New game cases). The beeps
// in between are dropped without waking it, and so is a beep asked for while
// the last one is still on its way: it would come late, or, from a server
// that has stopped answering, half a minute late, when the library gives up
// on it. It alone calls the library.
class SoundThread {
public:
    static constexpr std::chrono::seconds kRetryAfter{3};

    explicit SoundThread(std::string application) : application_(std::move(application))
    {
        thread_ = std::thread([this] { Run(); });
    }

    void Ring()
    {
        {
            const std::lock_guard lock(mutex_);
            if (silent_ || busy_ || (quiet_ && std::chrono::steady_clock::now() < quiet_until_))
                return;
            pending_ = true;
        }
        wake_.notify_one();
    }

    // At the program's end. A thread waiting for a beep closes its
    // connection and ends; one still waiting for the server (which may never
    // answer) is left to end with the process, and so is what it uses.
    static void End(SoundThread* sound)
    {
        {
            const std::lock_guard lock(sound->mutex_);
            sound->ending_ = true;
            if (sound->busy_) {
                sound->thread_.detach();
                return;
            }
        }
        sound->wake_.notify_one();
        sound->thread_.join();
        delete sound;
    }

private:
    void Run()
    {
        std::unique_lock lock(mutex_);
        for (;;) {
            wake_.wait(lock, [this] { return pending_ || ending_; });
            if (ending_)
                break;
            pending_ = false;
            busy_ = true;
            lock.unlock();
            const auto tried = std::chrono::steady_clock::now();
            const Outcome outcome = Play();
            lock.lock();
            busy_ = false;
            silent_ = outcome == Outcome::NoLibrary;
            quiet_ = outcome == Outcome::NoServer;
            quiet_until_ = tried + kRetryAfter;
        }
        if (context_ != nullptr)
            sounds_.destroy(context_);
    }

    enum class Outcome { Played, NoServer, NoLibrary };

    Outcome Play()
    {
        if (!loaded_) {
            loaded_ = true;
            usable_ = sounds_.Load();
        }
        if (!usable_)
            return Outcome::NoLibrary;
        if (context_ == nullptr) {
            if (sounds_.create(&context_) != CA_SUCCESS) {
                context_ = nullptr;
                return Outcome::NoServer;
            }
            // Only the desktop's sound server: the sound card itself may be
            // missing or busy, and its driver says so on the standard error.
            sounds_.set_driver(context_, "pulse");
            sounds_.change_props(context_, CA_PROP_APPLICATION_NAME, application_.c_str(), nullptr);
        }
        // The sound theme's own fallback plays `bell` where the theme has no
        // `bell-window-system`. Kept in the server's cache, so that a later
        // beep is one request.
        const int result = sounds_.play(context_, 0, CA_PROP_EVENT_ID, "bell-window-system",
                                        CA_PROP_CANBERRA_CACHE_CONTROL, "volatile", nullptr);
        // A theme without the sound costs nothing more at the next beep.
        if (result == CA_SUCCESS || result == CA_ERROR_NOTFOUND)
            return Outcome::Played;
        sounds_.destroy(context_);
        context_ = nullptr;
        return Outcome::NoServer;
    }

    const std::string application_;
    EventSounds sounds_;
    bool loaded_ = false;
    bool usable_ = false;
    ca_context* context_ = nullptr;

    std::mutex mutex_;
    std::condition_variable wake_;
    bool pending_ = false;
    bool busy_ = false;
    bool ending_ = false;
    bool silent_ = false;  // no library: no beep will ever sound
    bool quiet_ = false;   // no server at the last try
    std::chrono::steady_clock::time_point quiet_until_;
    std::thread thread_;
};

// Made at the first beep, ended with the program.
struct SoundThreadOwner {
    SoundThread* sound = nullptr;
    ~SoundThreadOwner()
    {
        if (sound != nullptr)
            SoundThread::End(sound);
    }
} sound_thread;

void PlayBellSound(const String& application)
{
    if (sound_thread.sound == nullptr)
        sound_thread.sound = new SoundThread(application.toStdString());
    sound_thread.sound->Ring();
}

#else

void PlayBellSound(const String&) {}

#endif

}  // namespace

void SystemBeep(const String& application)
{
    // Qt's Wayland platform rings no bell (QApplication::beep does nothing
    // there): e2e.beep hears the sound theme's bell on weston instead.
    if (HasWindowSystemBell())
        QApplication::beep();
    else
        PlayBellSound(application);
}

}  // namespace vcl
