// The API served over HTTP/1.1 (cpp-httplib, a pool of request threads, kept-alive
// connections). A body over the limit is refused before it is read whole.
#pragma once
#include <functional>
#include <string>

#include "server/api.h"

namespace tf::server {

struct HttpOptions {
    std::string host = "127.0.0.1";
    int port = 8080;  // 0: any free port
    int threads = 64;  // each kept-alive connection holds one while it is open
};

// Serves until Stop(); calls `listening` with the port once bound. Returns false
// (after a message on standard error) when the address cannot be bound.
class HttpServer {
public:
    HttpServer(Api& api, HttpOptions options);
    ~HttpServer();
    bool Run(const std::function<void(int port)>& listening);
    void Stop();

private:
    struct Impl;
    Impl* impl_;
};

}  // namespace tf::server
