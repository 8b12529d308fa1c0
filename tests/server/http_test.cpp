// The real program over HTTP on its embedded store: what the HTTP library refuses by
// itself (a body over the limit, a request line that is no HTTP) still gets a JSON
// code, a signed game goes through, and the server keeps serving after each.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <filesystem>
#include <nlohmann/json.hpp>

#include "server/submission.h"
#include "server_process.h"
#include "test_games.h"

namespace tf::server {
namespace {

using nlohmann::json;

// Sends raw bytes and returns what comes back within a second.
std::string Raw(int port, const std::string& bytes) {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_port = htons(static_cast<std::uint16_t>(port));
    at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    std::string reply;
    timeval wait{1, 0};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
    if (connect(fd, reinterpret_cast<sockaddr*>(&at), sizeof at) == 0) {
        (void)!send(fd, bytes.data(), bytes.size(), 0);
        char buffer[4096];
        for (ssize_t n; reply.find("}") == std::string::npos && (n = recv(fd, buffer, sizeof buffer, 0)) > 0;)
            reply.append(buffer, static_cast<std::size_t>(n));
    }
    close(fd);
    return reply;
}

TEST(Http, TheProgramAnswersInJsonWhateverItIsSentAndKeepsServing) {
    const auto dir = std::filesystem::temp_directory_path() / ("tilefall_http_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    test::ServerProcess server(TILEFALL_SERVER_PROGRAM, {"--data", dir.string()});
    ASSERT_GT(server.port(), 0);
    httplib::Client client("127.0.0.1", server.port());

    auto big = client.Post("/v1/games", std::string(200 * 1024, 'x'), "application/json");
    ASSERT_TRUE(big);
    EXPECT_EQ(big->status, 413);
    EXPECT_EQ(json::parse(big->body, nullptr, false).value("error", ""), "body_too_large");

    const std::string garbage = Raw(server.port(), "HELLO THERE\r\n\r\n");
    EXPECT_NE(garbage.find(" 400 "), std::string::npos) << garbage;
    EXPECT_NE(garbage.find("\"error\""), std::string::npos) << garbage;

    const KeyPair keys = MakeKeyPair();
    const std::string body = SubmissionJson(test::OneStageGame(77));
    httplib::Headers headers;
    for (const auto& [k, v] : SignedHeaders(keys, 1, "POST", "/v1/games", body)) headers.emplace(k, v);
    auto stored = client.Post("/v1/games", headers, body, "application/json");
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->status, 201) << stored->body;
    auto health = client.Get("/v1/health");
    ASSERT_TRUE(health);
    EXPECT_EQ(json::parse(health->body)["store"], "sqlite");
    EXPECT_TRUE(std::filesystem::exists(dir / "tilefall.db"));
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace tf::server
