// tilefall-server: the games service. `tilefall-server --data DIR` keeps everything
// in DIR/tilefall.db (SQLite); `--store postgresql://...` uses a PostgreSQL database
// that several servers may share.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "server/api.h"
#include "server/http_server.h"

namespace {

// Set while main's server can be stopped and cleared before that server is destroyed, so a signal
// arriving later finds null and does nothing.
tf::server::HttpServer* running = nullptr;

// Stopping the server makes Run return in main, which then ends by its ordinary path and runs its
// destructors, the store's last checkpoint among them.
void OnSignal(int) {
    if (running) running->Stop();
}

int Usage() {
    std::fprintf(stderr,
                 "usage: tilefall-server (--data DIR | --store CONNECTION) [--host ADDR] [--port N] [--threads N]\n"
                 "       [--connections N] [--rate-address PER_SECOND] [--rate-key PER_SECOND]\n"
                 "  --data DIR        keep the games in DIR/tilefall.db (SQLite, made when missing)\n"
                 "  --store CONN      sqlite:FILE, or a PostgreSQL connection string\n"
                 "  --host ADDR       address to listen on (127.0.0.1)\n"
                 "  --port N          port to listen on (8080; 0 picks a free one)\n"
                 "  --rate-address R  requests a second from one address (50; 0 for no limit)\n"
                 "  --rate-key R      signed requests a second from one player (2; 0 for no limit)\n");
    // Exit status 2 means a bad command line; 1 means the store could not be opened or the server
    // could not listen.
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace tf::server;
    std::string store;
    HttpOptions http;
    // A rate option also sets its burst: `--rate-address 10` gives a burst of 20, `--rate-key 3`
    // one of 15.
    ApiOptions api;
    std::size_t connections = 16;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // An option given last without its value matches no branch below and ends in Usage.
        const bool hasValue = i + 1 < argc;
        // Steps past the value so the loop doesn't read it as an option; hasValue must be checked
        // first.
        auto next = [&] { return std::string(argv[++i]); };
        try {
            if (a == "--data" && hasValue) {
                const std::filesystem::path dir = next();
                std::filesystem::create_directories(dir);
                // Sets the same variable as --store, so the later of the two options wins.
                store = "sqlite:" + (dir / "tilefall.db").string();
            } else if (a == "--store" && hasValue) store = next();
            else if (a == "--host" && hasValue) http.host = next();
            else if (a == "--port" && hasValue) http.port = std::stoi(next());
            else if (a == "--threads" && hasValue) http.threads = std::stoi(next());
            else if (a == "--connections" && hasValue) connections = static_cast<std::size_t>(std::stoul(next()));
            else if (a == "--rate-address" && hasValue) api.addressPerSecond = std::stod(next()), api.addressBurst = 2 * api.addressPerSecond;
            else if (a == "--rate-key" && hasValue) api.keyPerSecond = std::stod(next()), api.keyBurst = 5 * api.keyPerSecond;
            else return Usage();
        } catch (const std::exception& e) {
            std::fprintf(stderr, "tilefall-server: bad value for %s: %s\n", a.c_str(), e.what());
            return 2;
        }
    }
    if (store.empty()) return Usage();
    std::unique_ptr<LeaderboardStore> leaderboards;
    try {
        // Opening also migrates the schema, so no request is accepted before the tables are ready.
        leaderboards = LeaderboardStore::Open(store, connections);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "tilefall-server: %s\n", e.what());
        return 1;
    }
    const auto verifier = MakeGameVerifier();
    // Declared after the store and verifier and before the HTTP server, which keeps a reference to
    // it; destruction in reverse order ends the server first.
    Api service(*leaderboards, *verifier, api);
    HttpServer server(service, http);
    running = &server;
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    // Writing to a connection the client has closed then fails with an error instead of ending the
    // process.
    std::signal(SIGPIPE, SIG_IGN);
    // Blocks until the server stops. The callback gets the port really bound, which differs from
    // http.port when that is 0.
    const bool ok = server.Run([&](int port) {
        std::printf("tilefall-server: listening on http://%s:%d (store %s)\n", http.host.c_str(), port, leaderboards->Dialect());
        // Output to a pipe or file is buffered, so a program waiting for this line would otherwise
        // not see it yet.
        std::fflush(stdout);
    });
    running = nullptr;
    return ok ? 0 : 1;
}
