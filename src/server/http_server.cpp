// cpp-httplib glue: its requests into the API's and back.
#include "server/http_server.h"

#include <httplib.h>

#include <cstdio>

namespace tf::server {

struct HttpServer::Impl {
    Api& api;
    HttpOptions options;
    httplib::Server http;
};

HttpServer::HttpServer(Api& api, HttpOptions options) : impl_(new Impl{api, std::move(options), {}}) {
    httplib::Server& http = impl_->http;
    const int threads = impl_->options.threads > 0 ? impl_->options.threads : 64;
    http.new_task_queue = [threads] { return new httplib::ThreadPool(static_cast<std::size_t>(threads)); };
    http.set_payload_max_length(64 * 1024);
    // Small answers on kept-alive connections: without this, Nagle's wait meets the
    // peer's delayed acknowledgement and each answer waits 40 ms.
    http.set_tcp_nodelay(true);
    http.set_keep_alive_max_count(100000);
    http.set_keep_alive_timeout(5);
    http.set_read_timeout(10, 0);
    http.set_write_timeout(10, 0);
    auto handle = [this](const httplib::Request& in, httplib::Response& out) {
        ApiRequest r;
        r.method = in.method;
        r.path = in.path;
        for (const auto& [k, v] : in.params) r.query.emplace(k, v);
        for (const auto& [k, v] : in.headers) r.headers.emplace(k, v);
        r.body = in.body;
        r.address = in.remote_addr;
        const ApiResponse a = impl_->api.Handle(r);
        out.status = a.status;
        out.set_content(a.body, a.contentType.c_str());
    };
    http.Get(".*", handle);
    http.Post(".*", handle);
    http.Put(".*", handle);
    // What the library answers by itself (a body over the limit, a malformed request)
    // still gets a JSON body with a code.
    http.set_error_handler([](const httplib::Request&, httplib::Response& out) {
        if (!out.body.empty()) return;
        const char* code = out.status == 413 ? "body_too_large" : out.status == 404 ? "not_found" : "bad_request";
        out.set_content(std::string("{\"error\":\"") + code + "\",\"message\":\"the request was refused (HTTP " +
                            std::to_string(out.status) + ")\"}",
                        "application/json");
    });
}

HttpServer::~HttpServer() { delete impl_; }

bool HttpServer::Run(const std::function<void(int port)>& listening) {
    httplib::Server& http = impl_->http;
    int port = impl_->options.port;
    if (port == 0) port = http.bind_to_any_port(impl_->options.host.c_str());
    else if (!http.bind_to_port(impl_->options.host.c_str(), port)) port = -1;
    if (port < 0) {
        std::fprintf(stderr, "tilefall-server: cannot listen on %s:%d\n", impl_->options.host.c_str(), impl_->options.port);
        return false;
    }
    if (listening) listening(port);
    return http.listen_after_bind();
}

void HttpServer::Stop() { impl_->http.stop(); }

}  // namespace tf::server
