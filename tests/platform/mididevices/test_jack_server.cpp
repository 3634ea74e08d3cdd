/*
 * Tests how the check for a running JACK server decides, and how the places it looks at are read
 * from the environment. The first test builds each layout in a fresh temporary directory and hands
 * JackServerMayRun a TJackPlaces that points into it. The second sets and unsets variables through
 * TScopedEnv, which restores them in reverse order as each scope ends.
 */
#include "platform/mididevices/JackServer.h"
#include "tests/platform/mididevices/MidiTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// A socket file at path, as a server leaves it.
void MakeSocket(const std::string& path)
{
    // Binding a Unix socket creates its file on disk. Closing the descriptor leaves that file
    // behind with nothing listening, much as a server that has gone would.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    // sun_path must also hold the terminating zero that strcpy writes, hence the strict less-than.
    ASSERT_LT(path.size(), sizeof address.sun_path);
    std::strcpy(address.sun_path, path.c_str());
    EXPECT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0) << path;
    ::close(fd);
}

}  // namespace

TEST(JackServer, AskedOnlyWhenAServerLeftItsSocket)
{
    struct Case {
        const char* what;
        const char* socket;  // under the folder, or nullptr
        const char* folder;  // likewise
        const char* file;    // likewise
        bool mayRun;
    };
    // In this table a JACK 2 socket counts only if its name carries the configured server name and
    // either the uid 1000 or 0. JACK 1 shows as a jack-1000 folder. For both the JACK 2 and
    // PipeWire names, the entry must be a socket, not a plain file.
    const Case table[] = {
        {"nothing there", nullptr, nullptr, nullptr, false},
        {"JACK 2", "jack_studio_1000_0", nullptr, nullptr, true},
        {"JACK 2 open to every user", "jack_studio_0", nullptr, nullptr, true},
        {"JACK 2, another user", "jack_studio_1001_0", nullptr, nullptr, false},
        {"JACK 2, another server", "jack_default_1000_0", nullptr, nullptr, false},
        {"a plain file by the socket's name", nullptr, nullptr, "jack_studio_1000_0", false},
        {"JACK 1", nullptr, "jack-1000", nullptr, true},
        {"PipeWire", "run/pipewire-0", nullptr, nullptr, true},
        {"PipeWire's name as a plain file", nullptr, nullptr, "run/pipewire-0", false},
    };
    for (const Case& c : table) {
        SCOPED_TRACE(c.what);
        TTestDir dir;
        // run is created in every case so that the PipeWire socket's parent directory exists.
        ASSERT_EQ(::mkdir(dir.File("run").c_str(), 0700), 0);
        if (c.socket)
            MakeSocket(dir.File(c.socket));
        if (c.folder) {
            ASSERT_EQ(::mkdir(dir.File(c.folder).c_str(), 0700), 0);
        }
        if (c.file)
            WriteFile(dir.File(c.file), "");
        // The fields are the directory searched, the server name, the uid and the PipeWire socket
        // path.
        const TJackPlaces places{dir.Path(), "studio", 1000, dir.File("run/pipewire-0")};
        EXPECT_EQ(JackServerMayRun(places), c.mayRun);
    }
}

TEST(JackServer, PlacesComeFromTheEnvironment)
{
    {
        // With all three variables unset, the server name falls back to "default" and the uid is
        // the process's own. With no runtime directory there is no PipeWire socket path.
        const TScopedEnv server("JACK_DEFAULT_SERVER", std::nullopt);
        const TScopedEnv pipewireDir("PIPEWIRE_RUNTIME_DIR", std::nullopt);
        TScopedEnv runtime("XDG_RUNTIME_DIR", std::nullopt);
        const TJackPlaces places = JackPlacesFromEnvironment();
        EXPECT_EQ(places.serverName, "default");
        EXPECT_EQ(places.uid, unsigned(::getuid()));
        EXPECT_EQ(places.pipewireSocket, "");
    }
    TScopedEnv server("JACK_DEFAULT_SERVER", "studio");
    TScopedEnv runtime("XDG_RUNTIME_DIR", "/run/user/7");
    TScopedEnv remote("PIPEWIRE_REMOTE", std::nullopt);
    {
        TScopedEnv pipewireDir("PIPEWIRE_RUNTIME_DIR", std::nullopt);
        EXPECT_EQ(JackPlacesFromEnvironment().serverName, "studio");
        EXPECT_EQ(JackPlacesFromEnvironment().pipewireSocket, "/run/user/7/pipewire-0");
    }
    // With both directories set, PIPEWIRE_RUNTIME_DIR wins over XDG_RUNTIME_DIR, and
    // PIPEWIRE_REMOTE replaces the pipewire-0 name.
    TScopedEnv pipewireDir("PIPEWIRE_RUNTIME_DIR", "/run/pw");
    TScopedEnv named("PIPEWIRE_REMOTE", "pipewire-1");
    EXPECT_EQ(JackPlacesFromEnvironment().pipewireSocket, "/run/pw/pipewire-1");
}
