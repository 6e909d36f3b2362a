// SPDX-License-Identifier: GPL-3.0-or-later
// One application object for all tests, on Qt's offscreen platform unless
// another is asked for; and a watchdog that ends the program when one test
// runs too long.

#include "vcl/app/application.h"

#include <QApplication>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace {

QtMessageHandler default_handler = nullptr;

// The offscreen platform says at every fitting of the window that it cannot
// pass size hints on; every other message goes through.
void QuietMessages(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (message.contains(QLatin1String("propagateSizeHints")))
        return;
    default_handler(type, context, message);
}

const char* const kQtOptions[] = {"-reverse", "-qwindowtitle", "Vigyázat", "-qwindowgeometry", "400x300+10+10"};

// Each test in turn may run for `limit`, a shard of the random play for
// `play_limit`: when it runs longer, whatever it waits for (a nested event
// loop, a modal box, a lock), a thread of its own names it on stderr and
// ends the program with status 1.
class Watchdog : public ::testing::EmptyTestEventListener {
public:
    Watchdog(std::chrono::milliseconds limit, std::chrono::milliseconds play_limit)
        : limit_(limit), play_limit_(play_limit)
    {
    }

    void OnTestProgramStart(const ::testing::UnitTest&) override
    {
        thread_ = std::thread([this] { Watch(); });
    }

    void OnTestStart(const ::testing::TestInfo& test) override
    {
        const std::string suite = test.test_suite_name();
        std::string name = suite + "." + test.name();
        if (test.value_param() != nullptr)
            name += std::string(" (") + test.value_param() + ")";
        const std::lock_guard lock(mutex_);
        name_ = std::move(name);
        limit_now_ = suite.starts_with("RandomPlay/") ? play_limit_ : limit_;
        deadline_ = std::chrono::steady_clock::now() + limit_now_;
        armed_ = limit_now_.count() > 0;  // 0: this test has no limit
        wake_.notify_one();
    }

    void OnTestEnd(const ::testing::TestInfo&) override
    {
        const std::lock_guard lock(mutex_);
        armed_ = false;
        wake_.notify_one();
    }

    void OnTestProgramEnd(const ::testing::UnitTest&) override
    {
        {
            const std::lock_guard lock(mutex_);
            armed_ = false;
            stopped_ = true;
            wake_.notify_one();
        }
        if (thread_.joinable())
            thread_.join();
    }

private:
    void Watch()
    {
        std::unique_lock lock(mutex_);
        while (!stopped_) {
            if (!armed_) {
                wake_.wait(lock);
                continue;
            }
            if (wake_.wait_until(lock, deadline_) == std::cv_status::timeout && armed_
                && std::chrono::steady_clock::now() >= deadline_) {
                const auto seconds = std::chrono::duration<double>(limit_now_).count();
                std::fprintf(stderr,
                             "\nWATCHDOG: %s ran longer than %g s and is ended (the limit per test is "
                             "DURGONDA_TEST_TIMEOUT, in seconds; 0 for none)\n",
                             name_.c_str(), seconds);
                std::fflush(stderr);
                std::fflush(stdout);
                std::_Exit(EXIT_FAILURE);
            }
        }
    }

    const std::chrono::milliseconds limit_;
    const std::chrono::milliseconds play_limit_;
    std::chrono::milliseconds limit_now_{0};
    std::thread thread_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::string name_;
    std::chrono::steady_clock::time_point deadline_;
    bool armed_ = false;
    bool stopped_ = false;
};

// The address sanitizer makes a test several times slower.
#if defined(__SANITIZE_ADDRESS__)
constexpr int kSlowdown = 3;
#else
constexpr int kSlowdown = 1;
#endif

// DURGONDA_TEST_TIMEOUT seconds for every test (0: no limit); without it, a
// minute for a test and four for a shard of the random play, which plays
// hundreds of sequences, each times the sanitizer's slowdown. A random play
// of a chosen number of sequences (DURGONDA_PLAY_SEQUENCES) runs as long as
// it was asked to, unless DURGONDA_TEST_TIMEOUT is given too.
void WatchEveryTest()
{
    using std::chrono::milliseconds;
    using std::chrono::seconds;
    milliseconds limit = seconds(60 * kSlowdown);
    milliseconds play_limit = seconds(240 * kSlowdown);
    if (const QByteArray given = qgetenv("DURGONDA_TEST_TIMEOUT"); !given.isEmpty()) {
        bool number = false;
        const double value = given.toDouble(&number);
        if (!number) {
            std::fprintf(stderr, "DURGONDA_TEST_TIMEOUT is '%s', not a number of seconds\n", given.constData());
            std::exit(EXIT_FAILURE);
        }
        limit = play_limit = milliseconds(static_cast<long long>(value * 1000));
    } else if (!qEnvironmentVariableIsEmpty("DURGONDA_PLAY_SEQUENCES")) {
        play_limit = milliseconds(0);
    }
    if (limit.count() <= 0 && play_limit.count() <= 0)
        return;
    ::testing::UnitTest::GetInstance()->listeners().Append(new Watchdog(limit, play_limit));
}

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    default_handler = qInstallMessageHandler(QuietMessages);
    ::testing::InitGoogleTest(&argc, argv);
    WatchEveryTest();
    // Listing the tests, as CTest does before it runs them, needs no
    // application: nothing to start, and nothing to check for leaks after.
    if (GTEST_FLAG_GET(list_tests))
        return RUN_ALL_TESTS();
    // Qt's own options after the test's: the program reads no command line,
    // so none of them may reach the windows that the tests make.
    std::vector<char*> arguments(argv, argv + argc);
    for (const char* option : kQtOptions)
        arguments.push_back(const_cast<char*>(option));
    int count = static_cast<int>(arguments.size());
    arguments.push_back(nullptr);
    vcl::Application->Initialize(count, arguments.data());
    return RUN_ALL_TESTS();
}
