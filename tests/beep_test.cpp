// SPDX-License-Identifier: GPL-3.0-or-later
// The system beep where the window system has no bell, as on the offscreen
// platform and on Wayland: the bell sound of the desktop's sound server. A
// server that takes the connection and then never answers (one that hangs,
// or is stopped) holds up neither New game nor the mine hit.

#include "tests/fixture.h"

#include <QByteArray>
#include <QDir>
#include <QTemporaryDir>
#include <QtGlobal>

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

using namespace vcl;

namespace {

// A sound server's socket that takes connections and never says a word.
// Its connections stay open to the end of the program, so that the beep's
// thread is still waiting for an answer when the program ends.
class SilentSoundServer {
public:
    SilentSoundServer()
    {
        const QByteArray path = QDir(folder_.path()).filePath(QStringLiteral("native")).toLocal8Bit();
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, path.constData(), sizeof address.sun_path - 1);
        socket_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        listening_ = socket_ >= 0 && ::bind(socket_, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 &&
                     ::listen(socket_, 8) == 0;
        qputenv("PULSE_SERVER", "unix:" + path);
    }

    ~SilentSoundServer() { qunsetenv("PULSE_SERVER"); }

    bool Listening() const { return listening_; }

    // Waits up to `seconds` for a client and takes it; true if the client
    // is still waiting for an answer: it has said what it had to say and
    // keeps the connection open.
    bool TakeWaitingClient(int seconds)
    {
        pollfd waiting{socket_, POLLIN, 0};
        if (::poll(&waiting, 1, seconds * 1000) != 1)
            return false;
        const int client = ::accept4(socket_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (client < 0)
            return false;
        char said[4096];
        ssize_t got = 0;
        while ((got = ::recv(client, said, sizeof said, 0)) > 0) {
        }
        return got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
    }

private:
    QTemporaryDir folder_;
    int socket_ = -1;
    bool listening_ = false;
};

}  // namespace

TEST_F(FormTest, ASoundServerThatNeverAnswersHoldsUpNeitherNewGameNorTheMineHit)
{
    SilentSoundServer server;
    ASSERT_TRUE(server.Listening());
    SetBeepHandler({});  // the real beep

    LayBoard({"*....", ".....", ".....", ".....", ".....", ".....", ".....", ".....", ".....", "....."});
    // New game has returned while the beep's thread waits for the server's
    // answer, which never comes.
    ASSERT_TRUE(server.TakeWaitingClient(20))
        << "New game's beep never reached for the sound server, or it gave up waiting first";
    EXPECT_EQ(form->SafeLeft(), 49);
    EXPECT_TRUE(Cell(9, 4)->Visible());

    Show();
    Click(0, 0);  // the mine: its beep is dropped, the first one still waits
    EXPECT_FALSE(form->PnTt->Enabled());
    LayBoard({".....", ".....", ".....", ".....", ".....", ".....", ".....", ".....", ".....", "....*"});
    EXPECT_EQ(form->SafeLeft(), 49);
    EXPECT_TRUE(form->PnTt->Enabled());
    EXPECT_TRUE(boxes.empty());
}
